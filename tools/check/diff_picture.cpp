#include "diff_picture.h"

namespace check {

namespace {

std::uint8_t faded(std::uint8_t value) noexcept {
  return static_cast<std::uint8_t>(255 - (255 - value) / 4);
}

}  // namespace

RgbImage DiffPicture(const gdi::Dib& source, const Operation& operation, const gdi::Dib& target,
                     const TRect& rect) {
  RgbImage image(target.width(), target.height());
  for (int y = 0; y < target.height(); ++y) {
    for (int x = 0; x < target.width(); ++x) {
      const Bgrx expected = ExpectedPixel(source, target.bitCount(), operation.mirror, x, y,
                                          rect.Width(), rect.Height());
      std::uint8_t* out = image.at(x, y);
      if (PixelMatches(target, x, y, expected)) {
        out[0] = faded(expected[2]), out[1] = faded(expected[1]), out[2] = faded(expected[0]);
      } else {
        out[0] = kWrongRgb[0], out[1] = kWrongRgb[1], out[2] = kWrongRgb[2];
      }
    }
  }
  return image;
}

}  // namespace check
