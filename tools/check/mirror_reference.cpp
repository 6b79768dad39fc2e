#include "mirror_reference.h"

namespace check {

SourcePixel SourceOf(Mirror mirror, int x, int y, int w, int h) noexcept {
  const bool flipX = mirror == Mirror::Horizontal || mirror == Mirror::Both;
  const bool flipY = mirror == Mirror::Vertical || mirror == Mirror::Both;
  return {flipX ? w - x : x, flipY ? h - y : y};
}

std::array<std::uint8_t, 4> ExpectedPixel(const gdi::Dib& source, int targetBitCount, Mirror mirror,
                                          int x, int y, int w, int h) noexcept {
  const SourcePixel from = SourceOf(mirror, x, y, w, h);
  const bool inside = from.column >= 0 && from.column < source.width() && from.row >= 0 &&
                      from.row < source.height();
  if (!inside) return {255, 255, 255, 0};
  const int bytesPerPixel = source.bitCount() / 8;
  const std::uint8_t* pixel =
      source.row(from.row) + static_cast<std::size_t>(from.column) * bytesPerPixel;
  // 24 to 32 bits: the fourth byte is 0; 32 to 32: the whole word; to 24: the fourth dropped.
  const std::uint8_t fourth = bytesPerPixel == 4 && targetBitCount == 32 ? pixel[3] : 0;
  return {pixel[0], pixel[1], pixel[2], fourth};
}

}  // namespace check
