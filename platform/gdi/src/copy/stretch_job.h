// One clipped copy as the paths below the main loop see it: both axes, what the stretch mode
// does with the source pixels that fall on one destination pixel, and the two bitmaps.
#pragma once

#include <algorithm>
#include <cstdint>

#include "copy/stretch_map.h"
#include "gdi/dib.h"
#include "kernels/kernels.h"

namespace gdi {

struct Axis {
  AxisMap map;
  IndexRange range;  // clipped; the paths below see only copies where neither is empty
};

Combine CombineFor(int stretchMode, const Axis& x, const Axis& y) noexcept;

// Made in place by its constructor: as an aggregate of freshly made axes, GCC first clears the
// whole of it (it has padding) with a slow string store, or copies each axis in wider pieces
// than it stored them in, a load that waits for the stores to land.
struct CopyJob {
  // The call's axes, clipped to both bitmaps, and what `stretchMode` combines on them.
  CopyJob(const AxisCall& xCall, const AxisCall& yCall, const Dib& source, Dib& dest,
          int stretchMode) noexcept;
  // The same copy from another source.
  CopyJob(const CopyJob& job, const Dib& source) noexcept
      : x(job.x), y(job.y), combine(job.combine), src(source), dst(job.dst) {}

  bool empty() const noexcept { return x.range.empty() || y.range.empty(); }

  Axis x;
  Axis y;
  Combine combine;
  const Dib& src;
  Dib& dst;
};

// Source coordinates [begin, end), ascending.
struct CoordinateSpan {
  std::int64_t begin;
  std::int64_t end;
  friend bool operator==(const CoordinateSpan&, const CoordinateSpan&) = default;
};

// The coordinates inside [0, srcSize) of the source pixels that destination index i combines.
// Index i is inside the clipped range, so SourceCoordinate(i) lies inside the bitmap; when
// none of its group does (only where dropsLast leaves a group of one outside), it serves alone.
inline CoordinateSpan GroupSpan(const Axis& axis, std::int64_t i, Combine combine,
                                int srcSize) noexcept {
  if (combine == Combine::kNone || !Shrinks(axis.map)) {
    const std::int64_t c = SourceCoordinate(axis.map, i);
    return {c, c + 1};
  }
  const PositionRange group = SourceGroup(axis.map, i, combine != Combine::kAverage);
  const std::int64_t a = SourceAt(axis.map, group.first);
  const std::int64_t b = SourceAt(axis.map, group.end - 1);
  const CoordinateSpan span{std::max<std::int64_t>(std::min(a, b), 0),
                            std::min<std::int64_t>(std::max(a, b), srcSize - 1) + 1};
  if (span.begin < span.end) return span;
  const std::int64_t c = SourceCoordinate(axis.map, i);
  return {c, c + 1};
}

// The per-pixel path, for every format pair, mode and mapping: the reference the others match.
void CopyGeneric(const CopyJob& job);

// Row loops for stretching onto a destination of 8 bpp or more: source columns worked out once
// per call, destination rows that repeat the previous one copied. False when it does not serve.
bool CopyScaled(const CopyJob& job);

}  // namespace gdi
