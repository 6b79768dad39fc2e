/*
 * Places a destination rectangle within a pane and turns the platform's index map into bounds on
 * an engine's samples. SampleBounds finds the written run, settles the direction from its ends,
 * then walks the window in ascending order: a written index gets a bound on both sides, an
 * untouched one outside the run a bound on one side. The functions keep no state.
 */
#include "check/probe/axis_target.h"

#include <algorithm>

namespace check {

namespace {

struct Written {
  int first = -1;
  int last = -1;
};

Written writtenRun(const IndexMap& map, int first, int last) {
  Written run;
  for (int i = first; i < last; ++i) {
    if (map[i] == kNoSource) continue;
    if (run.first < 0) run.first = i;
    run.last = i;
  }
  return run;
}

}  // namespace

std::int64_t DestStart(std::int64_t origin, std::int64_t extent, bool mirrors) {
  return extent < 0 ? origin + extent + (mirrors ? 1 : 0) : origin;
}

AxisWindow WindowOf(std::int64_t origin, std::int64_t extent, bool mirrors, int pane) {
  const std::int64_t start = DestStart(origin, extent, mirrors);
  const std::int64_t end = start + (extent < 0 ? -extent : extent);
  const std::int64_t from = std::clamp<std::int64_t>(start, 0, pane);
  // Clamping to from keeps the length from going negative. Origin 5, extent -8 without mirroring
  // covers -3 to 4, which in a pane of 10 gives first 0, length 5.
  const std::int64_t to = std::clamp<std::int64_t>(end, from, pane);
  return {.first = static_cast<int>(from), .length = static_cast<int>(to - from)};
}

std::vector<SampleBound> SampleBounds(const AxisTarget& target, int first, int last, bool ascending,
                                      bool emptyPast) {
  const IndexMap& map = target.map;
  const Written run = writtenRun(map, first, last);
  // The run's own ends overrule the caller's direction when their sources differ: a run from
  // source 7 to 2 falls, so untouched indices before it are bounded past the picture.
  if (run.first >= 0 && map[run.first] != map[run.last]) ascending = map[run.last] > map[run.first];
  std::vector<SampleBound> bounds;
  const int windowLast = target.windowLast < 0 ? static_cast<int>(map.size()) : target.windowLast;
  for (int i = std::max(first, target.windowFirst); i < std::min(last, windowLast); ++i) {
    if (map[i] != kNoSource) {
      bounds.push_back({.index = i, .low = map[i], .high = map[i]});
      continue;
    }
    // Untouched amid written indices: no monotone sample leaves it alone, so it bounds nothing
    // and the run that verifies the recipe tells.
    if (run.first >= 0 && i > run.first && i < run.last) continue;
    const bool before = run.first < 0 || i < run.first;
    // Below the picture where the samples rise towards the written run, past it otherwise.
    if (run.first < 0 ? !emptyPast : before == ascending) {
      bounds.push_back({.index = i, .low = std::nullopt, .high = -1});
    } else {
      bounds.push_back({.index = i, .low = target.sourceSize, .high = std::nullopt});
    }
  }
  return bounds;
}

}  // namespace check
