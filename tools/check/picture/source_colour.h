// The colour each pixel of a bitmap stands for, decoded here on its own, apart from the copy
// routine and the library's pixel access, so that the checker's expectation does not share
// their faults.
#pragma once

#include <array>
#include <cstdint>

#include "gdi/dib.h"

namespace check {

// Blue, green, red and the fourth byte, as a 32 bpp display-format pixel holds them.
using Bgrx = std::array<std::uint8_t, 4>;

// The colour of pixel (x, y), row 0 at the top; (x, y) must lie inside the bitmap.
// - 1, 4, 8 bpp: the colour table's entry for the index; an index past the table is black.
// - 16 bpp (5-5-5, or bit fields) and 32 bpp bit fields: each channel widened to 8 bits by
//   repeating its top bits (a 5-bit 0x1F becomes 0xFF); channels wider than 8 keep their top 8.
// - 24 bpp: its bytes. 32 bpp BI_RGB: the whole word, fourth byte included.
// - 32 bpp bit fields with BI_RGB's masks (00FF0000, 0000FF00, 000000FF) are BI_RGB: the same
//   pixels, so the whole word as well.
// The fourth byte is 0 for every other format.
Bgrx ColourAt(const gdi::Dib& dib, int x, int y) noexcept;

// A channel value `bits` wide (1 to 32 bits) as 8 bits, as ColourAt widens it.
std::uint8_t WidenChannel(std::uint32_t value, int bits) noexcept;

}  // namespace check
