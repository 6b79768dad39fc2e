// The exceptions the class library raises; each carries a message for a person.
#pragma once

#include <stdexcept>

namespace vcl {

class EInvalidOperation : public std::runtime_error {
  using std::runtime_error::runtime_error;
};
class EOutOfResources : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace vcl
