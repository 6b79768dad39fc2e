#include "check/picture/rgb_rows.h"

#include "check/picture/source_colour.h"

namespace check {

RgbRows RgbRowsOf(const gdi::Dib& dib) {
  return {dib.width(), dib.height(), [&dib](int y, std::span<std::uint8_t> rgb) {
            for (int x = 0; x < dib.width(); ++x) {
              const Bgrx colour = ColourAt(dib, x, y);
              std::uint8_t* out = rgb.data() + static_cast<std::size_t>(x) * 3;
              out[0] = colour[2], out[1] = colour[1], out[2] = colour[0];
            }
          }};
}

}  // namespace check
