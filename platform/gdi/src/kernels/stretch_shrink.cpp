#include "kernels/stretch_shrink.h"

#include <algorithm>

namespace gdi {

namespace {

// A lane's pixels lie in 16 bytes: five whole 3-byte pixels.
constexpr std::uint32_t kLaneColumns = 5;
constexpr std::uint8_t kZero = 0x80;  // a byte shuffle writes 0

struct Group {
  std::uint32_t begin;
  std::uint32_t end;
};

Group groupAt(const RunGroups& groups, std::size_t q) noexcept {
  const std::size_t k = groups.reversed ? groups.count - 1 - q : q;
  const std::uint32_t begin = groups.begin[k];
  return {begin, groups.combine == Combine::kNone ? begin + 1 : groups.end[k]};
}

// The masks of one lane: slot s picks the three bytes of its group's first and last pixel,
// relative to the lane's first byte, and zero for the fourth.
void fillLane(const RunGroups& groups, std::size_t q, std::size_t n, std::uint32_t low,
              ShrinkLanes& lanes) noexcept {
  const std::size_t w = lanes.count++;
  lanes.spot[w] = {3 * low, static_cast<std::uint32_t>(q)};
  lanes.self[w].fill(kZero);
  lanes.next[w].fill(kZero);
  for (std::size_t s = 0; s < n; ++s) {
    const Group g = groupAt(groups, q + s);
    for (std::uint32_t c = 0; c < 3; ++c) {
      lanes.self[w][4 * s + c] = static_cast<std::uint8_t>(3 * (g.begin - low) + c);
      lanes.next[w][4 * s + c] = static_cast<std::uint8_t>(3 * (g.end - 1 - low) + c);
    }
  }
}

bool narrowGroups(const RunGroups& groups) noexcept {
  for (std::size_t q = 0; q < groups.count; ++q) {
    const Group g = groupAt(groups, q);
    if (g.end <= g.begin || g.end - g.begin > 2) return false;
  }
  return true;
}

}  // namespace

Halving HalvingOf(const RunGroups& groups) noexcept {
  if (groups.reversed || groups.count < kLanePixels) return {};
  const std::uint32_t column = groups.begin[0];
  for (std::size_t q = 0; q < groups.count; ++q) {
    const Group g = groupAt(groups, q);
    if (g.begin != column + 2 * q) return {};
    if (groups.combine != Combine::kNone && g.end != g.begin + 2) return {};
  }
  // The loop reads both pixels of each pair; dropping takes the first, so the second of the
  // last may lie past the row.
  std::size_t count = groups.count / kLanePixels * kLanePixels;
  while (count > 0 && column + 2 * count > static_cast<std::size_t>(groups.srcWidth)) {
    count -= kLanePixels;
  }
  return {count, column};
}

// Greedy, in destination order: each lane takes as many pixels as fit. A lane whose 16 bytes
// would pass the row's end is left to the scalar loop: at the start of a run that reads the row
// backwards, at the end of one that reads it forwards.
void BuildLanes(const RunGroups& groups, ShrinkLanes& lanes) noexcept {
  lanes.count = 0;
  lanes.first = 0;
  lanes.end = 0;
  if (!narrowGroups(groups)) return;
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(groups.srcWidth);
  std::size_t q = 0;
  while (q + kLanePixels <= groups.count && lanes.count < kMaxLanes) {
    Group lane = groupAt(groups, q);
    std::size_t n = 1;
    for (; n < kLanePixels; ++n) {
      const Group g = groupAt(groups, q + n);
      const Group wider{std::min(lane.begin, g.begin), std::max(lane.end, g.end)};
      if (wider.end - wider.begin > kLaneColumns) break;
      lane = wider;
    }
    if (3 * std::size_t{lane.begin} + 16 > rowBytes) {
      if (lanes.count != 0) break;
      ++q;
      continue;
    }
    fillLane(groups, q, n, lane.begin, lanes);
    q += n;
  }
  if (lanes.count == 0) return;
  lanes.first = lanes.spot[0].dest;
  lanes.end = q;
}

}  // namespace gdi
