#include "pixels/fill.h"

#include <algorithm>

#include "gdi/bitmap_access.h"
#include "kernels/fill_kernels.h"
#include "kernels/row_kernel.h"
#include "palette/table_search.h"
#include "pixels/pixel_writer.h"

namespace gdi {

namespace {

// The raw pixel a copy's writer makes of `colour`, found once a fill: a palette's table searched
// once, not once a pixel, with no writer to set up.
template <PixelFormat F>
[[gnu::always_inline]] inline std::uint32_t rawOf(const Dib& dib, std::uint32_t colour) {
  if constexpr (F == PixelFormat::kBgr24 || F == PixelFormat::kBgrx32) {
    return colour & 0xFFFFFF;
  } else if constexpr (IsIndexed(F)) {
    return SearchTable(dib.palette(), colour);
  } else {
    return PixelWriter::MaskedRaw(ChannelsOf(dib.format()), colour);
  }
}

// A pixel at a time: the reference the row kernels are tested against, and short runs.
template <PixelFormat F>
[[gnu::always_inline]] inline void fillPixels(Dib& dib, const RECT& area, std::uint32_t colour) {
  const std::uint32_t raw = rawOf<F>(dib, colour);
  for (LONG y = area.top; y < area.bottom; ++y) {
    std::uint8_t* row = dib.row(y);
    for (LONG x = area.left; x < area.right; ++x) WriteRaw<F>(row, x, raw);
  }
}

// Pixels a kernel call fills: a row, or every row where they lie end to end (the whole width,
// no padding), as one run from the lowest in memory whichever the row order.
struct Runs {
  std::int64_t pixels;
  bool joined;
};

Runs runsOf(const Dib& dib, const RECT& area) noexcept {
  const auto width = static_cast<std::size_t>(area.right - area.left);
  const bool joined = width * static_cast<std::size_t>(dib.bitCount()) == dib.stride() * 8;
  const auto pixels = width * (joined ? static_cast<std::size_t>(area.bottom - area.top) : 1);
  return {static_cast<std::int64_t>(pixels), joined};
}

// Runs shorter than this go a pixel at a time, as they did before there were kernels: a call
// and the kernels' choice would cost more than they save (the vector kernels hand runs this
// short to the portable ones).
constexpr std::int64_t kShortRun = 32;

// Kept out of line, so that the per-pixel loop of small fills stays inline in FillDib.
[[gnu::noinline]] void fillWithKernel(Dib& dib, const RECT& area, std::uint32_t colour,
                                      const Runs& runs, const CopyPaths& paths) {
  const PixelFormat format = FormatOf(dib);
  const std::uint32_t raw = VisitFormat(format, [&](auto f) { return rawOf<f()>(dib, colour); });
  const auto width = static_cast<std::size_t>(area.right - area.left);
  const auto rows = static_cast<std::size_t>(area.bottom - area.top);
  const std::size_t bytes = width * rows * static_cast<std::size_t>(dib.bitCount()) / 8;
  const FillChoice choice = FindFillKernel(format, paths.vectors, bytes > paths.streamingAbove);
  if (runs.joined) {
    choice.kernel(std::min(dib.row(area.top), dib.row(area.bottom - 1)), 0, width * rows, raw);
  } else {
    const auto first = static_cast<std::size_t>(area.left);
    for (LONG y = area.top; y < area.bottom; ++y) choice.kernel(dib.row(y), first, width, raw);
  }
  if (choice.streams) EndStreaming();
}

}  // namespace

void FillDib(Dib& dib, const RECT& rect, std::uint32_t colour) {
  const RECT area{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0),
                  std::min<LONG>(rect.right, dib.width()),
                  std::min<LONG>(rect.bottom, dib.height())};
  if (area.left >= area.right || area.top >= area.bottom) return;
  // Fewer pixels in all than a short run: no kernel, and nothing to work out for one.
  if (std::int64_t{area.right - area.left} * (area.bottom - area.top) >= kShortRun) {
    const Runs runs = runsOf(dib, area);
    const CopyPaths paths = GetCopyPaths();
    if (runs.pixels >= kShortRun && paths.fastPaths) {
      return fillWithKernel(dib, area, colour, runs, paths);
    }
  }
  VisitFormat(FormatOf(dib), [&](auto f) { fillPixels<f()>(dib, area, colour); });
}

}  // namespace gdi
