// Windows BMP files: BITMAPFILEHEADER + BITMAPINFOHEADER, uncompressed 24 and 32 bpp.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gdi/dib.h"

namespace gdi {

// Reads a whole BMP file into a bitmap that keeps its width, height, depth and row order.
// Throws FormatError naming the field, its offset and the value found for any fault.
Dib ReadBmp(std::span<const std::uint8_t> file);

// The BMP file of a bitmap, with its depth and row order.
std::vector<std::uint8_t> WriteBmp(const Dib& dib);

}  // namespace gdi
