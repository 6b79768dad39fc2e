// One axis of the platform's copy as a solver takes it: which source index each destination
// index takes (from the platform's map on the probe), turned into bounds on the value an
// engine computes for that index before it rounds it to a pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "check/probe/index_maps.h"

namespace check {

struct AxisTarget {
  IndexMap map;    // the platform's, kNoSource where it writes nothing
  int sourceSize;  // the picture's pixels on this axis: a sample outside them reads nothing
};

// Where sample(i) must land: in [source, source] for a written index, below 0 or at or past
// the picture's size for one the platform leaves alone (on the side the map runs from).
struct SampleBound {
  int index;
  std::optional<std::int64_t> low;  // the least sample allowed
  std::optional<std::int64_t> high;
};

// The bounds of the indices [first, last) of `target`. `ascending` is the map's direction
// where it cannot tell (fewer than two written indices with different sources).
std::vector<SampleBound> SampleBounds(const AxisTarget& target, int first, int last,
                                      bool ascending);

}  // namespace check
