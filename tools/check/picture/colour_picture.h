// A copy's result as the engines' comparisons see it: 24-bit colours, the top row first. The
// fourth byte of a 32-bit pixel is not compared: engines fill it as they like (0, 255).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "check/picture/rgb_rows.h"
#include "gdi/dib.h"

namespace check {

struct ColourPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB

  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

inline constexpr std::uint32_t kWhite = 0xFFFFFF;

// A pixel's blue, green and red bytes as 0xRRGGBB.
std::uint32_t PackedColour(const std::uint8_t* bgr) noexcept;

// From width * height pixels of 4 bytes, blue, green, red, any.
ColourPicture PictureFromBgrx(int width, int height, std::span<const std::uint8_t> bytes);
// A 24 or 32 bpp bitmap's colours, through its row accessor.
ColourPicture PictureOf(const gdi::Dib& dib);

// A copy's pixels as rows, and where they differ from `expected` (the platform's copy, faded,
// with wrong pixels in magenta). The rows read the pictures, which must outlive them.
RgbRows ColourRows(const ColourPicture& pixels);
RgbRows ColourDifference(const ColourPicture& pixels, const ColourPicture& expected);

}  // namespace check
