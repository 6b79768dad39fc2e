// For the transform engines whose calls take a 16.16 fixed-point origin (pixman's, RENDER's):
// how the call writes one, a whole pixel and a bias.
#pragma once

#include <cstdlib>
#include <string>

namespace engines {

// "pixman_int_to_fixed(274)" for `convert` "pixman_int_to_fixed", with " + 1260" for a bias
// in fixed-point units.
inline std::string FixedText(const char* convert, int whole, int bias) {
  std::string text = std::string(convert) + "(" + std::to_string(whole) + ")";
  return bias == 0 ? text : text + (bias > 0 ? " + " : " - ") + std::to_string(std::abs(bias));
}

}  // namespace engines
