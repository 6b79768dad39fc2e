#include "pixels/pixel_writer.h"

namespace gdi {

std::uint32_t PixelWriter::NearestIndex(std::uint32_t colour) noexcept {
  if (colour == lastColour_) return lastIndex_;
  lastColour_ = colour;
  if (!searched_) {
    searched_ = true;
    return lastIndex_ = SearchTable(colour);
  }
  if (!triedMap_) {
    triedMap_ = true;
    map_ = BorrowColourMap(palette_);
  }
  return lastIndex_ = map_ ? map_->Nearest(colour) : SearchTable(colour);
}

std::uint32_t PixelWriter::SearchTable(std::uint32_t colour) const noexcept {
  const int blue = static_cast<int>(colour & 0xFF);
  const int green = static_cast<int>(colour >> 8 & 0xFF);
  const int red = static_cast<int>(colour >> 16 & 0xFF);
  int best = 0x7FFFFFFF;
  std::uint32_t bestIndex = 0;
  for (std::uint32_t i = 0; i < palette_.size(); ++i) {
    const RGBQUAD& q = palette_[i];
    const int db = q.rgbBlue - blue;
    const int dg = q.rgbGreen - green;
    const int dr = q.rgbRed - red;
    const int distance = db * db + dg * dg + dr * dr;
    if (distance < best) {
      best = distance;
      bestIndex = i;
      if (distance == 0) break;
    }
  }
  return bestIndex;
}

}  // namespace gdi
