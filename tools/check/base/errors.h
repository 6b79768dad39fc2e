// The checker's errors that end a run with status 2, each one line for standard error.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace check {

// Input or output that cannot be used. The message is one line that names the file and, for a
// malformed file, the field, its offset, the value found and what was expected.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An output that cannot be written (a --save folder, a report file): it ends the whole run,
// whichever picture it was for, where a picture that cannot be used ends only that picture.
class OutputError : public InputError {
 public:
  using InputError::InputError;
};

// The system refused memory the run asked for: "out of memory: 256 MiB for the stretched
// target". Never blamed on the input: the same run may pass on a machine with more memory.
class OutOfMemory : public InputError {
 public:
  OutOfMemory(std::uint64_t bytes, std::string_view what);
};

// A figure in MiB for a person, rounded up, so that no claim reads as "0 MiB".
std::string MiB(std::uint64_t bytes);

}  // namespace check
