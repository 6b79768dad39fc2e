// Which destination pixels a StretchBlt call covers and which source pixel each one takes, per
// axis. Everything is in 64-bit integers: origins and extents may be anything in the int range,
// so coordinates reach +-2^32 and counts 2^31, and no product below passes 2^62.
#pragma once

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
bool MirrorsAnyAxis(const AxisCall& x, const AxisCall& y) noexcept;
AxisMap MapAxis(const AxisCall& call, bool mirrored) noexcept;

inline std::int64_t DestCoordinate(const AxisMap& map, std::int64_t i) noexcept {
  return map.dstStart + map.dstStep * i;
}
// The mapping, by pixel centres: destination index i takes the source position whose pixel
// holds the centre of i scaled onto the source run, floor((2i + 1) * srcCount / (2 * dstCount)).
// Equal counts copy one for one; enlarging repeats each source pixel.
std::int64_t SourcePosition(const AxisMap& map, std::int64_t i) noexcept;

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

// The indices whose destination lies in [0, dstSize) and whose source lies in [0, srcSize).
// The rest are not written; nothing else moves.
IndexRange ClipAxis(const AxisMap& map, int dstSize, int srcSize) noexcept;

}  // namespace gdi
