/*
 * Builds pictures whose rows are computed on request, either the expectation itself or a target's
 * differences from it. The pane's overload of DiffPicture only wraps ExpectedPixel as an
 * expectation and hands it to the general one.
 */
#include "check/window/diff_picture.h"

namespace check {

RgbRows ExpectedPicture(int width, int height, Expectation expected) {
  auto fill = [width, expected = std::move(expected)](int y, std::span<std::uint8_t> rgb) {
    for (int x = 0; x < width; ++x) {
      const Bgrx want = expected(x, y);
      std::uint8_t* out = rgb.data() + static_cast<std::size_t>(x) * 3;
      // Bgrx has blue first and the row wants red first, so 2 and 0 change places.
      out[0] = want[2], out[1] = want[1], out[2] = want[0];
    }
  };
  return {width, height, std::move(fill)};
}

RgbRows DiffPicture(const gdi::Dib& target, Expectation expected) {
  auto fill = [&target, expected = std::move(expected)](int y, std::span<std::uint8_t> rgb) {
    for (int x = 0; x < target.width(); ++x) {
      const Bgrx want = expected(x, y);
      std::uint8_t* out = rgb.data() + static_cast<std::size_t>(x) * 3;
      if (PixelMatches(target, x, y, want)) {
        out[0] = Faded(want[2]), out[1] = Faded(want[1]), out[2] = Faded(want[0]);
      } else {
        out[0] = kWrongRgb[0], out[1] = kWrongRgb[1], out[2] = kWrongRgb[2];
      }
    }
  };
  return {target.width(), target.height(), std::move(fill)};
}

RgbRows DiffPicture(const gdi::Dib& source, const Operation& operation, const gdi::Dib& target,
                    const TRect& rect) {
  // The mirror, depth and size are copied, so `operation` and `rect` may end before the rows are
  // read; `source` is held by reference.
  return DiffPicture(target, [&source, mirror = operation.mirror, bits = target.bitCount(),
                              w = rect.Width(), h = rect.Height()](int x, int y) {
    return ExpectedPixel(source, bits, mirror, x, y, w, h);
  });
}

}  // namespace check
