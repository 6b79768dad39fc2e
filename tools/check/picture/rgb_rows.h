// A picture as rows of 8-bit red, green, blue, top row first: what the saved PNG files hold.
// Made a row at a time, so that saving a large bitmap needs no whole copy of it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "gdi/dib.h"

namespace check {

struct RgbRows {
  int width = 0;
  int height = 0;
  // Fills `rgb` (width * 3 bytes) with row y, 0 <= y < height.
  std::function<void(int y, std::span<std::uint8_t> rgb)> fill;
};

// Every pixel's colour as ColourAt decodes it; the fourth byte is not kept. `dib` must outlive
// the rows.
RgbRows RgbRowsOf(const gdi::Dib& dib);

// All of `rows` into `packed`, width * 3 bytes a row, resized to fit.
void PackRows(const RgbRows& rows, std::vector<std::uint8_t>& packed);
// Rows read back from what PackRows made; `packed` must outlive them.
RgbRows PackedRows(const std::vector<std::uint8_t>& packed, int width, int height);

}  // namespace check
