#include "mirror_reference.h"

namespace check {

SourcePixel SourceOf(Mirror mirror, int x, int y, int w, int h) noexcept {
  const bool flipX = mirror == Mirror::Horizontal || mirror == Mirror::Both;
  const bool flipY = mirror == Mirror::Vertical || mirror == Mirror::Both;
  return {flipX ? w - x : x, flipY ? h - y : y};
}

Bgrx ExpectedPixel(const gdi::Dib& source, int targetBitCount, Mirror mirror, int x, int y, int w,
                   int h) noexcept {
  const SourcePixel from = SourceOf(mirror, x, y, w, h);
  const bool inside = from.column >= 0 && from.column < source.width() && from.row >= 0 &&
                      from.row < source.height();
  if (!inside) return {255, 255, 255, 0};
  Bgrx colour = ColourAt(source, from.column, from.row);
  // Into 24 bits the fourth byte is dropped; into 32 it is what the source's word carries.
  if (targetBitCount != 32) colour[3] = 0;
  return colour;
}

}  // namespace check
