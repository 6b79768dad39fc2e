#include "pixels/fill.h"

#include <algorithm>

#include "pixels/pixel_writer.h"

namespace gdi {

namespace {

// The raw pixel the writer makes of `colour`, found once: written into a scratch pixel and read
// back, so that a palette bitmap searches its table once a fill, not once a pixel.
template <PixelFormat F>
std::uint32_t rawOf(const Dib& dib, std::uint32_t colour) {
  std::uint8_t scratch[4] = {};
  PixelWriter(dib).Colour<F>(scratch, 0, colour);
  return ReadRaw<F>(scratch, 0);
}

template <PixelFormat F>
void fillRows(Dib& dib, const RECT& area, std::uint32_t colour) {
  const std::uint32_t raw = rawOf<F>(dib, colour);
  for (LONG y = area.top; y < area.bottom; ++y) {
    std::uint8_t* row = dib.row(y);
    for (LONG x = area.left; x < area.right; ++x) WriteRaw<F>(row, x, raw);
  }
}

}  // namespace

void FillDib(Dib& dib, const RECT& rect, std::uint32_t colour) {
  const RECT area{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0),
                  std::min<LONG>(rect.right, dib.width()),
                  std::min<LONG>(rect.bottom, dib.height())};
  if (area.left >= area.right || area.top >= area.bottom) return;
  VisitFormat(FormatOf(dib), [&](auto format) { fillRows<format()>(dib, area, colour); });
}

}  // namespace gdi
