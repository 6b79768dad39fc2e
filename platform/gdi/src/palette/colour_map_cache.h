// Lends the inverse colour map of a table to one copy at a time: the kept one when an earlier
// copy used the same table, else a new one, which goes back to the kept maps when the copy is
// done (gdi/colour_maps.h). A map lent out is the copy's alone, so its cells can be made as the
// copy meets them without a lock; two copies at once into the same table each get their own.
#pragma once

#include <memory>
#include <span>

#include "gdi/gdi.h"
#include "palette/inverse_colour_map.h"

namespace gdi {

class LentColourMap {
 public:
  LentColourMap() noexcept = default;
  explicit LentColourMap(std::unique_ptr<InverseColourMap> map) noexcept : map_(std::move(map)) {}
  ~LentColourMap();  // gives the map back
  LentColourMap(LentColourMap&& other) noexcept = default;
  LentColourMap& operator=(LentColourMap&& other) noexcept;

  explicit operator bool() const noexcept { return map_ != nullptr; }
  InverseColourMap* get() const noexcept { return map_.get(); }
  InverseColourMap* operator->() const noexcept { return map_.get(); }

 private:
  std::unique_ptr<InverseColourMap> map_;
};

// The map of `palette`; empty for an empty table or when there is no memory for a new map
// (callers then search the whole table).
LentColourMap BorrowColourMap(std::span<const RGBQUAD> palette) noexcept;

}  // namespace gdi
