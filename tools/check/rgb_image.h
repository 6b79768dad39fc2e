// A picture as 8-bit red, green, blue rows, top row first: what the saved PNG files hold.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/dib.h"

namespace check {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3 bytes

  RgbImage(int w, int h);
  std::uint8_t* at(int x, int y) noexcept {
    return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
  }
};

// Every pixel's colour as ColourAt decodes it; the fourth byte is not kept.
RgbImage RgbOf(const gdi::Dib& dib);

}  // namespace check
