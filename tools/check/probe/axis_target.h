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
  // The indices [windowFirst, windowLast) the engine's call may write: the destination
  // rectangle's part within the pane, which its clip or scissor keeps it to. The platform
  // writes nothing outside it either, so those indices bound nothing. windowLast -1: the map's
  // end.
  int windowFirst = 0;
  int windowLast = -1;
};

// Whether a call mirrors on either axis: an axis mirrors where its source and destination
// extents' signs differ.
constexpr bool MirrorsEither(std::int64_t sourceX, std::int64_t destX, std::int64_t sourceY,
                             std::int64_t destY) noexcept {
  return (sourceX < 0) != (destX < 0) || (sourceY < 0) != (destY < 0);
}

// The first pixel of a destination rectangle on one axis as the platform counts its pixels: a
// negative extent w at origin x covers x + w ... x - 1, but in a call that mirrors on either
// axis x + w + 1 ... x, its origin inside.
std::int64_t DestStart(std::int64_t origin, std::int64_t extent, bool mirrors);

// The span [first, first + length) of that rectangle within a pane of `pane` pixels; length 0
// when it misses.
struct AxisWindow {
  int first;
  int length;
};
AxisWindow WindowOf(std::int64_t origin, std::int64_t extent, bool mirrors, int pane);

// Where sample(i) must land: in [source, source] for a written index, below 0 or at or past
// the picture's size for one the platform leaves alone (on the side the map runs from).
struct SampleBound {
  int index;
  std::optional<std::int64_t> low;  // the least sample allowed
  std::optional<std::int64_t> high;
};

// The bounds of the indices [first, last) of `target` within its window. `ascending` is the map's
// direction where it cannot tell (fewer than two written indices with different sources);
// `emptyPast` the side of the picture the samples lie on where [first, last) writes nothing
// at all: past it, else below it.
std::vector<SampleBound> SampleBounds(const AxisTarget& target, int first, int last, bool ascending,
                                      bool emptyPast = false);

}  // namespace check
