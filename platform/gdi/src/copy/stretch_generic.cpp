// The generic per-pixel path: each destination pixel on its own, by the mapping and the
// combining rules as they are written down, so the row loops have something plain to match.
#include "copy/stretch_job.h"
#include "pixels/pixel_reader.h"
#include "pixels/pixel_writer.h"

namespace gdi {

namespace {

struct Group {
  CoordinateSpan x;
  CoordinateSpan y;
  bool single() const noexcept { return x.end - x.begin == 1 && y.end - y.begin == 1; }
};

template <PixelFormat From, bool And>
std::uint32_t foldRaw(const Dib& src, const Group& g) noexcept {
  std::uint32_t value = And ? 0xFFFFFFFF : 0;
  for (std::int64_t sy = g.y.begin; sy < g.y.end; ++sy) {
    const std::uint8_t* row = src.uncheckedRow(static_cast<int>(sy));
    for (std::int64_t sx = g.x.begin; sx < g.x.end; ++sx) {
      const std::uint32_t raw = ReadRaw<From>(row, sx);
      value = And ? value & raw : value | raw;
    }
  }
  return value;
}

// Each channel's mean, rounded half up.
template <PixelFormat From>
std::uint32_t meanColour(const PixelReader& reader, const Dib& src, const Group& g) noexcept {
  std::uint64_t sum[3] = {0, 0, 0};
  for (std::int64_t sy = g.y.begin; sy < g.y.end; ++sy) {
    const std::uint8_t* row = src.uncheckedRow(static_cast<int>(sy));
    for (std::int64_t sx = g.x.begin; sx < g.x.end; ++sx) {
      const std::uint32_t colour = reader.Colour<From>(row, sx);
      for (int c = 0; c < 3; ++c) sum[c] += colour >> (8 * c) & 0xFF;
    }
  }
  const auto count = static_cast<std::uint64_t>((g.x.end - g.x.begin) * (g.y.end - g.y.begin));
  std::uint32_t mean = 0;
  for (int c = 0; c < 3; ++c)
    mean |= static_cast<std::uint32_t>((sum[c] + count / 2) / count) << (8 * c);
  return mean;
}

// Equal formats carry raw values, so the copy stays exact; any other pair goes through the
// colour. The combining modes work on raw values too (indices, 16-bit words), then convert.
template <PixelFormat From, PixelFormat To>
void copyGenericAs(const CopyJob& job) {
  const PixelReader reader(job.src);
  PixelWriter writer(job.dst);
  const bool raw = From == To && SameEncoding(job.src, job.dst);
  const auto put = [&](std::uint8_t* d, std::int64_t dx, std::uint32_t value) {
    if (raw) {
      writer.Raw<To>(d, dx, value);
    } else {
      writer.Colour<To>(d, dx, reader.ColourOfRaw<From>(value));
    }
  };
  for (std::int64_t j = job.y.range.begin; j < job.y.range.end; ++j) {
    std::uint8_t* d = job.dst.uncheckedRow(static_cast<int>(DestCoordinate(job.y.map, j)));
    const CoordinateSpan ys = GroupSpan(job.y, j, job.combine, job.src.height());
    for (std::int64_t i = job.x.range.begin; i < job.x.range.end; ++i) {
      const std::int64_t dx = DestCoordinate(job.x.map, i);
      const Group g{GroupSpan(job.x, i, job.combine, job.src.width()), ys};
      if (g.single()) {
        put(d, dx, ReadRaw<From>(job.src.uncheckedRow(static_cast<int>(ys.begin)), g.x.begin));
        continue;
      }
      switch (job.combine) {  // no default: a new mode must say what it does here
        case Combine::kNone:  // one source pixel a group: single() above
          break;
        case Combine::kAnd:
          put(d, dx, foldRaw<From, true>(job.src, g));
          break;
        case Combine::kOr:
          put(d, dx, foldRaw<From, false>(job.src, g));
          break;
        case Combine::kAverage:
          writer.Colour<To>(d, dx, meanColour<From>(reader, job.src, g));
          break;
      }
    }
  }
}

}  // namespace

Combine CombineFor(int stretchMode, const Axis& x, const Axis& y) noexcept {
  if (!Shrinks(x.map) && !Shrinks(y.map)) return Combine::kNone;
  switch (stretchMode) {
    case BLACKONWHITE:
      return Combine::kAnd;
    case WHITEONBLACK:
      return Combine::kOr;
    case HALFTONE:
      return Combine::kAverage;
    default:
      return Combine::kNone;
  }
}

void CopyGeneric(const CopyJob& job) {
  VisitFormat(FormatOf(job.src), [&](auto from) {
    VisitFormat(FormatOf(job.dst), [&](auto to) { copyGenericAs<from(), to()>(job); });
  });
}

}  // namespace gdi
