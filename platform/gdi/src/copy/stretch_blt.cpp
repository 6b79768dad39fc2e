// StretchBlt and BitBlt with SRCCOPY: the main loop clips each axis, then hands the copy to a
// row kernel (1:1 on x, nothing combined), to the stretching row loops, or to the generic
// per-pixel path that both are tested against.
#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

#include "copy/row_kernel_memo.h"
#include "copy/stretch_job.h"
#include "gdi/bitmap_access.h"
#include "gdi/stretch_route.h"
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

// The lowest coordinate that indices [begin, end) of an axis reach on the destination and, one
// for one, on the source.
std::int64_t lowestDest(const Axis& a) noexcept {
  return a.map.dstStep > 0 ? a.map.dstStart + a.range.begin : a.map.dstStart - (a.range.end - 1);
}
std::int64_t lowestSourceOneForOne(const Axis& a) noexcept {
  return a.map.srcStep > 0 ? a.map.srcStart + a.range.begin : a.map.srcStart - (a.range.end - 1);
}

// Bytes from one row to the next in memory as a row coordinate steps by `step` (+1 or -1).
std::ptrdiff_t rowDistance(const Dib& dib, int step) noexcept {
  const auto stride = static_cast<std::ptrdiff_t>(dib.stride());
  return dib.topDown() == (step > 0) ? stride : -stride;
}

// Rows `srcStride` and `dstStride` apart in memory (signed) whose runs fill them, `srcBytes` and
// `dstBytes`, stepping the same way on both sides: a kernel that joins rows copies one block.
bool rowsJoin(std::ptrdiff_t srcStride, std::ptrdiff_t dstStride, std::ptrdiff_t srcBytes,
              std::ptrdiff_t dstBytes) noexcept {
  return (srcStride == srcBytes && dstStride == dstBytes) ||
         (srcStride == -srcBytes && dstStride == -dstBytes);
}

// The y indices in the order the rows are copied: from job.y.range's begin upwards, or from its
// end downwards.
struct RowOrder {
  std::int64_t first;
  int step;
};

// A source larger than the caches is read in one direction through memory, the way each row
// reads it: the hardware's prefetch follows one long stream, but loses it at every row when the
// rows step through memory against the way each row is read. Smaller ones go in the
// destination's order, whose stores then run ahead in memory.
RowOrder rowOrder(const CopyJob& job, std::size_t rowBytes) noexcept {
  const IndexRange& rows = job.y.range;
  if (static_cast<std::size_t>(rows.end - rows.begin) * rowBytes <= kCached) return {rows.begin, 1};
  const auto sourceRow = [&](std::int64_t j) {
    return job.src.uncheckedRow(static_cast<int>(SourceCoordinate(job.y.map, j)));
  };
  const bool ascending = sourceRow(rows.begin) <= sourceRow(rows.end - 1);
  const bool forward = job.x.map.srcStep == job.x.map.dstStep;
  if (ascending == forward) return {rows.begin, 1};
  return {rows.end - 1, -1};
}

// Where each row of a copy starts on either side, and how many pixels it has.
struct RowRun {
  std::int64_t srcOffset;  // bytes into a source row
  std::int64_t dstOffset;
  std::size_t count;
};

// One for one on y too, as most calls are: both sides' rows lie a fixed distance apart, so each
// row costs the kernel's call alone.
void copyRowsOneForOne(const KernelChoice& choice, const CopyJob& job, const RowRun& run,
                       RowOrder order, const KernelContext& context) {
  const std::int64_t rows = job.y.range.end - job.y.range.begin;
  const AxisMap& y = job.y.map;
  const std::uint8_t* s =
      job.src.uncheckedRow(static_cast<int>(SourceCoordinate(y, order.first))) + run.srcOffset;
  std::uint8_t* d =
      job.dst.uncheckedRow(static_cast<int>(DestCoordinate(y, order.first))) + run.dstOffset;
  const std::ptrdiff_t srcStride = rowDistance(job.src, y.srcStep * order.step);
  const std::ptrdiff_t dstStride = rowDistance(job.dst, y.dstStep * order.step);
  const auto srcBytes =
      static_cast<std::ptrdiff_t>(run.count * static_cast<std::size_t>(job.src.bitCount()) / 8);
  const auto dstBytes =
      static_cast<std::ptrdiff_t>(run.count * static_cast<std::size_t>(job.dst.bitCount() / 8));
  if (choice.joinsRows && rowsJoin(srcStride, dstStride, srcBytes, dstBytes)) {
    const std::int64_t lowest = srcStride < 0 ? rows - 1 : 0;  // in memory
    choice.kernel(s + lowest * srcStride, d + lowest * dstStride,
                  run.count * static_cast<std::size_t>(rows), context);
    return;
  }
  for (std::int64_t n = 0; n < rows; ++n) {
    choice.kernel(s + n * srcStride, d + n * dstStride, run.count, context);
  }
}

// Otherwise a destination row whose source row is that of the row before copies that row's
// bytes (whole-byte pixels; 4 bpp rows, which may share their end bytes, take the kernel again).
void copyRowsMapped(const KernelChoice& choice, const CopyJob& job, const RowRun& run,
                    RowOrder order, const KernelContext& context) {
  const std::size_t bytes = run.count * static_cast<std::size_t>(job.dst.bitCount() / 8);
  const std::int64_t rows = job.y.range.end - job.y.range.begin;
  const std::uint8_t* previousSource = nullptr;
  const std::uint8_t* previousRow = nullptr;
  for (std::int64_t n = 0; n < rows; ++n) {
    const std::int64_t j = order.first + order.step * n;
    const std::uint8_t* s = job.src.uncheckedRow(static_cast<int>(SourceCoordinate(job.y.map, j)));
    std::uint8_t* d = job.dst.uncheckedRow(static_cast<int>(DestCoordinate(job.y.map, j)));
    if (s == previousSource && bytes != 0) {
      std::memcpy(d + run.dstOffset, previousRow + run.dstOffset, bytes);
    } else {
      choice.kernel(s + run.srcOffset, d + run.dstOffset, run.count, context);
    }
    previousSource = s;
    previousRow = d;
  }
}

void runKernel(const KernelChoice& choice, const CopyJob& job, const RowRun& run,
               const KernelContext& context) {
  const RowOrder order =
      rowOrder(job, run.count * static_cast<std::size_t>(job.src.bitCount()) / 8);
  if (job.y.map.srcCount == job.y.map.dstCount) {
    copyRowsOneForOne(choice, job, run, order, context);
  } else {
    copyRowsMapped(choice, job, run, order, context);
  }
}

// A kernel's context is 6 KiB of tables: the kernels that read none of it share this one.
const KernelContext kNoContext{};

// Equal counts on x: each row is one run of pixels on either side, from their lowest column
// (its byte, and the pixel's place in it, for 1 and 4 bpp).
void copyWithKernel(const KernelChoice& choice, const CopyJob& job, InverseColourMap* map) {
  const int srcBits = job.src.bitCount();
  const int dstBits = job.dst.bitCount();
  const std::int64_t srcBit = lowestSourceOneForOne(job.x) * srcBits;
  const std::int64_t dstBit = lowestDest(job.x) * dstBits;
  const RowRun run{srcBit / 8, dstBit / 8,
                   static_cast<std::size_t>(job.x.range.end - job.x.range.begin)};
  if (choice.usesLut || choice.usesMap || srcBits < 8 || dstBits < 8) {
    KernelContext context;
    context.srcPhase = static_cast<unsigned>(srcBit % 8 / srcBits);
    context.dstPhase = static_cast<unsigned>(dstBit % 8 / dstBits);
    if (choice.usesLut) BuildLut(job.src, context);
    context.map = map;
    runKernel(choice, job, run, context);
  } else {
    runKernel(choice, job, run, kNoContext);
  }
  if (choice.streams) EndStreaming();
}

// Rows one for one on y that join into one block stream once source and destination together
// pass the blocks' threshold (CopyPaths::blockStreamingAbove).
bool streamsAsBlock(const CopyJob& job, std::size_t srcRowBytes, std::size_t dstRowBytes,
                    const CopyPaths& paths) noexcept {
  const AxisMap& y = job.y.map;
  const auto rows = static_cast<std::size_t>(job.y.range.end - job.y.range.begin);
  return (srcRowBytes + dstRowBytes) * rows > paths.blockStreamingAbove &&
         y.srcCount == y.dstCount &&
         rowsJoin(rowDistance(job.src, y.srcStep), rowDistance(job.dst, y.dstStep),
                  static_cast<std::ptrdiff_t>(srcRowBytes),
                  static_cast<std::ptrdiff_t>(dstRowBytes));
}

// A kernel between two bitmaps of one format copies raw values, so it serves only when their
// pixels mean the same (for palettes: equal tables). Kernels take every destination row from one
// source row, so they serve where nothing combines.
KernelChoice kernelFor(const CopyJob& job, const CopyPaths& paths) noexcept {
  if (job.x.map.srcCount != job.x.map.dstCount || job.combine != Combine::kNone) return {};
  const PixelFormat from = FormatOf(job.src);
  const PixelFormat to = FormatOf(job.dst);
  if (from == to && !SameEncoding(job.src, job.dst)) return {};
  const Direction direction =
      job.x.map.srcStep == job.x.map.dstStep ? Direction::kForward : Direction::kReversed;
  const auto columns = static_cast<std::size_t>(job.x.range.end - job.x.range.begin);
  const std::size_t written = columns *
                              static_cast<std::size_t>(job.y.range.end - job.y.range.begin) *
                              static_cast<std::size_t>(BytesPerPixel(to));
  const KernelChoice choice =
      RememberedRowKernel(from, to, direction, written > paths.streamingAbove);
  if (choice.streams || !choice.joinsRows ||
      !streamsAsBlock(job, columns * static_cast<std::size_t>(BytesPerPixel(from)),
                      columns * static_cast<std::size_t>(BytesPerPixel(to)), paths)) {
    return choice;
  }
  return RememberedRowKernel(from, to, direction, true);
}

// Made in place, in the job's own Axis, field by field.
Axis clippedAxis(const AxisCall& call, bool mirrored, int dstSize, int srcSize) noexcept {
  Axis axis;
  axis.map = MapAxis(call, mirrored);
  axis.range = ClipAxis(axis.map, dstSize, srcSize);
  return axis;
}

void copyFrom(const CopyJob& job) {
  if (const CopyPaths paths = GetCopyPaths(); paths.fastPaths) {
    if (const KernelChoice choice = kernelFor(job, paths); choice.kernel != nullptr) {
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

bool overlapping(const CopyJob& job) noexcept {
  return &job.src == &job.dst && intersect(destExtent(job.x), sourceExtent(job.x)) &&
         intersect(destExtent(job.y), sourceExtent(job.y));
}

void Copy(const AxisCall& xCall, const AxisCall& yCall, const Dib& src, Dib& dst, int mode) {
  const CopyJob job(xCall, yCall, src, dst, mode);
  if (job.empty()) return;
  if (!overlapping(job)) {
    copyFrom(job);
    return;
  }
  // An untouched copy of the source, so that the copy never reads what it has already written;
  // it lives for this call only.
  const Dib untouched = src;
  copyFrom(CopyJob(job, untouched));
}

}  // namespace

CopyJob::CopyJob(const AxisCall& xCall, const AxisCall& yCall, const Dib& source, Dib& dest,
                 int stretchMode) noexcept
    : x(clippedAxis(xCall, MirrorsAnyAxis(xCall, yCall), dest.width(), source.width())),
      y(clippedAxis(yCall, MirrorsAnyAxis(xCall, yCall), dest.height(), source.height())),
      combine(CombineFor(stretchMode, x, y)),
      src(source),
      dst(dest) {}

}  // namespace gdi

namespace {

gdi::StretchRoute& route() {
  static gdi::StretchRoute installed;
  return installed;
}

// The route's own calls, and any made while it runs, are the core's.
bool routing = false;

bool routed(const gdi::StretchCall& call) {
  if (!route() || routing) return false;
  routing = true;
  struct Done {
    ~Done() { routing = false; }
  } done;
  return route()(call);
}

}  // namespace

gdi::StretchRoute gdi::SetStretchRoute(StretchRoute next) {
  StretchRoute previous = std::move(route());
  route() = std::move(next);
  return previous;
}

// Only SRCCOPY is supported, between bitmaps of any two formats; any other rop fails. A zero
// extent copies nothing and succeeds, as an empty rectangle does on the platform. Shrinking
// follows the destination DC's stretch mode (gdi.h).
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop) {
  if (rop != SRCCOPY) return FALSE;
  gdi::HandleTable& table = gdi::HandleTable::instance();
  const gdi::DcObject* target = table.dc(hdcDest);
  const gdi::DcObject* source = table.dc(hdcSrc);
  if (target == nullptr || source == nullptr) return FALSE;
  if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0) return TRUE;
  if (routed({.dest = hdcDest,
              .xDest = xDest,
              .yDest = yDest,
              .wDest = wDest,
              .hDest = hDest,
              .source = hdcSrc,
              .xSrc = xSrc,
              .ySrc = ySrc,
              .wSrc = wSrc,
              .hSrc = hSrc})) {
    return TRUE;
  }
  try {
    gdi::Copy({xDest, wDest, xSrc, wSrc}, {yDest, hDest, ySrc, hSrc}, source->selected->dib,
              target->selected->dib, target->stretchMode);
  } catch (const std::exception&) {
    return FALSE;  // no memory for the scratch copy of an overlapping source
  }
  return TRUE;
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}
