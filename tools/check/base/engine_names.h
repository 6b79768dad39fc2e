// The engines of --engine, in the order they are listed and run: a header of its own, so that
// the command line's reader needs nothing of the engines themselves.
#pragma once

#include <string>
#include <vector>

namespace check {

inline const std::vector<std::string>& EngineNames() {
  static const std::vector<std::string> names{"gdi",     "pixman", "cairo",  "qt",
                                              "xrender", "gl",     "vulkan", "sdl"};
  return names;
}

}  // namespace check
