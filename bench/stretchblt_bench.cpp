// StretchBlt throughput: the program's four calls, and 4096 x 4096 24-bit pictures copied into
// 32 bits straight and mirrored, beside a memcpy of the same 64 MiB destination. Each copy runs
// on the generic path, the portable row loops and the SIMD row loops (second argument 0, 1, 2).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gdi/bitmap_access.h"

namespace {

// A memory DC with a bitmap of its own selected; frees both.
class Surface {
 public:
  explicit Surface(gdi::Dib dib)
      : dc_(CreateCompatibleDC(nullptr)),
        bitmap_(gdi::CreateBitmapFromDib(std::move(dib))),
        previous_(SelectObject(dc_, bitmap_)) {
    std::uint8_t value = 0;
    for (std::uint8_t& byte : gdi::DibOf(bitmap_)->bits()) byte = value += 37;
  }
  ~Surface() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  HDC dc() const noexcept { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_;
};

void SelectPath(std::int64_t path) {
  gdi::SetFastPathsEnabled(path != 0);
  gdi::SetSimdEnabled(path == 2);
}

const char* const kPathNames[] = {"generic", "portable", "simd"};
const char* const kCopyNames[] = {"straight", "mirror_y", "mirror_x", "mirror_xy"};

// The source rectangle of each copy of a w x h picture into w x h, as the program's buttons pass
// it: straight, top to bottom, left to right, both.
struct SourceRect {
  int x, y, w, h;
};
SourceRect SourceFor(std::int64_t copy, int w, int h) {
  const bool flipX = copy == 2 || copy == 3;
  const bool flipY = copy == 1 || copy == 3;
  return {flipX ? w : 0, flipY ? h : 0, flipX ? -w : w, flipY ? -h : h};
}

void RunCopies(benchmark::State& state, int srcWidth, int srcHeight, int width, int height) {
  const std::int64_t copy = state.range(0);
  SelectPath(state.range(1));
  const Surface src(gdi::Dib(srcWidth, srcHeight, 24, false));
  const Surface dst(gdi::Dib(width, height, 32, true));
  const SourceRect r = SourceFor(copy, width, height);
  for (auto _ : state) {
    StretchBlt(dst.dc(), 0, 0, width, height, src.dc(), r.x, r.y, r.w, r.h, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t{width} * height * 4);
  state.SetLabel(std::string(kCopyNames[copy]) + " " + kPathNames[state.range(1)]);
  SelectPath(2);
}

// 271 x 42 picture, 273 x 57 panes: the uncovered strips stay as they are.
void BM_ProgramCall(benchmark::State& state) {
  RunCopies(state, 271, 42, 273, 57);
}

constexpr int kLarge = 4096;

void BM_Large24To32(benchmark::State& state) {
  RunCopies(state, kLarge, kLarge, kLarge, kLarge);
}

// The yardstick: copying the 64 MiB destination itself.
void BM_Memcpy64MiB(benchmark::State& state) {
  const std::size_t bytes = std::size_t{kLarge} * kLarge * 4;
  const std::vector<std::uint8_t> from(bytes, 1);
  std::vector<std::uint8_t> to(bytes, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

BENCHMARK(BM_ProgramCall)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}});
BENCHMARK(BM_Memcpy64MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Large24To32)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy64MiB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
