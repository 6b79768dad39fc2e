/*
 * Builds a pane's difference picture lazily: when a row is asked for, CompareRow walks it and
 * hands each pixel's expected colour and match result to the lambda that paints it.
 */
#include "diff_picture.h"

namespace check {

RgbRows DiffPicture(const gdi::Dib& source, const Operation& operation, const gdi::Dib& target,
                    const TRect& rect) {
  // The rows hold source and target by reference, so both pictures must outlive them; the mirror
  // and rect are copied.
  auto fill = [&source, mirror = operation.mirror, &target, rect](int y,
                                                                  std::span<std::uint8_t> rgb) {
    CompareRow(source, mirror, target, rect, y, [&](int x, const Bgrx& expected, bool matches) {
      std::uint8_t* out = rgb.data() + static_cast<std::size_t>(x) * 3;
      if (matches) {
        // The expected colour is stored blue first, hence the indices 2, 1, 0; a channel of 55
        // fades to 255 - 200 / 4 = 205.
        out[0] = Faded(expected[2]), out[1] = Faded(expected[1]), out[2] = Faded(expected[0]);
      } else {
        out[0] = kWrongRgb[0], out[1] = kWrongRgb[1], out[2] = kWrongRgb[2];
      }
    });
  };
  return {target.width(), target.height(), fill};
}

}  // namespace check
