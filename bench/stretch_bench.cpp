// Stretching a 1024 x 1024 24-bit picture into 32 bits at 2x, 0.5x, 1.37x and 0.73x in each
// stretch mode, beside pixman's nearest-pixel scaling of the same picture (when built with
// pixman) and memcpy of each destination; and the same 32 -> 32 copy from a bitmap made first
// and one made after many other heap blocks.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "gdi/bitmap_access.h"

#if defined(STRETCHBLT_HAVE_PIXMAN)
#include <pixman.h>
#endif

namespace {

constexpr int kSource = 1024;
constexpr int kScales[] = {200, 50, 137, 73};  // percent
const char* const kModeNames[] = {"", "BLACKONWHITE", "WHITEONBLACK", "COLORONCOLOR", "HALFTONE"};

int Scaled(std::int64_t scale) {
  return static_cast<int>(kSource * scale / 100);
}

using Dc = bench::Surface;

// Arguments: scale in percent, stretch mode.
void BM_Stretch24To32(benchmark::State& state) {
  const int size = Scaled(state.range(0));
  const int mode = static_cast<int>(state.range(1));
  const Dc src(gdi::Dib(kSource, kSource, 24, false));
  const Dc dst(gdi::Dib(size, size, 32, true));
  SetStretchBltMode(dst.dc(), mode);
  for (auto _ : state) {
    StretchBlt(dst.dc(), 0, 0, size, size, src.dc(), 0, 0, kSource, kSource, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{size} * size);
  state.SetLabel(std::to_string(kSource) + " -> " + std::to_string(size) + " " + kModeNames[mode]);
}

// memcpy of a destination of the same size: the yardstick.
void BM_MemcpyDestination(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(Scaled(state.range(0)));
  bench::MemcpyLoop(state, size * size * 4);
  state.SetLabel(std::to_string(size) + " x " + std::to_string(size) + " x 4 bytes");
}

#if defined(STRETCHBLT_HAVE_PIXMAN)
// pixman's routes to the same nearest-pixel result, so that its best one stands beside ours:
// 0, r8g8b8 scaled straight into x8r8g8b8; 1, r8g8b8 converted to x8r8g8b8 unscaled, then the
// 8888 nearest scaling (its fast path); 2, that scaling alone, from a picture already in 32
// bits (less work than ours: a floor under pixman's time, not the same job).
const char* const kPixmanRoutes[] = {"24 scaled", "24 -> 32, then scaled", "32 scaled only"};

struct PixmanImage {
  PixmanImage(pixman_format_code_t format, int side, int stride)
      : bits(static_cast<std::size_t>(stride) * side / 4, 0x5A3C1F),
        image(pixman_image_create_bits(format, side, side, bits.data(), stride)) {}
  ~PixmanImage() { pixman_image_unref(image); }
  PixmanImage(const PixmanImage&) = delete;
  PixmanImage& operator=(const PixmanImage&) = delete;
  std::vector<std::uint32_t> bits;
  pixman_image_t* image;
};

void setNearestScale(pixman_image_t* image, int size) {
  pixman_transform_t transform;
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(double(kSource) / size),
                              pixman_double_to_fixed(double(kSource) / size));
  pixman_image_set_transform(image, &transform);
  pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
}

// Arguments: scale in percent, route.
void BM_PixmanNearest(benchmark::State& state) {
  const int size = Scaled(state.range(0));
  const auto route = static_cast<int>(state.range(1));
  const PixmanImage src24(PIXMAN_r8g8b8, kSource, (kSource * 3 + 3) / 4 * 4);
  const PixmanImage src32(PIXMAN_x8r8g8b8, kSource, kSource * 4);
  const PixmanImage dst(PIXMAN_x8r8g8b8, size, size * 4);
  pixman_image_t* scaled = route == 0 ? src24.image : src32.image;
  setNearestScale(scaled, size);
  for (auto _ : state) {
    if (route == 1) {
      pixman_image_composite32(PIXMAN_OP_SRC, src24.image, nullptr, src32.image, 0, 0, 0, 0, 0, 0,
                               kSource, kSource);
    }
    pixman_image_composite32(PIXMAN_OP_SRC, scaled, nullptr, dst.image, 0, 0, 0, 0, 0, 0, size,
                             size);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{size} * size);
  state.SetLabel(std::to_string(kSource) + " -> " + std::to_string(size) + " pixman nearest, " +
                 kPixmanRoutes[route]);
}
#endif

void scaleArgs(benchmark::internal::Benchmark* b) {
  for (const int scale : kScales) b->Args({scale});
}

void pixmanArgs(benchmark::internal::Benchmark* b) {
  for (const int scale : kScales) {
    for (int route = 0; route < 3; ++route) b->Args({scale, route});
  }
}

void scaleModeArgs(benchmark::internal::Benchmark* b) {
  for (const int scale : kScales) {
    for (int mode = BLACKONWHITE; mode <= HALFTONE; ++mode) b->Args({scale, mode});
  }
}

// A 1024 x 1024 32 -> 32 copy between bitmaps made first (argument 0) or after many small heap
// blocks (1): page-aligned bits make the two the same.
void BM_CopyAfterHeapUse(benchmark::State& state) {
  std::vector<std::unique_ptr<std::uint8_t[]>> clutter;
  if (state.range(0) != 0) {
    for (int i = 0; i < 1000; ++i) clutter.emplace_back(new std::uint8_t[24 + i % 40]);
  }
  const Dc src(gdi::Dib(1024, 1024, 32, false));
  const Dc dst(gdi::Dib(1024, 1024, 32, false));
  for (auto _ : state) {
    BitBlt(dst.dc(), 0, 0, 1024, 1024, src.dc(), 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1024 * 1024);
  state.SetLabel(state.range(0) != 0 ? "made after 1000 heap blocks" : "made first");
}

// An 8192 x 8192 24-bit picture mirrored left to right into 32 bits: 256 MiB written, past the
// last-level cache. Argument 1: with streaming stores (the default), 0: without.
void BM_HugeMirror(benchmark::State& state) {
  constexpr int kHuge = 8192;
  gdi::CopyPaths paths;
  if (state.range(0) == 0) paths.streamingAbove = ~std::size_t{0};
  const gdi::CopyPathsScope scope(paths);
  const Dc src(gdi::Dib(kHuge, kHuge, 24, false));
  const Dc dst(gdi::Dib(kHuge, kHuge, 32, true));
  for (auto _ : state) {
    StretchBlt(dst.dc(), 0, 0, kHuge, kHuge, src.dc(), kHuge, 0, -kHuge, kHuge, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t{kHuge} * kHuge * 4);
  state.SetLabel(state.range(0) != 0 ? "streaming stores" : "ordinary stores");
}

void BM_Memcpy256MiB(benchmark::State& state) {
  bench::MemcpyLoop(state, std::size_t{256} << 20);
}

BENCHMARK(BM_MemcpyDestination)->Apply(scaleArgs);
BENCHMARK(BM_Stretch24To32)->Apply(scaleModeArgs);
#if defined(STRETCHBLT_HAVE_PIXMAN)
BENCHMARK(BM_PixmanNearest)->Apply(pixmanArgs);
#endif
BENCHMARK(BM_CopyAfterHeapUse)->Arg(0)->Arg(1);
BENCHMARK(BM_Memcpy256MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeMirror)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
