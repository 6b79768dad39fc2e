// Linking this object in is all a program does to answer --help and --version (see
// vcl/command_line.h): the window program does, the checker, which has options of its own,
// does not.
#include "vcl/command_line.h"

namespace {

const bool registered = [] {
  vcl::UseStandardOptions();
  return true;
}();

}  // namespace
