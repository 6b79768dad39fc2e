// Solid fills (FillRect) at every depth beside memset of the same bytes, at 2048 x 2048 and
// 1 x 1, and at 24 bpp 4096 x 4096.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "gdi/bitmap_access.h"

namespace {

constexpr int kPane = 2048;

struct FillFormat {
  const char* name;
  int bitCount;
};
constexpr FillFormat kFillFormats[] = {{"32 bpp", 32}, {"24 bpp", 24}, {"16 bpp 5-5-5", 16},
                                       {"8 bpp", 8},   {"4 bpp", 4},   {"1 bpp", 1}};

gdi::DibFormat formatOf(int bitCount) {
  if (bitCount > 8) return gdi::DibFormat::Rgb(bitCount);
  std::vector<RGBQUAD> table(std::size_t{1} << bitCount);
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = {static_cast<BYTE>(i * 7), static_cast<BYTE>(i * 13), static_cast<BYTE>(i), 0};
  }
  return gdi::DibFormat::Indexed(bitCount, table);
}

// Arguments: format (kFillFormats), side. A colour whose pixel bytes differ at every depth (a
// pixel of one repeated byte is memset's).
void BM_FillRect(benchmark::State& state) {
  const FillFormat& f = kFillFormats[state.range(0)];
  const auto side = static_cast<int>(state.range(1));
  const bench::Surface pane(gdi::Dib(side, side, formatOf(f.bitCount), true));
  const HBRUSH brush = CreateSolidBrush(RGB(200, 30, 90));
  const RECT all{0, 0, side, side};
  for (auto _ : state) {
    FillRect(pane.dc(), &all, brush);
    benchmark::ClobberMemory();
  }
  DeleteObject(brush);
  state.SetBytesProcessed(state.iterations() * std::int64_t{side} * side * f.bitCount / 8);
  state.SetLabel(std::string(f.name) + " " + std::to_string(side) + " x " + std::to_string(side));
}

// The yardstick: memset of a fill's bytes. Arguments: bytes a pixel, side.
void BM_MemsetPane(benchmark::State& state) {
  const auto side = static_cast<std::size_t>(state.range(1));
  const std::size_t bytes = side * side * static_cast<std::size_t>(state.range(0));
  const std::unique_ptr<std::uint8_t[]> to(new std::uint8_t[bytes]());
  for (auto _ : state) {
    std::memset(to.get(), 0x5A, bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

BENCHMARK(BM_MemsetPane)->ArgsProduct({{4, 3, 2, 1}, {kPane}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillRect)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {kPane}})->Unit(benchmark::kMicrosecond);
// 48 MiB, past the last-level cache and the copies' threshold for streaming stores.
BENCHMARK(BM_MemsetPane)->Args({3, 2 * kPane})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillRect)->Args({1, 2 * kPane})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillRect)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1}});

}  // namespace
