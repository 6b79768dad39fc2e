// Which destination pixels a StretchBlt call covers and which source pixel each one takes, per
// axis. Everything is in 64-bit integers: origins and extents may be anything in the int range,
// so coordinates reach +-2^32 and counts 2^31, and no product below passes 2^62.
#pragma once

#include <algorithm>
#include <cstdint>

namespace gdi {

// One axis of a call as the caller gave it. Neither extent is 0.
struct AxisCall {
  int dstOrigin;
  int dstExtent;
  int srcOrigin;
  int srcExtent;
};

// One axis of a copy: destination index i, 0 <= i < dstCount, lies at dstStart + dstStep * i
// and takes the source coordinate SourceCoordinate(map, i). Source position p, 0 <= p <
// srcCount, lies at srcStart + srcStep * p. Steps are +1 or -1.
struct AxisMap {
  std::int64_t dstStart;
  std::int64_t dstCount;
  int dstStep;
  std::int64_t srcStart;
  std::int64_t srcCount;
  int srcStep;
  // A destination extent of exactly 1 from a positive source extent of n > 1: the combining
  // modes take only the first n - 1 source pixels (the platform's own rule).
  bool dropsLast;
};

// Source positions [first, end) of the run.
struct PositionRange {
  std::int64_t first;
  std::int64_t end;
};

// Destination indices [begin, end); empty when begin >= end.
struct IndexRange {
  std::int64_t begin;
  std::int64_t end;
  bool empty() const noexcept { return begin >= end; }
};

// A call mirrors when on some axis its two extents have different signs; that decides, for both
// axes, which pixels a negative extent covers.
inline bool MirrorsAnyAxis(const AxisCall& x, const AxisCall& y) noexcept {
  return (x.dstExtent < 0) != (x.srcExtent < 0) || (y.dstExtent < 0) != (y.srcExtent < 0);
}

// Inline, as the rest of a call's set-up below: every call takes these, and a small copy costs
// little more than its set-up.
inline AxisMap MapAxis(const AxisCall& call, bool mirrored) noexcept {
  struct Run {
    std::int64_t start;
    std::int64_t count;
    int step;
  };
  // Without a mirror a negative extent is normalised: it covers origin+extent ... origin-1,
  // walked forwards. With a mirror anywhere it covers origin, origin-1, ..., origin+extent+1.
  const auto covered = [mirrored](std::int64_t origin, std::int64_t extent) -> Run {
    if (extent > 0) return {origin, extent, 1};
    if (mirrored) return {origin, -extent, -1};
    return {origin + extent, -extent, 1};
  };
  const Run dst = covered(call.dstOrigin, call.dstExtent);
  const Run src = covered(call.srcOrigin, call.srcExtent);
  const bool dropsLast = call.dstExtent == 1 && call.srcExtent > 1;
  return {.dstStart = dst.start,
          .dstCount = dst.count,
          .dstStep = dst.step,
          .srcStart = src.start,
          .srcCount = src.count,
          .srcStep = src.step,
          .dropsLast = dropsLast};
}

inline std::int64_t DestCoordinate(const AxisMap& map, std::int64_t i) noexcept {
  return map.dstStart + map.dstStep * i;
}
// The mapping, by pixel centres: destination index i takes the source position whose pixel
// holds the centre of i scaled onto the source run, floor((2i + 1) * srcCount / (2 * dstCount)).
// Equal counts copy one for one; enlarging repeats each source pixel. Counts are at most 2^31
// and i < dstCount, so (2i + 1) * srcCount stays below 2^63.
inline std::int64_t ScaledPosition(std::int64_t srcCount, std::int64_t dstCount,
                                   std::int64_t i) noexcept {
  if (srcCount == dstCount) return i;  // the common case, without a division
  return (2 * i + 1) * srcCount / (2 * dstCount);
}
inline std::int64_t SourcePosition(const AxisMap& map, std::int64_t i) noexcept {
  return ScaledPosition(map.srcCount, map.dstCount, i);
}

inline std::int64_t SourceAt(const AxisMap& map, std::int64_t position) noexcept {
  return map.srcStart + map.srcStep * position;
}
inline std::int64_t SourceCoordinate(const AxisMap& map, std::int64_t i) noexcept {
  return SourceAt(map, SourcePosition(map, i));
}

// Whether the axis shrinks, so that several source pixels fall on one destination pixel.
inline bool Shrinks(const AxisMap& map) noexcept {
  return map.srcCount > map.dstCount;
}

// The source positions that fall on destination index i: those whose own centre, scaled onto
// the destination run, lies in i. On a shrinking axis every source position falls on exactly
// one index, and SourcePosition(i) is among those of i; elsewhere it is SourcePosition(i)
// alone. `combining` applies dropsLast.
PositionRange SourceGroup(const AxisMap& map, std::int64_t i, bool combining) noexcept;

// The first index in `range` whose source position is at least `position`, or range.end, where
// the counts differ. It takes the counts alone, so that a map being made stays in registers.
std::int64_t FirstScaledAtLeast(std::int64_t srcCount, std::int64_t dstCount, IndexRange range,
                                std::int64_t position) noexcept;

// The indices whose destination lies in [0, dstSize) and whose source lies in [0, srcSize).
// The rest are not written; nothing else moves.
inline IndexRange ClipAxis(const AxisMap& map, int dstSize, int srcSize) noexcept {
  // dstStart + dstStep * i in [0, dstSize), solved for i.
  const std::int64_t first = map.dstStep > 0 ? -map.dstStart : map.dstStart - dstSize + 1;
  const IndexRange inside{std::max<std::int64_t>(first, 0),
                          std::min(first + dstSize, map.dstCount)};
  if (inside.empty()) return inside;
  // Along the run the source position grows, so the indices whose source coordinate lies in
  // [0, srcSize) are those whose position lies in [low, low + srcSize).
  const std::int64_t low = map.srcStep > 0 ? -map.srcStart : map.srcStart - srcSize + 1;
  if (map.srcCount != map.dstCount) {
    return {FirstScaledAtLeast(map.srcCount, map.dstCount, inside, low),
            FirstScaledAtLeast(map.srcCount, map.dstCount, inside, low + srcSize)};
  }
  // One for one, index i is position i.
  return {std::clamp(low, inside.begin, inside.end),
          std::clamp(low + srcSize, inside.begin, inside.end)};
}

}  // namespace gdi
