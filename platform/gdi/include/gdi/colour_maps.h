// The inverse colour maps kept between copies into bitmaps with a colour table (4 and 8 bpp):
// making one costs as much as copying a large picture, and most programs copy into the same
// few tables again and again. A map is kept by its table's contents, the least recently used
// dropped first once the kept maps would hold more than the limit. Safe from any thread.
#pragma once

#include <cstddef>

namespace gdi {

// The bytes the kept maps hold on the heap now; a copy that is using a map holds it apart.
std::size_t ColourMapBytes() noexcept;

// At most this many bytes of maps are kept: 16 MiB by default (a map takes 2.6 MiB, more for
// tables whose cells keep long lists). 0 keeps none, and frees what was kept; a map larger than
// the limit serves its copy and is dropped.
std::size_t ColourMapLimit() noexcept;
void SetColourMapLimit(std::size_t bytes) noexcept;

}  // namespace gdi
