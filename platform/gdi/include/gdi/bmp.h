// Windows BMP files. Reading takes every device-independent format: BITMAPCOREHEADER (OS/2 1.x,
// its colour table cut short by bfOffBits too), BITMAPINFOHEADER, the 52- and 56-byte headers
// with the masks inside, BITMAPV4HEADER, BITMAPV5HEADER and OS/2 2.x headers of 16 to 64 bytes;
// 1, 4 and 8 bpp with a colour table, 16 and 32 bpp BI_RGB or BI_BITFIELDS, 24 bpp; BI_RLE8 and
// BI_RLE4, decoded on reading. JPEG, PNG, OS/2 Huffman 1D and RLE24 data are refused.
// Writing keeps every uncompressed format a Dib holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gdi/dib.h"

namespace gdi {

// Reads a whole BMP file into a bitmap that keeps its width, height, depth, masks, colour table
// and row order; RLE rows are decoded into a bottom-up bitmap of the same depth, index 0 where
// the codes skip. Pixel indices past the end of a short colour table are kept (the platform shows
// them as black). Throws FormatError naming the field, its offset and the value found for any
// fault, RLE data that ends before its end-of-bitmap code included.
Dib ReadBmp(std::span<const std::uint8_t> file);

// The bytes of pixel rows the bitmap ReadBmp makes of `file` holds (stride times height, RLE
// decoded), found from the headers alone, so that a caller can count them before it reads the
// file. Throws FormatError for a fault in the headers, as ReadBmp does.
std::size_t BmpImageBytes(std::span<const std::uint8_t> file);

// How the file stores its pixel rows, as its headers say (BI_RGB, BI_BITFIELDS, BI_RLE8,
// BI_RLE4; BI_RGB for the OS/2 1.x header, which has no such field), which the bitmap ReadBmp
// makes no longer tells. Throws FormatError for a fault in the headers, as ReadBmp does.
DWORD BmpCompression(std::span<const std::uint8_t> file);

// The BMP file of a bitmap: a BITMAPINFOHEADER (biClrUsed the palette's size, biSizeImage the
// rows' size, resolution and biClrImportant 0), the BI_BITFIELDS masks or the colour table, then
// the rows uncompressed, in the bitmap's depth and row order.
std::vector<std::uint8_t> WriteBmp(const Dib& dib);

}  // namespace gdi
