#include "check/probe/map_runs.h"

#include <algorithm>
#include <optional>

namespace check {

namespace {

std::optional<int> firstWritten(const IndexMap& map, int from, int to) {
  for (int i = from; i <= to; ++i) {
    if (map[i] != kNoSource) return map[i];
  }
  return std::nullopt;
}

constexpr auto engineSample = [](const IndexMap& e, const IndexMap&, int from, int to) {
  return firstWritten(e, from, to);
};

constexpr auto platformSample = [](const IndexMap&, const IndexMap& p, int from, int to) {
  return firstWritten(p, from, to);
};

// The engine's source at the bucket's first mismatch: a bucket with one keeps it.
constexpr auto mismatchSample = [](const IndexMap& e, const IndexMap& p, int from,
                                   int to) -> std::optional<int> {
  for (int i = from; i <= to; ++i) {
    if (e[i] != p[i]) return e[i];
  }
  return std::nullopt;
};

// Buckets of `bucket` indices over first..last, each run the buckets in a row that show one
// sample: what `sample` (e, p, from, to) gives for a bucket, nullopt for nothing. A template, so
// that the sample is inlined over the longest axis.
template <typename Sample>
std::vector<MapRun> runs(const IndexMap& e, const IndexMap& p, int first, int last, int bucket,
                         Sample sample) {
  std::vector<MapRun> found;
  std::optional<int> open;
  for (int from = first; from <= last; from += bucket) {
    const int to = std::min(last, from + bucket - 1);
    const std::optional<int> s = sample(e, p, from, to);
    if (s && open == s) {
      found.back().last = to;
    } else if (s) {
      found.push_back({.first = from, .last = to, .source = *s});
    }
    open = s;
  }
  return found;
}

}  // namespace

std::uint64_t AxisRuns::bytes() const {
  return sizeof(AxisRuns) + sizeof(MapRun) * (engine.size() + platform.size() + mismatches.size());
}

AxisRuns RunsOf(const IndexMap& engine, const IndexMap& platform) {
  AxisRuns a;
  const int n = static_cast<int>(std::min(engine.size(), platform.size()));
  for (int i = 0; i < n; ++i) {
    for (const int s : {engine[i], platform[i]}) {
      if (s == kNoSource) continue;
      if (a.empty()) {
        a.destFirst = i;
        a.sourceLow = a.sourceHigh = s;
      }
      a.destLast = i;
      a.sourceLow = std::min(a.sourceLow, s);
      a.sourceHigh = std::max(a.sourceHigh, s);
    }
  }
  if (a.empty()) return a;
  const auto fill = [&](int bucket) {
    a.bucket = bucket;
    a.engine = runs(engine, platform, a.destFirst, a.destLast, bucket, engineSample);
    a.platform = runs(engine, platform, a.destFirst, a.destLast, bucket, platformSample);
    a.mismatches = runs(engine, platform, a.destFirst, a.destLast, bucket, mismatchSample);
  };
  fill(1);
  const std::size_t most = std::max({a.engine.size(), a.platform.size(), a.mismatches.size()});
  if (most > static_cast<std::size_t>(kMaxRuns)) {
    const int span = a.destLast - a.destFirst + 1;
    fill((span + kMaxRuns - 1) / kMaxRuns);
  }
  return a;
}

ProbePlot PlotOf(const ProbeMaps& engine, const ProbeMaps& platform) {
  return {.columns = RunsOf(engine.columns, platform.columns),
          .rows = RunsOf(engine.rows, platform.rows)};
}

}  // namespace check
