// The checker's classifier on an engine's copy that is one pixel off, the case every transform
// engine's mirrors give: on a picture smaller than its pane (white around it, as the stored
// one), on a photograph that fills the pane, and on a flat picture, the slowest (every near
// move fits until two do). Against memcpy of the pane's pixels in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "check/engines/engine_classify.h"

namespace {

using check::ColourPicture;

enum class Kind { Stored, Photograph, Flat };

// The platform's copy: noise in a (w - 2) x (h - 15) block at the pane's right, white around it
// (Stored), noise over the whole pane (Photograph), or one colour (Flat).
ColourPicture expected(Kind kind, int w, int h) {
  ColourPicture p{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, check::kWhite)};
  std::uint32_t noise = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      noise = noise * 1103515245u + 12345u;
      const bool inside = kind != Kind::Stored || (x >= 2 && y < h - 15);
      const std::uint32_t colour = kind == Kind::Flat ? 0x336699 : (noise >> 8) & 0xFFFFFF;
      if (inside) p.pixels[static_cast<std::size_t>(y) * w + x] = colour;
    }
  }
  return p;
}

// The same one pixel too far left (and, but for Stored, too high), the strip white.
ColourPicture shifted(const ColourPicture& e, Kind kind) {
  const int dy = kind == Kind::Stored ? 0 : -1;
  ColourPicture p{e.width, e.height, std::vector<std::uint32_t>(e.pixels.size(), check::kWhite)};
  for (int y = 0; y < e.height; ++y) {
    for (int x = 0; x < e.width; ++x) {
      const int sx = x + 1;
      const int sy = y - dy;
      if (sx < e.width && sy < e.height)
        p.pixels[static_cast<std::size_t>(y) * e.width + x] = e.at(sx, sy);
    }
  }
  return p;
}

void Classify(benchmark::State& state, Kind kind) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  const ColourPicture e = expected(kind, w, h);
  const ColourPicture r = shifted(e, kind);
  const check::ColourSet colours(e);
  for (auto _ : state) {
    benchmark::DoNotOptimize(check::Classify(r, e, {}, colours));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(w) * h);
}

void Memcpy(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * state.range(1) * 4;
  std::vector<std::uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(bytes / 4));
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({273, 57})->Args({2048, 2048})->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(Classify, stored, Kind::Stored)->Apply(Sizes);
BENCHMARK_CAPTURE(Classify, photograph, Kind::Photograph)->Apply(Sizes);
BENCHMARK_CAPTURE(Classify, flat, Kind::Flat)->Apply(Sizes);
BENCHMARK(Memcpy)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
