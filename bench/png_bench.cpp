// The checker's PNG files of its usual pictures: a 273 x 57 pane, white but for a small picture
// in its corner, and a 507 x 384 window of such panes on grey. The checker's encoder (one filter,
// run-length matching) beside libpng's defaults (every filter tried on each row, zlib level 6)
// as a peer, and memcpy of the same RGB bytes.
#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "check/picture/png_file.h"

namespace {

struct Picture {
  int width;
  int height;
  std::vector<std::uint8_t> rgb;
};

// `width` x `height` of `background`, with a 40 x 24 block of noise at each of `corners`.
Picture picture(int width, int height, std::uint8_t background,
                const std::vector<std::pair<int, int>>& corners) {
  Picture p{width, height, std::vector<std::uint8_t>(std::size_t{3} * width * height, background)};
  std::uint32_t noise = 12345;
  for (const auto& [left, top] : corners) {
    for (int y = top; y < top + 24; ++y) {
      for (int x = left * 3; x < (left + 40) * 3; ++x) {
        noise = noise * 1103515245 + 12345;
        p.rgb[static_cast<std::size_t>(y) * width * 3 + x] = static_cast<std::uint8_t>(noise >> 16);
      }
    }
  }
  return p;
}

const Picture& pane() {
  static const Picture p = picture(273, 57, 0xFF, {{0, 0}});
  return p;
}

const Picture& window() {
  static const Picture p =
      picture(507, 384, 0xF0, {{8, 8}, {8, 80}, {290, 80}, {8, 160}, {290, 160}});
  return p;
}

check::RgbRows rowsOf(const Picture& p) {
  const std::size_t stride = std::size_t{3} * p.width;
  return {p.width, p.height, [&p, stride](int y, std::span<std::uint8_t> rgb) {
            std::memcpy(rgb.data(), p.rgb.data() + y * stride, stride);
          }};
}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// libpng as its users call it by default, into memory.
bool encodeWithDefaults(const Picture& p, std::vector<std::uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  bool done = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, p.width, p.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < p.height; ++y) {
      png_write_row(png, p.rgb.data() + static_cast<std::size_t>(y) * p.width * 3);
    }
    png_write_end(png, nullptr);
    done = true;
  }
  png_destroy_write_struct(&png, &info);
  return done;
}

void report(benchmark::State& state, const Picture& p, std::size_t fileBytes) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(p.rgb.size()));
  state.counters["file_bytes"] = static_cast<double>(fileBytes);
}

void BM_PngChecker(benchmark::State& state, const Picture& (*which)()) {
  const Picture& p = which();
  std::size_t size = 0;
  for (auto _ : state) {
    const std::vector<std::uint8_t> file = check::EncodePng(rowsOf(p));
    size = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  report(state, p, size);
}

void BM_PngLibpngDefaults(benchmark::State& state, const Picture& (*which)()) {
  const Picture& p = which();
  std::vector<std::uint8_t> file;
  for (auto _ : state) {
    file.clear();
    if (!encodeWithDefaults(p, file)) state.SkipWithError("libpng refused the picture");
    benchmark::DoNotOptimize(file.data());
  }
  report(state, p, file.size());
}

void BM_PngMemcpy(benchmark::State& state, const Picture& (*which)()) {
  bench::MemcpyLoop(state, which().rgb.size());
}

BENCHMARK_CAPTURE(BM_PngChecker, pane, pane);
BENCHMARK_CAPTURE(BM_PngLibpngDefaults, pane, pane);
BENCHMARK_CAPTURE(BM_PngMemcpy, pane, pane);
BENCHMARK_CAPTURE(BM_PngChecker, window, window);
BENCHMARK_CAPTURE(BM_PngLibpngDefaults, window, window);
BENCHMARK_CAPTURE(BM_PngMemcpy, window, window);

}  // namespace
