// Decodes the BI_RLE8 and BI_RLE4 pixel data of a BMP file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "gdi/dib.h"

namespace gdi::bmp {

// Decodes `data`, found `offset` bytes into the file (errors name file offsets), into `dib`: a
// zero-filled 8 bpp bitmap for BI_RLE8 or 4 bpp for BI_RLE4, with the file's dimensions. Pixels
// that no code writes keep index 0. Throws FormatError, naming the code's offset, for a code
// that would write past its row or the bitmap, or for data that ends before end-of-bitmap.
void DecodeRle(std::span<const std::uint8_t> data, std::size_t offset, Dib& dib);

}  // namespace gdi::bmp
