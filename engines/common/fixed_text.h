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

// A 16.16 value as a call writes it: "pixman_int_to_fixed(274)" for a whole pixel, the whole
// pixels and the rest past one pixel ("pixman_int_to_fixed(273) + 65535"), the number itself
// below one.
inline std::string FixedValueText(const char* convert, long long value) {
  if (value % 65536 == 0) return FixedText(convert, static_cast<int>(value / 65536), 0);
  if (std::llabs(value) < 65536) return std::to_string(value);
  const long long whole = value >= 0 ? value / 65536 : -((-value + 65535) / 65536);
  return FixedText(convert, static_cast<int>(whole), static_cast<int>(value - whole * 65536));
}

}  // namespace engines
