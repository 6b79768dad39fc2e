/*
 * Answers a repeated colour from the last result, the first new one by a table scan, later ones
 * through a borrowed map.
 */
#include "pixels/pixel_writer.h"

#include "palette/table_search.h"

namespace gdi {

std::uint32_t PixelWriter::NearestIndex(std::uint32_t colour) noexcept {
  if (colour == lastColour_) return lastIndex_;
  lastColour_ = colour;
  if (!searched_) {
    searched_ = true;
    return lastIndex_ = SearchTable(palette_, colour);
  }
  // Tried once: if map_ comes back empty, later colours scan the table.
  if (!triedMap_) {
    triedMap_ = true;
    map_ = BorrowColourMap(palette_);
  }
  return lastIndex_ = map_ ? map_->Nearest(colour) : SearchTable(palette_, colour);
}

}  // namespace gdi
