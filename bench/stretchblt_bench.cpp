// StretchBlt throughput: the program's four calls (against memcpy of a pane and of the
// picture's size, which is what a call writes), small copies for the fixed cost of a call and
// of a row, and 4096 x 4096 24-bit pictures copied into 32 bits straight and mirrored, beside a
// memcpy of the same 64 MiB destination. Each copy runs on the generic path, the portable row
// loops and the SIMD row loops (second argument 0, 1, 2). Then 1024 x 1024 copies between other
// formats, straight, on the generic path and the default one (only 8 to 8 bits between equal
// tables has row loops there).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "gdi/bitmap_access.h"

namespace {

using bench::Surface;

void selectPath(std::int64_t path) {
  gdi::SetCopyPaths({.fastPaths = path != 0, .vectors = path == 2});
}

const char* const kPathNames[] = {"generic", "portable", "simd"};
const char* const kCopyNames[] = {"straight", "mirror_y", "mirror_x", "mirror_xy"};

// The source rectangle of each copy of a w x h picture into w x h, as the program's buttons pass
// it: straight, top to bottom, left to right, both.
struct SourceRect {
  int x, y, w, h;
};
SourceRect sourceFor(std::int64_t copy, int w, int h) {
  const bool flipX = copy == 2 || copy == 3;
  const bool flipY = copy == 1 || copy == 3;
  return {flipX ? w : 0, flipY ? h : 0, flipX ? -w : w, flipY ? -h : h};
}

void runCopies(benchmark::State& state, int srcWidth, int srcHeight, int width, int height) {
  const std::int64_t copy = state.range(0);
  selectPath(state.range(1));
  const Surface src(gdi::Dib(srcWidth, srcHeight, 24, false));
  const Surface dst(gdi::Dib(width, height, 32, true));
  const SourceRect r = sourceFor(copy, width, height);
  for (auto _ : state) {
    StretchBlt(dst.dc(), 0, 0, width, height, src.dc(), r.x, r.y, r.w, r.h, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t{width} * height * 4);
  state.SetLabel(std::string(kCopyNames[copy]) + " " + kPathNames[state.range(1)]);
  selectPath(2);
}

// The program's calls: a 271 x 42 picture (bottom-up, as read from its file) into 273 x 57
// panes (top-down, the display's format); the uncovered strips stay as they are.
void BM_ProgramCall(benchmark::State& state) {
  runCopies(state, 271, 42, 273, 57);
}

// Small copies, 24 -> 32 straight, for the fixed cost of a call and of a row: arguments width
// and height.
void BM_SmallCopy(benchmark::State& state) {
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  const Surface src(gdi::Dib(width, height, 24, false));
  const Surface dst(gdi::Dib(width, height, 32, true));
  for (auto _ : state) {
    BitBlt(dst.dc(), 0, 0, width, height, src.dc(), 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{width} * height);
}

constexpr int kLarge = 4096;

void BM_Large24To32(benchmark::State& state) {
  runCopies(state, kLarge, kLarge, kLarge, kLarge);
}

// The yardstick: copying the 64 MiB destination itself.
void BM_Memcpy64MiB(benchmark::State& state) {
  bench::MemcpyLoop(state, std::size_t{kLarge} * kLarge * 4);
}

std::vector<RGBQUAD> table256() {
  std::vector<RGBQUAD> table(256);
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = {static_cast<BYTE>(i * 7), static_cast<BYTE>(i * 13), static_cast<BYTE>(i), 0};
  }
  return table;
}

std::vector<RGBQUAD> table16() {
  std::vector<RGBQUAD> table = table256();
  table.resize(16);
  return table;
}

struct FormatPair {
  const char* name;
  gdi::DibFormat from;
  gdi::DibFormat to;
};

const std::vector<FormatPair>& formatPairs() {
  static const std::vector<FormatPair> pairs = {
      {"8->8 equal tables", gdi::DibFormat::Indexed(8, table256()),
       gdi::DibFormat::Indexed(8, table256())},
      {"8->32", gdi::DibFormat::Indexed(8, table256()), gdi::DibFormat::Rgb(32)},
      {"1->32", gdi::DibFormat::Indexed(1, {{0, 0, 0, 0}, {255, 255, 255, 0}}),
       gdi::DibFormat::Rgb(32)},
      {"565->32", gdi::DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F), gdi::DibFormat::Rgb(32)},
      {"4->32", gdi::DibFormat::Indexed(4, table16()), gdi::DibFormat::Rgb(32)},
      {"555->32", gdi::DibFormat::Rgb(16), gdi::DibFormat::Rgb(32)},
      {"32 bitfields 10-10-10->32",
       gdi::DibFormat::Bitfields(32, 0x3FF00000, 0x000FFC00, 0x000003FF), gdi::DibFormat::Rgb(32)},
      {"24->32", gdi::DibFormat::Rgb(24), gdi::DibFormat::Rgb(32)},
      {"32->32", gdi::DibFormat::Rgb(32), gdi::DibFormat::Rgb(32)},
      {"32->24", gdi::DibFormat::Rgb(32), gdi::DibFormat::Rgb(24)},
      {"32->565", gdi::DibFormat::Rgb(32), gdi::DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F)},
      {"24->8 nearest", gdi::DibFormat::Rgb(24), gdi::DibFormat::Indexed(8, table256())},
  };
  return pairs;
}

void BM_Formats(benchmark::State& state) {
  constexpr int kSize = 1024;
  const FormatPair& pair = formatPairs()[static_cast<std::size_t>(state.range(0))];
  selectPath(state.range(1));
  const Surface src(gdi::Dib(kSize, kSize, pair.from, false));
  const Surface dst(gdi::Dib(kSize, kSize, pair.to, true));
  for (auto _ : state) {
    BitBlt(dst.dc(), 0, 0, kSize, kSize, src.dc(), 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{kSize} * kSize);
  state.SetLabel(std::string(pair.name) + " " + kPathNames[state.range(1)]);
  selectPath(2);
}

BENCHMARK(BM_ProgramCall)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}});
BENCHMARK(BM_Memcpy64MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Large24To32)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy64MiB)->Unit(benchmark::kMillisecond);
// The yardstick of the 1024 x 1024 copies into 32 bits: their 4 MiB destination.
void BM_Memcpy4MiB(benchmark::State& state) {
  bench::MemcpyLoop(state, std::size_t{1024} * 1024 * 4);
}

// The yardsticks of the program's calls: one pane's 273 x 57 x 4 bytes, and the 271 x 42 x 4
// that a call writes (the picture's size).
void BM_MemcpyPane(benchmark::State& state) {
  bench::MemcpyLoop(state, std::size_t{273} * 57 * 4);
}
void BM_MemcpyPicture(benchmark::State& state) {
  bench::MemcpyLoop(state, std::size_t{271} * 42 * 4);
}

BENCHMARK(BM_MemcpyPane);
BENCHMARK(BM_MemcpyPicture);
BENCHMARK(BM_SmallCopy)->Args({1, 1})->Args({8, 8})->Args({64, 8})->Args({8, 64});
BENCHMARK(BM_Memcpy4MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Formats)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
