// StretchBlt and BitBlt with SRCCOPY: the main loop clips each axis, then hands the copy to a
// row kernel (1:1 on x, nothing combined), to the stretching row loops, or to the generic
// per-pixel path that both are tested against.
#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <optional>

#include "copy/stretch_job.h"
#include "gdi/bitmap_access.h"
#include "handles/handle_table.h"
#include "kernels/row_kernel.h"
#include "palette/colour_map_cache.h"
#include "pixels/pixel_format.h"

namespace gdi {

namespace {

// Lowest and highest coordinate a clipped axis touches on either side.
struct Extent {
  std::int64_t low;
  std::int64_t high;
};

Extent extentOf(std::int64_t a, std::int64_t b) noexcept {
  return {std::min(a, b), std::max(a, b)};
}

Extent destExtent(const Axis& a) noexcept {
  return extentOf(DestCoordinate(a.map, a.range.begin), DestCoordinate(a.map, a.range.end - 1));
}

// Every source pixel the clipped axis reads, whole groups included.
Extent sourceExtent(const Axis& a) noexcept {
  const PositionRange first = SourceGroup(a.map, a.range.begin, false);
  const PositionRange last = SourceGroup(a.map, a.range.end - 1, false);
  const Extent low = extentOf(SourceAt(a.map, first.first), SourceAt(a.map, first.end - 1));
  const Extent high = extentOf(SourceAt(a.map, last.first), SourceAt(a.map, last.end - 1));
  return {std::min(low.low, high.low), std::max(low.high, high.high)};
}

bool intersect(Extent a, Extent b) noexcept {
  return a.low <= b.high && b.low <= a.high;
}

// Source bytes that a copy repeated reads from a core's own caches, near enough: the
// second-level cache of the machines we measure on. Read from the last-level cache, a source
// whose rows step against the way each row reads loses the prefetch too (1024 x 1024 copies in
// opposite row orders: some 10% slower).
constexpr std::size_t kCached = std::size_t{1} << 20;

// Equal counts on x: each row is one run of pixels on either side, from their lowest column. A
// destination row whose source row is that of the row before copies that row's bytes.
void copyWithKernel(const KernelChoice& choice, const CopyJob& job, InverseColourMap* map) {
  const int srcBits = job.src.bitCount();
  const std::int64_t srcLow = sourceExtent(job.x).low * srcBits;
  const std::int64_t dstOffset = destExtent(job.x).low * BytesPerPixel(FormatOf(job.dst));
  const auto count = static_cast<std::size_t>(job.x.range.end - job.x.range.begin);
  const std::size_t bytes = count * static_cast<std::size_t>(BytesPerPixel(FormatOf(job.dst)));
  KernelContext context;
  context.srcPhase = static_cast<unsigned>(srcLow % 8 / srcBits);
  if (choice.usesLut) BuildLut(job.src, context);
  context.map = map;
  const auto sourceRow = [&](std::int64_t j) {
    return job.src.uncheckedRow(static_cast<int>(SourceCoordinate(job.y.map, j)));
  };
  const auto destRow = [&](std::int64_t j) {
    return job.dst.uncheckedRow(static_cast<int>(DestCoordinate(job.y.map, j)));
  };
  // A source larger than the caches is read in one direction through memory, the way each row
  // reads it: the hardware's prefetch follows one long stream, but loses it at every row when
  // the rows step through memory against the way each row is read. Smaller ones go in the
  // destination's order, whose stores then run ahead in memory.
  const std::int64_t rows = job.y.range.end - job.y.range.begin;
  const bool ascending = sourceRow(job.y.range.begin) <= sourceRow(job.y.range.end - 1);
  const bool forward = job.x.map.srcStep == job.x.map.dstStep;
  const bool large =
      static_cast<std::size_t>(rows) * (count * static_cast<std::size_t>(srcBits) / 8) > kCached;
  const bool upwards = !large || ascending == forward;
  const std::int64_t firstRow = upwards ? job.y.range.begin : job.y.range.end - 1;
  const std::int64_t step = upwards ? 1 : -1;
  if (job.y.map.srcCount == job.y.map.dstCount) {
    // One for one on y too, as most calls are: both sides' rows lie a fixed distance apart, so
    // each row costs the kernel's call alone.
    const std::uint8_t* s = sourceRow(firstRow) + srcLow / 8;
    std::uint8_t* d = destRow(firstRow) + dstOffset;
    const std::ptrdiff_t srcStride =
        rows == 1 ? 0 : sourceRow(firstRow + step) - sourceRow(firstRow);
    const std::ptrdiff_t dstStride = rows == 1 ? 0 : destRow(firstRow + step) - destRow(firstRow);
    const auto srcBytes =
        static_cast<std::ptrdiff_t>(count * static_cast<std::size_t>(srcBits) / 8);
    const auto dstBytes = static_cast<std::ptrdiff_t>(bytes);
    if (choice.joinsRows && ((srcStride == srcBytes && dstStride == dstBytes) ||
                             (srcStride == -srcBytes && dstStride == -dstBytes))) {
      const std::int64_t lowest = srcStride < 0 ? rows - 1 : 0;  // in memory
      choice.kernel(s + lowest * srcStride, d + lowest * dstStride,
                    count * static_cast<std::size_t>(rows), context);
    } else {
      for (std::int64_t n = 0; n < rows; ++n) {
        choice.kernel(s + n * srcStride, d + n * dstStride, count, context);
      }
    }
  } else {
    const std::uint8_t* previousSource = nullptr;
    const std::uint8_t* previousRow = nullptr;
    for (std::int64_t n = 0; n < rows; ++n) {
      const std::int64_t j = firstRow + step * n;
      const std::uint8_t* s = sourceRow(j);
      std::uint8_t* d = destRow(j);
      if (s == previousSource) {
        std::memcpy(d + dstOffset, previousRow + dstOffset, bytes);
      } else {
        choice.kernel(s + srcLow / 8, d + dstOffset, count, context);
      }
      previousSource = s;
      previousRow = d;
    }
  }
  if (choice.streams) EndStreaming();
}

// A kernel between two bitmaps of one format copies raw values, so it serves only when their
// pixels mean the same (for palettes: equal tables). Kernels take every destination row from one
// source row, so they serve where nothing combines.
KernelChoice kernelFor(const CopyJob& job) noexcept {
  if (job.x.map.srcCount != job.x.map.dstCount || job.combine != Combine::kNone) return {};
  const PixelFormat from = FormatOf(job.src);
  const PixelFormat to = FormatOf(job.dst);
  if (from == to && !SameEncoding(job.src, job.dst)) return {};
  const Direction direction =
      job.x.map.srcStep == job.x.map.dstStep ? Direction::kForward : Direction::kReversed;
  const std::size_t written = static_cast<std::size_t>(job.x.range.end - job.x.range.begin) *
                              static_cast<std::size_t>(job.y.range.end - job.y.range.begin) *
                              static_cast<std::size_t>(BytesPerPixel(to));
  const CopyPaths paths = GetCopyPaths();
  return FindRowKernel(from, to, direction, paths.vectors, written > paths.streamingAbove);
}

std::optional<Axis> clippedAxis(const AxisCall& call, bool mirrored, int dstSize, int srcSize) {
  const AxisMap map = MapAxis(call, mirrored);
  const IndexRange range = ClipAxis(map, dstSize, srcSize);
  if (range.empty()) return std::nullopt;
  return Axis{map, range};
}

void copyFrom(const CopyJob& job) {
  if (GetCopyPaths().fastPaths) {
    if (const KernelChoice choice = kernelFor(job); choice.kernel != nullptr) {
      if (!choice.usesMap) {
        copyWithKernel(choice, job, nullptr);
        return;
      }
      // Empty when there is no memory for a map (the generic path then searches the table).
      if (const LentColourMap map = BorrowColourMap(job.dst.palette())) {
        copyWithKernel(choice, job, map.get());
        return;
      }
    }
    if (CopyScaled(job)) return;
  }
  CopyGeneric(job);
}

void Copy(const AxisCall& xCall, const AxisCall& yCall, const Dib& src, Dib& dst, int mode) {
  const bool mirrored = MirrorsAnyAxis(xCall, yCall);
  const auto x = clippedAxis(xCall, mirrored, dst.width(), src.width());
  const auto y = clippedAxis(yCall, mirrored, dst.height(), src.height());
  if (!x || !y) return;
  const Combine combine = CombineFor(mode, *x, *y);
  const bool overlapping = &src == &dst && intersect(destExtent(*x), sourceExtent(*x)) &&
                           intersect(destExtent(*y), sourceExtent(*y));
  if (!overlapping) {
    copyFrom({*x, *y, combine, src, dst});
    return;
  }
  // An untouched copy of the source, so that the copy never reads what it has already written;
  // it lives for this call only.
  const Dib untouched = src;
  copyFrom({*x, *y, combine, untouched, dst});
}

}  // namespace

}  // namespace gdi

// Only SRCCOPY is supported, between bitmaps of any two formats; any other rop fails. A zero
// extent copies nothing and succeeds, as an empty rectangle does on the platform. Shrinking
// follows the destination DC's stretch mode (gdi.h).
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop) {
  if (rop != SRCCOPY) return FALSE;
  gdi::HandleTable& table = gdi::HandleTable::instance();
  const gdi::DcObject* context = table.dc(hdcDest);
  if (context == nullptr) return FALSE;
  gdi::BitmapObject* target = table.bitmap(context->bitmap);
  const gdi::Dib* src = table.selectedDib(hdcSrc);
  if (target == nullptr || src == nullptr) return FALSE;
  gdi::Dib* dst = &target->dib;
  if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0) return TRUE;
  try {
    gdi::Copy({xDest, wDest, xSrc, wSrc}, {yDest, hDest, ySrc, hSrc}, *src, *dst,
              context->stretchMode);
  } catch (const std::exception&) {
    return FALSE;  // no memory for the scratch copy of an overlapping source
  }
  return TRUE;
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}
