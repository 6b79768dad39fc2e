#include "check/probe/axis_target.h"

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

std::vector<SampleBound> SampleBounds(const AxisTarget& target, int first, int last,
                                      bool ascending) {
  const IndexMap& map = target.map;
  const Written run = writtenRun(map, first, last);
  if (run.first >= 0 && map[run.first] != map[run.last]) ascending = map[run.last] > map[run.first];
  std::vector<SampleBound> bounds;
  for (int i = first; i < last; ++i) {
    if (map[i] != kNoSource) {
      bounds.push_back({.index = i, .low = map[i], .high = map[i]});
      continue;
    }
    // Untouched amid written indices: no monotone sample leaves it alone, so it bounds nothing
    // and the run that verifies the recipe tells.
    if (run.first >= 0 && i > run.first && i < run.last) continue;
    const bool before = run.first < 0 || i < run.first;
    // Below the picture where the samples rise towards the written run, past it otherwise.
    if (before == ascending) {
      bounds.push_back({.index = i, .low = std::nullopt, .high = -1});
    } else {
      bounds.push_back({.index = i, .low = target.sourceSize, .high = std::nullopt});
    }
  }
  return bounds;
}

}  // namespace check
