/*
 * Scans the table once from index 0, keeping the smallest squared distance so far and its index.
 */
#include "palette/table_search.h"

namespace gdi {

std::uint32_t SearchTable(std::span<const RGBQUAD> palette, std::uint32_t colour) noexcept {
  const int blue = static_cast<int>(colour & 0xFF);
  const int green = static_cast<int>(colour >> 8 & 0xFF);
  const int red = static_cast<int>(colour >> 16 & 0xFF);
  int best = 0x7FFFFFFF;
  std::uint32_t bestIndex = 0;
  for (std::uint32_t i = 0; i < palette.size(); ++i) {
    const RGBQUAD& q = palette[i];
    const int db = q.rgbBlue - blue;
    const int dg = q.rgbGreen - green;
    const int dr = q.rgbRed - red;
    const int distance = db * db + dg * dg + dr * dr;
    // Strictly less, so the earlier of two equally distant entries stays; with <= the later would
    // win.
    if (distance < best) {
      best = distance;
      bestIndex = i;
      // No later entry can beat 0.
      if (distance == 0) break;
    }
  }
  return bestIndex;
}

}  // namespace gdi
