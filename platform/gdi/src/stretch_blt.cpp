// StretchBlt and BitBlt with SRCCOPY: the main loop clips each axis, picks rows and hands each
// row to a row kernel or to the generic per-pixel path.
#include <algorithm>
#include <exception>
#include <optional>

#include "gdi/bitmap_access.h"
#include "handle_table.h"
#include "pixel_format.h"
#include "pixel_reader.h"
#include "pixel_writer.h"
#include "row_kernel.h"
#include "stretch_map.h"

namespace gdi {

namespace {

bool gFastPaths = true;
bool gSimd = true;

struct Axis {
  AxisMap map;
  IndexRange range;  // clipped, never empty
};

// Lowest and highest coordinate a clipped axis touches on either side.
struct Extent {
  std::int64_t low;
  std::int64_t high;
};

Extent Between(std::int64_t a, std::int64_t b) noexcept {
  return {std::min(a, b), std::max(a, b)};
}

Extent DestExtent(const Axis& a) noexcept {
  return Between(DestCoordinate(a.map, a.range.begin), DestCoordinate(a.map, a.range.end - 1));
}

Extent SourceExtent(const Axis& a) noexcept {
  return Between(SourceCoordinate(a.map, a.range.begin), SourceCoordinate(a.map, a.range.end - 1));
}

bool Intersect(Extent a, Extent b) noexcept {
  return a.low <= b.high && b.low <= a.high;
}

// An untouched copy of the source, made only when a bitmap is copied onto an overlapping part of
// itself, so that the copy never reads what it has already written. Kept between calls, so
// repeated copies reuse its storage; every other copy allocates nothing.
const Dib& UntouchedCopy(const Dib& source) {
  static std::optional<Dib> scratch;
  if (scratch) {
    *scratch = source;  // reuses the buffer when it is large enough
  } else {
    scratch.emplace(source);
  }
  return *scratch;
}

// The main loop: rows only. `copyRow(src, dst)` walks x.
template <class CopyRow>
void ForEachRow(const Axis& y, const Dib& src, Dib& dst, CopyRow copyRow) {
  for (std::int64_t i = y.range.begin; i < y.range.end; ++i) {
    copyRow(src.row(static_cast<int>(SourceCoordinate(y.map, i))),
            dst.row(static_cast<int>(DestCoordinate(y.map, i))));
  }
}

// Equal formats carry raw values, so the copy stays exact; any other pair goes through the
// colour. Formats and mode are picked once a copy; the row loop only walks x.
template <PixelFormat From, PixelFormat To>
void CopyGenericAs(const Axis& x, const Axis& y, const Dib& src, Dib& dst) {
  const PixelReader reader(src);
  PixelWriter writer(dst);
  if constexpr (From == To) {
    if (SameEncoding(src, dst)) {
      ForEachRow(y, src, dst, [&](const std::uint8_t* s, std::uint8_t* d) {
        for (std::int64_t i = x.range.begin; i < x.range.end; ++i) {
          writer.Raw<To>(d, DestCoordinate(x.map, i),
                         reader.Raw<From>(s, SourceCoordinate(x.map, i)));
        }
      });
      return;
    }
  }
  ForEachRow(y, src, dst, [&](const std::uint8_t* s, std::uint8_t* d) {
    for (std::int64_t i = x.range.begin; i < x.range.end; ++i) {
      writer.Colour<To>(d, DestCoordinate(x.map, i),
                        reader.Colour<From>(s, SourceCoordinate(x.map, i)));
    }
  });
}

void CopyGeneric(const Axis& x, const Axis& y, const Dib& src, Dib& dst) {
  VisitFormat(FormatOf(src), [&](auto from) {
    VisitFormat(FormatOf(dst), [&](auto to) { CopyGenericAs<from(), to()>(x, y, src, dst); });
  });
}

// Equal counts on x: each row is one run of pixels on either side, from their lowest column.
void CopyWithKernel(RowKernel kernel, const Axis& x, const Axis& y, const Dib& src, Dib& dst) {
  const std::int64_t srcOffset = SourceExtent(x).low * BytesPerPixel(FormatOf(src));
  const std::int64_t dstOffset = DestExtent(x).low * BytesPerPixel(FormatOf(dst));
  const auto count = static_cast<std::size_t>(x.range.end - x.range.begin);
  ForEachRow(y, src, dst, [&](const std::uint8_t* s, std::uint8_t* d) {
    kernel(s + srcOffset, d + dstOffset, count);
  });
}

// A kernel between two bitmaps of one format copies raw values, so it serves only when their
// pixels mean the same (for palettes: equal tables).
RowKernel KernelFor(const Axis& x, const Dib& src, const Dib& dst) noexcept {
  if (!gFastPaths || x.map.srcCount != x.map.dstCount) return nullptr;
  const PixelFormat from = FormatOf(src);
  const PixelFormat to = FormatOf(dst);
  if (from == to && !SameEncoding(src, dst)) return nullptr;
  const Direction direction =
      x.map.srcStep == x.map.dstStep ? Direction::kForward : Direction::kReversed;
  return FindRowKernel(from, to, direction, gSimd);
}

std::optional<Axis> ClippedAxis(const AxisCall& call, bool mirrored, int dstSize, int srcSize) {
  const AxisMap map = MapAxis(call, mirrored);
  const IndexRange range = ClipAxis(map, dstSize, srcSize);
  if (range.empty()) return std::nullopt;
  return Axis{map, range};
}

void Copy(const AxisCall& xCall, const AxisCall& yCall, const Dib& src, Dib& dst) {
  const bool mirrored = MirrorsAnyAxis(xCall, yCall);
  const auto x = ClippedAxis(xCall, mirrored, dst.width(), src.width());
  const auto y = ClippedAxis(yCall, mirrored, dst.height(), src.height());
  if (!x || !y) return;
  const bool overlapping = &src == &dst && Intersect(DestExtent(*x), SourceExtent(*x)) &&
                           Intersect(DestExtent(*y), SourceExtent(*y));
  const Dib& from = overlapping ? UntouchedCopy(src) : src;
  if (const RowKernel kernel = KernelFor(*x, from, dst)) {
    CopyWithKernel(kernel, *x, *y, from, dst);
  } else {
    CopyGeneric(*x, *y, from, dst);
  }
}

}  // namespace

void SetFastPathsEnabled(bool enabled) noexcept {
  gFastPaths = enabled;
}
bool FastPathsEnabled() noexcept {
  return gFastPaths;
}
void SetSimdEnabled(bool enabled) noexcept {
  gSimd = enabled;
}
bool SimdEnabled() noexcept {
  return gSimd;
}

}  // namespace gdi

// Only SRCCOPY is supported, between bitmaps of any two formats; any other rop fails. A zero
// extent copies nothing and succeeds, as an empty rectangle does on the platform. The stretch mode
// is not consulted yet: shrinking takes the first source pixel of each group in every mode.
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop) {
  if (rop != SRCCOPY) return FALSE;
  gdi::HandleTable& table = gdi::HandleTable::instance();
  gdi::Dib* dst = table.selectedDib(hdcDest);
  const gdi::Dib* src = table.selectedDib(hdcSrc);
  if (dst == nullptr || src == nullptr) return FALSE;
  if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0) return TRUE;
  try {
    gdi::Copy({xDest, wDest, xSrc, wSrc}, {yDest, hDest, ySrc, hSrc}, *src, *dst);
  } catch (const std::exception&) {
    return FALSE;  // no memory for the scratch copy of an overlapping source
  }
  return TRUE;
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}
