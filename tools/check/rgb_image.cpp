/*
 * Decodes a whole bitmap, pixel by pixel, into one buffer of RGB bytes, reversing ColourAt's
 * blue-first order.
 */
#include "rgb_image.h"

#include "source_colour.h"

namespace check {

// Widened before multiplying, so large sizes do not overflow int.
RgbImage::RgbImage(int w, int h)
    : width(w), height(h), rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3) {}

RgbImage RgbOf(const gdi::Dib& dib) {
  RgbImage image(dib.width(), dib.height());
  for (int y = 0; y < dib.height(); ++y) {
    for (int x = 0; x < dib.width(); ++x) {
      const Bgrx colour = ColourAt(dib, x, y);
      std::uint8_t* out = image.at(x, y);
      out[0] = colour[2], out[1] = colour[1], out[2] = colour[0];
    }
  }
  return image;
}

}  // namespace check
