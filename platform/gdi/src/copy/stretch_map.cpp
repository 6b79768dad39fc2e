#include "copy/stretch_map.h"

#include <algorithm>

namespace gdi {

// Position floor((2i + 1) m / (2n)) >= P first holds at i = ceil((2nP - m) / (2m)); the mapping
// itself then settles the last step, so the rounding lives in SourcePosition alone. 2nP
// reaches 2^63, hence the 128-bit product.
std::int64_t FirstScaledAtLeast(std::int64_t srcCount, std::int64_t dstCount, IndexRange range,
                                std::int64_t position) noexcept {
  __extension__ using Wide = __int128;
  const Wide numerator = 2 * Wide{dstCount} * position - srcCount;
  const Wide denominator = 2 * Wide{srcCount};
  const Wide guess = numerator <= 0 ? 0 : (numerator + denominator - 1) / denominator;
  std::int64_t i =
      static_cast<std::int64_t>(std::clamp<Wide>(guess, Wide{range.begin}, Wide{range.end}));
  const auto at = [&](std::int64_t index) { return ScaledPosition(srcCount, dstCount, index); };
  while (i > range.begin && at(i - 1) >= position) --i;
  while (i < range.end && at(i) < position) ++i;
  return i;
}

PositionRange SourceGroup(const AxisMap& map, std::int64_t i, bool combining) noexcept {
  if (!Shrinks(map)) {
    const std::int64_t p = SourcePosition(map, i);
    return {p, p + 1};
  }
  // Position p falls on floor((2p + 1) * dstCount / (2 * srcCount)), so the first one on i is
  // ceil((2i * srcCount - dstCount) / (2 * dstCount)); below 2^63 as in SourcePosition.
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

}  // namespace gdi
