/*
 * Presents a bitmap, or a packed buffer, as rows of red, green and blue bytes made on demand, and
 * packs such rows into one buffer. The fill functions hold references to their source, so it must
 * stay in place and unchanged while rows are read.
 */
#include "check/picture/rgb_rows.h"

#include <cstring>

#include "check/picture/source_colour.h"

namespace check {

namespace {

// 32 bpp BI_RGB, the panes' and the rendered window's format, read straight from its bytes: what
// ColourAt decodes it to, without its per-pixel dispatch.
bool plainBgrx(const gdi::Dib& dib) {
  return dib.bitCount() == 32 && dib.format().compression == BI_RGB;
}

}  // namespace

RgbRows RgbRowsOf(const gdi::Dib& dib) {
  if (plainBgrx(dib)) {
    return {dib.width(), dib.height(), [&dib](int y, std::span<std::uint8_t> rgb) {
              const std::uint8_t* in = dib.row(y);
              std::uint8_t* out = rgb.data();
              for (std::size_t x = 0; x < static_cast<std::size_t>(dib.width()); ++x) {
                // Reverses the channel order: the bytes 10, 20, 30, 0 come out as 30, 20, 10.
                out[3 * x] = in[4 * x + 2], out[3 * x + 1] = in[4 * x + 1],
                        out[3 * x + 2] = in[4 * x];
              }
            }};
  }
  return {dib.width(), dib.height(), [&dib](int y, std::span<std::uint8_t> rgb) {
            for (int x = 0; x < dib.width(); ++x) {
              const Bgrx colour = ColourAt(dib, x, y);
              std::uint8_t* out = rgb.data() + static_cast<std::size_t>(x) * 3;
              out[0] = colour[2], out[1] = colour[1], out[2] = colour[0];
            }
          }};
}

// Rows follow each other without padding: at width 2 the stride is 6, so row 2 starts at byte 12.
// A buffer used again keeps its capacity.
void PackRows(const RgbRows& rows, std::vector<std::uint8_t>& packed) {
  const std::size_t stride = static_cast<std::size_t>(rows.width) * 3;
  packed.resize(stride * static_cast<std::size_t>(rows.height));
  for (int y = 0; y < rows.height; ++y) {
    rows.fill(y, {packed.data() + static_cast<std::size_t>(y) * stride, stride});
  }
}

// `width` must be the one the buffer was packed with, since the stride is worked out from it
// again.
RgbRows PackedRows(const std::vector<std::uint8_t>& packed, int width, int height) {
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  return {width, height, [&packed, stride](int y, std::span<std::uint8_t> rgb) {
            std::memcpy(rgb.data(), packed.data() + static_cast<std::size_t>(y) * stride, stride);
          }};
}

}  // namespace check
