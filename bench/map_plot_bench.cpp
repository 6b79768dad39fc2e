// The report's plot of a row the probe diagnosed (its maps in runs, check/probe/map_runs, and
// the two SVG plots, check/report/map_plot) beside what the probe does for that row already:
// the engine's result read into index maps (ReadMaps), the peer. Items are the result's pixels.
// The copy: the probe mirrored left to right one column off, as pixman's is, at the window's
// pane and at 4095 columns (the probe's longest axis, where the runs are sampled down).
#include <benchmark/benchmark.h>

#include "check/probe/index_maps.h"
#include "check/probe/map_runs.h"
#include "check/probe/probe_picture.h"
#include "check/report/map_plot.h"

namespace {

struct Row {
  check::ColourPicture result;
  check::ProbeMaps platform;
};

// The engine's result and the platform's maps of a w x h mirror.
Row mirrorRow(int w, int h) {
  Row row;
  row.result = {.width = w, .height = h, .pixels = {}};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      row.result.pixels.push_back(x == 0 ? check::kWhite : check::ProbeColour(w - x, y));
    }
  }
  for (int x = 0; x < w; ++x) row.platform.columns.push_back(w - 1 - x);
  for (int y = 0; y < h; ++y) row.platform.rows.push_back(y);
  return row;
}

void setItems(benchmark::State& state, const Row& row) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(row.result.pixels.size()));
}

void BM_ReadMaps(benchmark::State& state) {
  const Row row = mirrorRow(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    const check::ProbeMaps maps = check::ReadMaps(row.result, row.result.width, row.result.height);
    benchmark::DoNotOptimize(maps.columns.data());
  }
  setItems(state, row);
}

// The runs and both plots of the same row, from its maps read once.
void BM_PlotOfRow(benchmark::State& state) {
  const Row row = mirrorRow(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const check::ProbeMaps engine = check::ReadMaps(row.result, row.result.width, row.result.height);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const check::ProbePlot plot = check::PlotOf(engine, row.platform);
    const std::string html = check::MapPlotsFigure(plot, "pixman Image4");
    bytes = html.size();
    benchmark::DoNotOptimize(html.data());
  }
  state.counters["html_bytes"] = static_cast<double>(bytes);
  setItems(state, row);
}

BENCHMARK(BM_ReadMaps)->Args({273, 57})->Args({4095, 16});
BENCHMARK(BM_PlotOfRow)->Args({273, 57})->Args({4095, 16});

}  // namespace
