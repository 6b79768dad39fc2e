// Fixtures for the raster core's tests: surfaces, a switch between the copy's paths, pixel access
// of the tests' own, and the expected result of a copy worked out from the platform's rules
// independently of the copy routine.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "gdi/bitmap_access.h"

namespace gdi_test {

// A memory DC with a bitmap of its own selected; frees both.
class Surface : public gdi::DibSurface {
 public:
  Surface(int width, int height, int bitCount, bool topDown)
      : DibSurface(gdi::Dib(width, height, bitCount, topDown)) {}
  using DibSurface::DibSurface;
};

// One of the copy's paths: the generic per-pixel path, the portable row loops, the vector
// kernels of one target (each the processor runs), and the best target's streaming stores for
// every copy.
struct Path {
  enum class Kind { kGeneric, kPortable, kVector, kStreaming };
  Kind kind;
  std::int64_t target = 0;  // kVector: the target
};
const std::vector<Path>& AllPaths();
std::string PathName(const Path& path);  // "generic", "portable", "avx2", "neon", "streaming"
inline void PrintTo(const Path& path, std::ostream* out) {
  *out << PathName(path);
}

// Selects one of the copy's paths until the end of the scope, then restores what it found.
class PathScope {
 public:
  explicit PathScope(const Path& path);

 private:
  gdi::CopyPathsScope scope_;
};

// A pixel of a bitmap of 8 bpp or more: its bytes, the first lowest, so B | G << 8 | R << 16 |
// X << 24 at 24 and 32 bpp; X reads 0 and is not written at 24 bpp.
std::uint32_t PixelAt(const gdi::Dib& dib, int x, int y);
void SetPixelAt(gdi::Dib& dib, int x, int y, std::uint32_t bgrx);

// Every pixel a different value (for up to 256 x 128 pixels), none equal to a byte-filled
// marker, with a non-zero fourth byte at 32 bpp.
void FillDistinct(gdi::Dib& dib);
// Every byte of the buffer, row padding included.
void FillBytes(gdi::Dib& dib, std::uint8_t value);

// "" when the buffers are equal byte for byte, padding included; otherwise the first
// differences, by pixel or padding byte.
std::string Difference(const gdi::Dib& expected, const gdi::Dib& actual);

struct Call {
  int xDest, yDest, wDest, hDest;
  int xSrc, ySrc, wSrc, hSrc;
};
std::ostream& operator<<(std::ostream& out, const Call& call);

BOOL Stretch(const Surface& dst, const Call& call, const Surface& src);

struct SourcePixel {
  int x;
  int y;
};

// Calls visit(x, y, sources) for each destination pixel (x, y) inside a dstWidth x dstHeight
// bitmap that `call` writes, with the source pixels inside a srcWidth x srcHeight bitmap that it
// takes in stretch mode `mode`: one, or all those that combine. Written from the definitions
// in gdi.h, by scanning the source for the pixels whose centres fall on (x, y).
void ForEachCopiedPixel(
    const Call& call, int mode, int srcWidth, int srcHeight, int dstWidth, int dstHeight,
    const std::function<void(int, int, const std::vector<SourcePixel>&)>& visit);

// The value a destination pixel of a combining mode gets from `values` (raw values for AND and
// OR; B | G << 8 | R << 16 colours for HALFTONE, each channel's mean rounded half up).
std::uint32_t Combined(int mode, const std::vector<std::uint32_t>& values);

// What the destination holds after StretchBlt(SRCCOPY) of `call` from `src` onto `before` in
// stretch mode `mode`, for bitmaps of 8 bpp or more whose pixels carry over byte for byte (24
// into 32 bits with X = 0).
gdi::Dib ExpectedStretch(const gdi::Dib& src, const gdi::Dib& before, const Call& call,
                         int mode = BLACKONWHITE);

// The stretch modes, with the names tests print.
struct NamedMode {
  int mode;
  const char* name;
};
inline constexpr NamedMode kAllModes[] = {{BLACKONWHITE, "BLACKONWHITE"},
                                          {WHITEONBLACK, "WHITEONBLACK"},
                                          {COLORONCOLOR, "COLORONCOLOR"},
                                          {HALFTONE, "HALFTONE"}};

}  // namespace gdi_test
