#include "check/reference/mirror_reference.h"

namespace check {

SourcePixel SourceOf(Mirror mirror, int x, int y, int w, int h) noexcept {
  return {FlipsX(mirror) ? w - x : x, FlipsY(mirror) ? h - y : y};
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
