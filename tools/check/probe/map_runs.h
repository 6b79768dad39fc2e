// A copy's index maps on the probe as runs, small enough to keep on its row for a plot: a run
// per stretch of destination indices that take one source index, for the engine and the
// platform, and the stretches where the two differ. A long axis of many runs is sampled down
// to at most kMaxRuns of each, evenly over the written indices; a mismatch is never sampled
// away, it only shares its mark with its neighbours.
#pragma once

#include <cstdint>
#include <vector>

#include "check/probe/index_maps.h"

namespace check {

inline constexpr int kMaxRuns = 240;

// Destination indices first..last take `source` (kNoSource: none written).
struct MapRun {
  int first;
  int last;
  int source;
  bool operator==(const MapRun&) const = default;
};

struct AxisRuns {
  std::vector<MapRun> engine;    // written runs only: the gaps are untouched
  std::vector<MapRun> platform;  // the same
  // Where the engine's map is not the platform's: its source there (kNoSource where it leaves
  // untouched what the platform writes), in runs of one engine source.
  std::vector<MapRun> mismatches;
  // The destination indices either map writes, and the source indices either reads; first
  // > last when neither writes.
  int destFirst = 0;
  int destLast = -1;
  int sourceLow = 0;
  int sourceHigh = -1;
  // 1 when the runs are exact; else one bucket of this many destination indices each run.
  int bucket = 1;
  bool empty() const { return destFirst > destLast; }
  std::uint64_t bytes() const;
};

struct ProbePlot {
  AxisRuns columns;
  AxisRuns rows;
  std::uint64_t bytes() const { return columns.bytes() + rows.bytes(); }
};

AxisRuns RunsOf(const IndexMap& engine, const IndexMap& platform);

ProbePlot PlotOf(const ProbeMaps& engine, const ProbeMaps& platform);

}  // namespace check
