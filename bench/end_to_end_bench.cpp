// 2048 x 2048 32 -> 32 copies of pictures whose rows lie end to end (16 MiB each way): ours
// with the stores it picks and with plain ones, beside memcpy of the 16 MiB and the same copy
// through pixman, cairo and Qt's painter where the benchmark is built with them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "gdi/bitmap_access.h"

#if defined(STRETCHBLT_HAVE_PIXMAN)
#include <pixman.h>
#endif
#if defined(STRETCHBLT_HAVE_CAIRO)
#include <cairo.h>
#endif
#if defined(STRETCHBLT_HAVE_QT)
#include <QImage>
#include <QPainter>
#endif

namespace {

constexpr int kPane = 2048;
constexpr std::int64_t kBytes = std::int64_t{kPane} * kPane * 4;
constexpr std::uint32_t kColour = 0x5A3C1F;

// Argument 0: the stores the copy picks (streaming: source and destination pass the last-level
// cache together); 1: plain stores, where the copy is one memcpy.
void BM_Copy32EndToEnd(benchmark::State& state) {
  gdi::CopyPaths paths;
  if (state.range(0) != 0) paths.streamingAbove = paths.blockStreamingAbove = ~std::size_t{0};
  const gdi::CopyPathsScope scope(paths);
  const bench::Surface src(gdi::Dib(kPane, kPane, 32, true));
  const bench::Surface dst(gdi::Dib(kPane, kPane, 32, true));
  for (auto _ : state) {
    BitBlt(dst.dc(), 0, 0, kPane, kPane, src.dc(), 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
  state.SetLabel(state.range(0) == 0 ? "ours" : "ours, plain stores");
}

void BM_Memcpy16MiB(benchmark::State& state) {
  bench::MemcpyLoop(state, static_cast<std::size_t>(kBytes));
}

#if defined(STRETCHBLT_HAVE_PIXMAN)
// pixman_image_composite32 with PIXMAN_OP_SRC between x8r8g8b8 images, argument 0, or
// pixman_blt, argument 1.
void BM_PixmanCopy32(benchmark::State& state) {
  std::vector<std::uint32_t> from(std::size_t{kPane} * kPane, kColour);
  std::vector<std::uint32_t> to(from.size());
  pixman_image_t* src =
      pixman_image_create_bits(PIXMAN_x8r8g8b8, kPane, kPane, from.data(), kPane * 4);
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_x8r8g8b8, kPane, kPane, to.data(), kPane * 4);
  for (auto _ : state) {
    if (state.range(0) == 0) {
      pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kPane, kPane);
    } else {
      pixman_blt(from.data(), to.data(), kPane, kPane, 32, 32, 0, 0, 0, 0, kPane, kPane);
    }
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  state.SetBytesProcessed(state.iterations() * kBytes);
  state.SetLabel(state.range(0) == 0 ? "pixman composite SRC" : "pixman_blt");
}
BENCHMARK(BM_PixmanCopy32)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
#endif

#if defined(STRETCHBLT_HAVE_CAIRO)
// cairo's copy: CAIRO_OPERATOR_SOURCE, the source surface painted at the origin, between RGB24
// image surfaces (whose rows of 2048 pixels lie end to end too).
void BM_CairoCopy32(benchmark::State& state) {
  cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPane, kPane);
  cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPane, kPane);
  cairo_surface_flush(src);
  auto* words = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(src));
  std::fill(words, words + std::size_t{kPane} * kPane, kColour);
  cairo_surface_mark_dirty(src);
  cairo_t* cr = cairo_create(dst);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  for (auto _ : state) {
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_paint(cr);
    cairo_surface_flush(dst);
    benchmark::ClobberMemory();
  }
  cairo_destroy(cr);
  cairo_surface_destroy(src);
  cairo_surface_destroy(dst);
  state.SetBytesProcessed(state.iterations() * kBytes);
  state.SetLabel("cairo SOURCE paint");
}
BENCHMARK(BM_CairoCopy32)->Unit(benchmark::kMicrosecond);
#endif

#if defined(STRETCHBLT_HAVE_QT)
// Qt's copy: QPainter::drawImage at the origin with CompositionMode_Source between RGB32
// images, a painter begun and ended for each copy as a program's paint does.
void BM_QtCopy32(benchmark::State& state) {
  QImage src(kPane, kPane, QImage::Format_RGB32);
  src.fill(kColour);
  QImage dst(kPane, kPane, QImage::Format_RGB32);
  dst.fill(0u);
  for (auto _ : state) {
    QPainter painter(&dst);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), src);
    painter.end();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
  state.SetLabel("Qt drawImage, CompositionMode_Source");
}
BENCHMARK(BM_QtCopy32)->Unit(benchmark::kMicrosecond);
#endif

BENCHMARK(BM_Memcpy16MiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Copy32EndToEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
