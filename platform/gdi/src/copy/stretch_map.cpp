#include "copy/stretch_map.h"

#include <algorithm>

namespace gdi {

namespace {

struct Run {
  std::int64_t start;
  std::int64_t count;
  int step;
};

// Without a mirror a negative extent is normalised: it covers origin+extent ... origin-1,
// walked forwards. With a mirror anywhere it covers origin, origin-1, ..., origin+extent+1.
Run coveredRun(int origin, int extent, bool mirrored) noexcept {
  const std::int64_t o = origin;
  const std::int64_t e = extent;
  if (e > 0) return {o, e, 1};
  if (mirrored) return {o, -e, -1};
  return {o + e, -e, 1};
}

// The first index in `range` whose source position is at least `position`, or range.end.
// Position floor((2i + 1) m / (2n)) >= P first holds at i = ceil((2nP - m) / (2m)); the mapping
// itself then settles the last step, so the rounding lives in SourcePosition alone. 2nP
// reaches 2^63, hence the 128-bit product.
std::int64_t firstAtLeast(const AxisMap& map, IndexRange range, std::int64_t position) noexcept {
  // One for one, index i is position i: the common case, without the 128-bit division.
  if (map.srcCount == map.dstCount) return std::clamp(position, range.begin, range.end);
  __extension__ using Wide = __int128;
  const Wide numerator = 2 * Wide{map.dstCount} * position - map.srcCount;
  const Wide denominator = 2 * Wide{map.srcCount};
  const Wide guess = numerator <= 0 ? 0 : (numerator + denominator - 1) / denominator;
  std::int64_t i =
      static_cast<std::int64_t>(std::clamp<Wide>(guess, Wide{range.begin}, Wide{range.end}));
  while (i > range.begin && SourcePosition(map, i - 1) >= position) --i;
  while (i < range.end && SourcePosition(map, i) < position) ++i;
  return i;
}

IndexRange destInside(const AxisMap& map, int dstSize) noexcept {
  // dstStart + dstStep * i in [0, dstSize), solved for i.
  const std::int64_t begin = map.dstStep > 0 ? -map.dstStart : map.dstStart - dstSize + 1;
  return {std::max<std::int64_t>(begin, 0), std::min(begin + dstSize, map.dstCount)};
}

}  // namespace

bool MirrorsAnyAxis(const AxisCall& x, const AxisCall& y) noexcept {
  return (x.dstExtent < 0) != (x.srcExtent < 0) || (y.dstExtent < 0) != (y.srcExtent < 0);
}

AxisMap MapAxis(const AxisCall& call, bool mirrored) noexcept {
  const Run dst = coveredRun(call.dstOrigin, call.dstExtent, mirrored);
  const Run src = coveredRun(call.srcOrigin, call.srcExtent, mirrored);
  const bool dropsLast = call.dstExtent == 1 && call.srcExtent > 1;
  return {dst.start, dst.count, dst.step, src.start, src.count, src.step, dropsLast};
}

// Counts are at most 2^31 and i < dstCount, so (2i + 1) * srcCount stays below 2^63.
std::int64_t SourcePosition(const AxisMap& map, std::int64_t i) noexcept {
  if (map.srcCount == map.dstCount) return i;  // the common case, without a division
  return (2 * i + 1) * map.srcCount / (2 * map.dstCount);
}

PositionRange SourceGroup(const AxisMap& map, std::int64_t i, bool combining) noexcept {
  if (!Shrinks(map)) {
    const std::int64_t p = SourcePosition(map, i);
    return {p, p + 1};
  }
  // Position p falls on floor((2p + 1) * dstCount / (2 * srcCount)), so the first one on i is
  // ceil((2i * srcCount - dstCount) / (2 * dstCount)); below 2^63 as above.
  const auto firstOn = [&](std::int64_t index) -> std::int64_t {
    if (index == 0) return 0;
    if (index == map.dstCount) return map.srcCount;
    const auto twoN = static_cast<std::uint64_t>(2 * map.dstCount);
    const std::uint64_t numerator =
        2 * static_cast<std::uint64_t>(index) * static_cast<std::uint64_t>(map.srcCount) -
        static_cast<std::uint64_t>(map.dstCount);
    return static_cast<std::int64_t>((numerator + twoN - 1) / twoN);
  };
  PositionRange group{firstOn(i), firstOn(i + 1)};
  if (combining && map.dropsLast) group.end = map.srcCount - 1;
  return group;
}

IndexRange ClipAxis(const AxisMap& map, int dstSize, int srcSize) noexcept {
  const IndexRange inside = destInside(map, dstSize);
  if (inside.empty()) return inside;
  // Along the run the source position grows, so the indices whose source coordinate lies in
  // [0, srcSize) are those whose position lies in [low, low + srcSize).
  const std::int64_t low = map.srcStep > 0 ? -map.srcStart : map.srcStart - srcSize + 1;
  return {firstAtLeast(map, inside, low), firstAtLeast(map, inside, low + srcSize)};
}

}  // namespace gdi
