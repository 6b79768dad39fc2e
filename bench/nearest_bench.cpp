// Copies into an 8 and a 4 bpp colour table, 1024 x 1024 from a noisy picture, in pixels a
// second: each colour is searched for in the table's inverse colour map. Two tables: 256
// colours on one line (the grey ramp; every cell of the map keeps several candidates) and 256
// scattered ones. "first" copies with no map kept (each call makes its map, as the first call
// into a table does), "again" with the map the calls before made.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "gdi/bitmap_access.h"
#include "gdi/colour_maps.h"

namespace {

std::vector<RGBQUAD> lineTable(std::size_t size) {
  std::vector<RGBQUAD> table(size);
  for (std::size_t i = 0; i < size; ++i) {
    const auto v = static_cast<BYTE>(i * 255 / (size - 1));
    table[i] = {v, v, v, 0};
  }
  return table;
}

std::vector<RGBQUAD> scatteredTable(std::size_t size) {
  std::mt19937 random(7);
  std::vector<RGBQUAD> table(size);
  for (RGBQUAD& q : table) {
    q = {static_cast<BYTE>(random()), static_cast<BYTE>(random()), static_cast<BYTE>(random()), 0};
  }
  return table;
}

const char* const kTableNames[] = {"line", "scattered"};

// Arguments: source bits (24, 32), destination bits (8, 4), table (0 line, 1 scattered), map
// kept (0 first, 1 again).
void BM_Nearest(benchmark::State& state) {
  constexpr int kSize = 1024;
  const int srcBits = static_cast<int>(state.range(0));
  const int dstBits = static_cast<int>(state.range(1));
  const std::size_t colours = std::size_t{1} << dstBits;
  const bool line = state.range(2) == 0;
  const bool again = state.range(3) == 1;
  const bench::Surface src(gdi::Dib(kSize, kSize, srcBits, false));
  const bench::Surface dst(gdi::Dib(
      kSize, kSize,
      gdi::DibFormat::Indexed(dstBits, line ? lineTable(colours) : scatteredTable(colours)), true));
  const std::size_t limit = gdi::ColourMapLimit();
  if (!again) gdi::SetColourMapLimit(0);
  for (auto _ : state) {
    BitBlt(dst.dc(), 0, 0, kSize, kSize, src.dc(), 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  gdi::SetColourMapLimit(limit);
  state.SetItemsProcessed(state.iterations() * std::int64_t{kSize} * kSize);
  state.SetLabel(std::to_string(srcBits) + "->" + std::to_string(dstBits) + " " +
                 kTableNames[state.range(2)] + (again ? " again" : " first"));
}

BENCHMARK(BM_Nearest)
    ->ArgsProduct({{24, 32}, {8}, {0, 1}, {0, 1}})
    ->ArgsProduct({{24, 32}, {4}, {0}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
