/*
 * Works out, pixel by pixel, what a StretchBlt with SRCCOPY should leave in a bitmap, and supplies
 * the path list, fill patterns and buffer comparison to check a real copy against it.
 * ExpectedStretch drives the model: ForEachCopiedPixel maps each destination pixel to its source
 * pixels through one AxisPair per axis, Combined folds several values into one, and PixelAt and
 * SetPixelAt do the reading and writing. Difference then compares two buffers byte by byte. The
 * calculation never calls StretchBlt; only Stretch does.
 */
#include "support.h"

#include <cctype>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace gdi_test {

// The list is built on the first call and shared afterwards: generic, portable, one entry per
// vector target, then streaming.
const std::vector<Path>& AllPaths() {
  static const std::vector<Path> paths = [] {
    std::vector<Path> all{{Path::Kind::kGeneric}, {Path::Kind::kPortable}};
    for (const std::int64_t target : gdi::VectorTargets())
      all.push_back({Path::Kind::kVector, target});
    all.push_back({Path::Kind::kStreaming});
    return all;
  }();
  return paths;
}

std::string PathName(const Path& path) {
  switch (path.kind) {
    case Path::Kind::kGeneric:
      return "generic";
    case Path::Kind::kPortable:
      return "portable";
    case Path::Kind::kVector: {
      std::string name = gdi::VectorTargetName(path.target);
      // The cast to unsigned char matters because tolower is undefined for negative values other
      // than EOF, which a signed char can hold.
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return name;
    }
    case Path::Kind::kStreaming:
      return "streaming";
  }
  return "?";
}

namespace {

// Fast paths are off for generic alone and vectors off for portable alone. A target of 0 goes with
// every kind but kVector, and streamingAbove keeps its default except for streaming.
gdi::CopyPaths copyPathsOf(const Path& path) {
  gdi::CopyPaths paths;
  paths.fastPaths = path.kind != Path::Kind::kGeneric;
  paths.vectors = path.kind != Path::Kind::kPortable;
  paths.vectorTarget = path.kind == Path::Kind::kVector ? path.target : 0;
  if (path.kind == Path::Kind::kStreaming) paths.streamingAbove = 0;
  return paths;
}

}  // namespace

PathScope::PathScope(const Path& path) : scope_(copyPathsOf(path)) {}

namespace {

// A template so that a const bitmap yields a const pointer and a mutable one a writable pointer.
// Whole bytes per pixel are assumed, hence 8 bpp or more.
template <class DibType>
auto* pixelPointer(DibType& dib, int x, int y) {
  return dib.row(y) + static_cast<std::size_t>(x) * (dib.bitCount() / 8);
}

}  // namespace

std::uint32_t PixelAt(const gdi::Dib& dib, int x, int y) {
  const std::uint8_t* p = pixelPointer(dib, x, y);
  std::uint32_t value = 0;
  // Runs from the last byte down so the first ends up lowest: bytes 10 20 30 (hex) at 24 bpp give
  // 0x302010.
  for (int b = dib.bitCount() / 8 - 1; b >= 0; --b) value = value << 8 | p[b];
  return value;
}

void SetPixelAt(gdi::Dib& dib, int x, int y, std::uint32_t bgrx) {
  std::uint8_t* p = pixelPointer(dib, x, y);
  const int bytes = dib.bitCount() / 8;
  for (int b = 0; b < bytes; ++b) p[b] = static_cast<std::uint8_t>(bgrx >> (8 * b));
}

// Blue repeats after 256 columns and green after 128 rows, which sets the size limit for distinct
// values. Green is at least 0x80 while red stays within 0x11 to 0x50, so at 24 and 32 bpp no pixel
// consists of one repeated byte.
void FillDistinct(gdi::Dib& dib) {
  for (int y = 0; y < dib.height(); ++y) {
    for (int x = 0; x < dib.width(); ++x) {
      const std::uint32_t b = x & 0xFF;
      const std::uint32_t g = 0x80 | (y & 0x7F);
      const std::uint32_t r = 0x11 + ((x * 7 + y * 3) & 0x3F);
      const std::uint32_t fourth = 0x01 + ((x + y) & 0x7F);
      SetPixelAt(dib, x, y, b | g << 8 | r << 16 | fourth << 24);
    }
  }
}

void FillBytes(gdi::Dib& dib, std::uint8_t value) {
  for (std::uint8_t& byte : dib.bits()) byte = value;
}

std::string Difference(const gdi::Dib& expected, const gdi::Dib& actual) {
  std::ostringstream out;
  const auto want = expected.bits();
  const auto got = actual.bits();
  if (want.size() != got.size()) return "buffers differ in size";
  const int pixelBytes = expected.bitCount() / 8;
  int shown = 0;
  for (int y = 0; y < expected.height() && shown < 8; ++y) {
    // Taking the offset from the row pointer keeps y meaning the same row whichever way the rows
    // are stored.
    const std::size_t rowStart = expected.row(y) - want.data();
    for (std::size_t i = 0; i < expected.stride() && shown < 8; ++i) {
      if (want[rowStart + i] == got[rowStart + i]) continue;
      const std::size_t x = i / pixelBytes;
      if (x < static_cast<std::size_t>(expected.width())) {
        out << "pixel (" << x << ", " << y << "): expected " << std::hex
            << PixelAt(expected, static_cast<int>(x), y) << ", got "
            << PixelAt(actual, static_cast<int>(x), y) << std::dec << "\n";
        // Jumps to the pixel's last byte so that it is reported once. At 24 bpp a difference in
        // byte 4 is pixel 1; i becomes 5 and the loop resumes at 6.
        i = (x + 1) * pixelBytes - 1;
      } else {
        out << "padding byte " << i << " of row " << y << " written\n";
      }
      ++shown;
    }
  }
  return out.str();
}

std::ostream& operator<<(std::ostream& out, const Call& c) {
  return out << "StretchBlt(dst, " << c.xDest << ", " << c.yDest << ", " << c.wDest << ", "
             << c.hDest << ", src, " << c.xSrc << ", " << c.ySrc << ", " << c.wSrc << ", " << c.hSrc
             << ")";
}

BOOL Stretch(const Surface& dst, const Call& c, const Surface& src) {
  return StretchBlt(dst.dc(), c.xDest, c.yDest, c.wDest, c.hDest, src.dc(), c.xSrc, c.ySrc, c.wSrc,
                    c.hSrc, SRCCOPY);
}

namespace {

// The coordinates an extent covers, position by position, as the platform lays them out.
struct Run {
  std::int64_t origin;
  std::int64_t extent;
  bool mirrored;  // the call mirrors on some axis

  std::int64_t length() const { return extent < 0 ? -extent : extent; }

  // With origin 10 and extent -3, positions 0, 1, 2 are 10, 9, 8 in a mirrored call and 7, 8, 9
  // otherwise.
  std::int64_t at(std::int64_t k) const {
    if (extent > 0) return origin + k;  // origin, origin+1, ...
    if (mirrored) return origin - k;    // origin, origin-1, ..., origin+extent+1
    return origin + extent + k;         // origin+extent, ..., origin-1
  }

  // The inverse of at(): for that same run, coordinate 8 is position 2 when mirrored and 1 when
  // not.
  std::optional<std::int64_t> positionOf(std::int64_t c) const {
    const std::int64_t k = extent > 0 ? c - origin : mirrored ? origin - c : c - (origin + extent);
    if (k < 0 || k >= length()) return std::nullopt;
    return k;
  }
};

// Destination position k of a run of n takes source position floor((2k + 1) * m / (2n)); a
// source position p falls on destination position floor((2p + 1) * n / (2m)).
struct AxisPair {
  Run dst;
  Run src;
  int srcSize;
  bool dropsLast;  // destination extent 1, positive source extent > 1: AND and OR skip the last

  // The source coordinates destination coordinate c takes; none when it is not written.
  std::vector<int> sourcesFor(std::int64_t c, bool combining, bool andOr) const {
    const auto k = dst.positionOf(c);
    if (!k) return {};
    const std::int64_t n = dst.length();
    const std::int64_t m = src.length();
    const std::int64_t named = src.at((2 * *k + 1) * m / (2 * n));
    // The named source pixel alone decides whether the destination is written; if it lies outside
    // the bitmap, nothing is, even where other combining pixels lie inside.
    if (named < 0 || named >= srcSize) return {};
    std::vector<int> out;
    // Only a shrinking axis combines. For m = 5 and n = 2, positions 0 and 1 fall on k = 0, and 2,
    // 3 and 4 on k = 1.
    for (int s = 0; combining && m > n && s < srcSize; ++s) {
      const auto p = src.positionOf(s);
      if (!p || (2 * *p + 1) * n / (2 * m) != *k) continue;
      if (andOr && dropsLast && *p == m - 1) continue;
      out.push_back(s);
    }
    // Covers modes and axes that don't combine, and a scan that kept nothing: source origin -1,
    // extent 2 onto extent 1 leaves only coordinate 0, which AND and OR drop as the last, so the
    // named pixel, also 0, is used.
    if (out.empty()) out.push_back(static_cast<int>(named));
    return out;
  }
};

}  // namespace

void ForEachCopiedPixel(
    const Call& c, int mode, int srcWidth, int srcHeight, int dstWidth, int dstHeight,
    const std::function<void(int, int, const std::vector<SourcePixel>&)>& visit) {
  // A zero extent writes nothing, and leaving here keeps zero out of the divisors in sourcesFor.
  if (c.wDest == 0 || c.hDest == 0 || c.wSrc == 0 || c.hSrc == 0) return;
  // One flag serves both axes, so mirroring on x also changes how a negative extent on y is laid
  // out.
  const bool mirrored = (c.wDest < 0) != (c.wSrc < 0) || (c.hDest < 0) != (c.hSrc < 0);
  const AxisPair xs{{c.xDest, c.wDest, mirrored},
                    {c.xSrc, c.wSrc, mirrored},
                    srcWidth,
                    c.wDest == 1 && c.wSrc > 1};
  const AxisPair ys{{c.yDest, c.hDest, mirrored},
                    {c.ySrc, c.hSrc, mirrored},
                    srcHeight,
                    c.hDest == 1 && c.hSrc > 1};
  const bool combining = mode != COLORONCOLOR;
  const bool andOr = mode == BLACKONWHITE || mode == WHITEONBLACK;
  for (int y = 0; y < dstHeight; ++y) {
    const std::vector<int> rows = ys.sourcesFor(y, combining, andOr);
    for (int x = 0; x < dstWidth && !rows.empty(); ++x) {
      const std::vector<int> columns = xs.sourcesFor(x, combining, andOr);
      std::vector<SourcePixel> sources;
      for (const int sy : rows) {
        for (const int sx : columns) sources.push_back({sx, sy});
      }
      if (!sources.empty()) visit(x, y, sources);
    }
  }
}

// Needs at least one value, since the mean divides by their count.
std::uint32_t Combined(int mode, const std::vector<std::uint32_t>& values) {
  if (mode == HALFTONE) {
    std::uint32_t mean = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      std::uint64_t sum = 0;
      for (const std::uint32_t v : values) sum += v >> shift & 0xFF;
      // Adding half the count rounds halves up: 1 and 2 give (3 + 1) / 2 = 2. The fourth byte of
      // the mean stays 0.
      mean |= static_cast<std::uint32_t>((sum + values.size() / 2) / values.size()) << shift;
    }
    return mean;
  }
  // Each fold starts from its neutral value: all ones for AND, zero for OR.
  std::uint32_t folded = mode == BLACKONWHITE ? 0xFFFFFFFF : 0;
  for (const std::uint32_t v : values) folded = mode == BLACKONWHITE ? folded & v : folded | v;
  return folded;
}

gdi::Dib ExpectedStretch(const gdi::Dib& src, const gdi::Dib& before, const Call& c, int mode) {
  // Writing into a copy leaves unwritten pixels as they were in `before`, and keeps source reads
  // unaffected even if both arguments are the same bitmap.
  gdi::Dib result = before;
  ForEachCopiedPixel(c, mode, src.width(), src.height(), result.width(), result.height(),
                     [&](int x, int y, const std::vector<SourcePixel>& sources) {
                       std::vector<std::uint32_t> values;
                       for (const SourcePixel& p : sources)
                         values.push_back(PixelAt(src, p.x, p.y));
                       const std::uint32_t value =
                           values.size() == 1 ? values[0] : Combined(mode, values);
                       SetPixelAt(result, x, y, value);
                     });
  return result;
}

}  // namespace gdi_test
