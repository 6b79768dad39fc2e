/*
 * Turns bitmaps and raw pixel bytes into packed 24-bit colours, and turns those back into RGB rows
 * for saving. Both ways in go through PackedColour, which drops the fourth byte, so pictures from
 * either can be compared with a plain ==. The row makers compute a row only when it is asked for.
 */
#include "check/picture/colour_picture.h"

#include <stdexcept>

#include "check/picture/difference_colours.h"

namespace check {

std::uint32_t PackedColour(const std::uint8_t* bgr) noexcept {
  return std::uint32_t{bgr[0]} | std::uint32_t{bgr[1]} << 8 | std::uint32_t{bgr[2]} << 16;
}

// The byte count must match exactly, with no padding between rows: a 2 by 3 picture needs 24
// bytes.
ColourPicture PictureFromBgrx(int width, int height, std::span<const std::uint8_t> bytes) {
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (bytes.size() != count * 4) {
    throw std::invalid_argument("PictureFromBgrx: " + std::to_string(bytes.size()) +
                                " bytes, expected " + std::to_string(count * 4));
  }
  ColourPicture picture{width, height, std::vector<std::uint32_t>(count)};
  for (std::size_t i = 0; i < count; ++i) picture.pixels[i] = PackedColour(&bytes[4 * i]);
  return picture;
}

// Each row is fetched through row(y), so the result is packed without gaps however the bitmap lays
// out its rows.
ColourPicture PictureOf(const gdi::Dib& dib) {
  if (dib.bitCount() != 24 && dib.bitCount() != 32) {
    throw std::invalid_argument("PictureOf: a " + std::to_string(dib.bitCount()) + " bpp bitmap");
  }
  const int bytes = dib.bitCount() / 8;
  ColourPicture picture{dib.width(), dib.height(), {}};
  picture.pixels.reserve(static_cast<std::size_t>(dib.width()) * dib.height());
  for (int y = 0; y < dib.height(); ++y) {
    const std::uint8_t* row = dib.row(y);
    for (int x = 0; x < dib.width(); ++x) picture.pixels.push_back(PackedColour(row + bytes * x));
  }
  return picture;
}

RgbRows ColourRows(const ColourPicture& pixels) {
  return {pixels.width, pixels.height, [&pixels](int y, std::span<std::uint8_t> rgb) {
            for (int x = 0; x < pixels.width; ++x) {
              const std::uint32_t c = pixels.at(x, y);
              rgb[3 * x] = static_cast<std::uint8_t>(c >> 16);
              rgb[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);
              rgb[3 * x + 2] = static_cast<std::uint8_t>(c);
            }
          }};
}

// `expected` is read at the coordinates of `pixels` without a bounds check, so both need the same
// size. A right pixel of 0x204060 becomes 200, 208, 216: for red, 255 - (255 - 32) / 4 = 200. A
// wrong one takes kWrongRgb whatever its colour was.
RgbRows ColourDifference(const ColourPicture& pixels, const ColourPicture& expected) {
  return {pixels.width, pixels.height, [&pixels, &expected](int y, std::span<std::uint8_t> rgb) {
            for (int x = 0; x < pixels.width; ++x) {
              const std::uint32_t e = expected.at(x, y);
              const bool right = pixels.at(x, y) == e;
              for (int k = 0; k < 3; ++k) {
                const auto channel = static_cast<std::uint8_t>(e >> (16 - 8 * k));
                rgb[3 * x + k] = right ? Faded(channel) : kWrongRgb[k];
              }
            }
          }};
}

}  // namespace check
