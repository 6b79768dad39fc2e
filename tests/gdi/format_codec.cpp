/*
 * Reads and writes single pixels of a DIB as raw values, translates raw values to and from 8-bit
 * colours, and compares whole bitmaps byte by byte. A raw value is a table index at 8 bpp and
 * below, and the pixel's packed channel bits above that. RawAt and SetRawAt move it in and out of
 * a bitmap, while ColourOf and RawFor give it meaning through the format's table or channel masks.
 * No state is kept between calls.
 */
#include "format_codec.h"

#include <random>
#include <sstream>

namespace gdi_test {

namespace {

struct Masks {
  std::uint32_t red, green, blue;
  friend bool operator==(const Masks&, const Masks&) = default;
};

// Called only above 8 bpp. Without bit fields, 16 bpp means 5-5-5, and 24 and 32 bpp share one set
// of 8-bit masks.
Masks masksFor(const gdi::DibFormat& f) {
  if (f.compression == BI_BITFIELDS) return {f.redMask, f.greenMask, f.blueMask};
  if (f.bitCount == 16) return {0x7C00, 0x03E0, 0x001F};
  return {0xFF0000, 0x00FF00, 0x0000FF};
}

// The mask must have a bit set, or the shift would run past the word's width.
int lowestBit(std::uint32_t mask) {
  int bit = 0;
  while (((mask >> bit) & 1) == 0) ++bit;
  return bit;
}

int bitWidth(std::uint32_t mask) {
  int width = 0;
  for (int bit = 0; bit < 32; ++bit) width += (mask >> bit) & 1;
  return width;
}

// Bit i of the result (7 the top) is channel bit width-1 - ((7-i) mod width): abcde -> abcdeabc.
std::uint8_t widened(std::uint32_t raw, std::uint32_t mask) {
  const std::uint32_t value = (raw & mask) >> lowestBit(mask);
  const int width = bitWidth(mask);
  if (width >= 8) return static_cast<std::uint8_t>(value >> (width - 8));
  std::uint8_t result = 0;
  for (int i = 7; i >= 0; --i) {
    // For 5 bits 10110, i = 7 to 3 copy them in order, then i = 2 wraps to source 4, the top bit
    // again, giving 10110101.
    const int source = width - 1 - ((7 - i) % width);
    result |= static_cast<std::uint8_t>(((value >> source) & 1) << i);
  }
  return result;
}

std::uint32_t narrowed(std::uint8_t eight, std::uint32_t mask) {
  const int width = bitWidth(mask);
  // Drops low bits without rounding: 200 under 0x7C00 is 200 >> 3 = 25, then 25 << 10 = 0x6400.
  // The mask may have at most 8 bits, or the first shift count goes negative.
  return (static_cast<std::uint32_t>(eight) >> (8 - width)) << lowestBit(mask);
}

int bitOffset(const gdi::Dib& dib, int x) {
  return x * dib.bitCount();
}

}  // namespace

RGBQUAD Quad(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return {b, g, r, 0};
}

std::vector<RGBQUAD> RandomTable(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<RGBQUAD> table(count);
  for (RGBQUAD& q : table) {
    q = Quad(static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
             static_cast<std::uint8_t>(random()));
  }
  return table;
}

std::ostream& operator<<(std::ostream& out, Rgb c) {
  return out << "RGB(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}

std::uint32_t RawAt(const gdi::Dib& dib, int x, int y) {
  const std::uint8_t* row = dib.row(y);
  const int bpp = dib.bitCount();
  if (bpp < 8) {
    const int offset = bitOffset(dib, x);
    // The leftmost pixel sits in the highest bits: at 4 bpp, x = 0 shifts by 4 and x = 1 by 0.
    const int shift = 8 - bpp - offset % 8;
    return (row[offset / 8] >> shift) & ((1u << bpp) - 1);
  }
  std::uint32_t raw = 0;
  // Pixels are stored low byte first, so the highest byte is taken first and shifted up.
  for (int b = bpp / 8 - 1; b >= 0; --b) raw = raw << 8 | row[x * (bpp / 8) + b];
  return raw;
}

void SetRawAt(gdi::Dib& dib, int x, int y, std::uint32_t raw) {
  std::uint8_t* row = dib.row(y);
  const int bpp = dib.bitCount();
  if (bpp < 8) {
    const int offset = bitOffset(dib, x);
    const int shift = 8 - bpp - offset % 8;
    const unsigned field = ((1u << bpp) - 1) << shift;
    // Pixels sharing the byte keep their bits, and bits of raw too wide for the field are cut off.
    row[offset / 8] =
        static_cast<std::uint8_t>((row[offset / 8] & ~field) | (raw << shift & field));
    return;
  }
  for (int b = 0; b < bpp / 8; ++b)
    row[x * (bpp / 8) + b] = static_cast<std::uint8_t>(raw >> (8 * b));
}

Rgb ColourOf(const gdi::DibFormat& f, std::uint32_t raw) {
  if (f.bitCount <= 8) {
    // An index past the end of the table reads as black.
    if (raw >= f.palette.size()) return {0, 0, 0};
    const RGBQUAD& q = f.palette[raw];
    return {q.rgbRed, q.rgbGreen, q.rgbBlue};
  }
  const Masks m = masksFor(f);
  return {widened(raw, m.red), widened(raw, m.green), widened(raw, m.blue)};
}

std::uint32_t RawFor(const gdi::DibFormat& f, Rgb c) {
  if (f.bitCount <= 8) {
    std::uint32_t best = 0;
    long bestDistance = -1;
    for (std::uint32_t i = 0; i < f.palette.size(); ++i) {
      const RGBQUAD& q = f.palette[i];
      const long dr = q.rgbRed - c.r, dg = q.rgbGreen - c.g, db = q.rgbBlue - c.b;
      const long distance = dr * dr + dg * dg + db * db;
      // The strict comparison leaves ties with the lowest index; -1 lets the first entry in, and
      // an empty table yields 0.
      if (bestDistance < 0 || distance < bestDistance) best = i, bestDistance = distance;
    }
    return best;
  }
  if (f.bitCount == 24) return c.b | c.g << 8 | c.r << 16;
  const Masks m = masksFor(f);
  return narrowed(c.r, m.red) | narrowed(c.g, m.green) | narrowed(c.b, m.blue);
}

bool CopiesRaw(const gdi::DibFormat& from, const gdi::DibFormat& to) {
  if (from.bitCount != to.bitCount) return false;
  // Compares the masks in effect, so plain 16 bpp equals bit fields that spell out 5-5-5.
  if (from.bitCount > 8) return masksFor(from) == masksFor(to);
  if (from.palette.size() != to.palette.size()) return false;
  for (std::size_t i = 0; i < from.palette.size(); ++i) {
    const RGBQUAD &a = from.palette[i], &b = to.palette[i];
    if (a.rgbRed != b.rgbRed || a.rgbGreen != b.rgbGreen || a.rgbBlue != b.rgbBlue) return false;
  }
  return true;
}

std::string ByteDifference(const gdi::Dib& expected, const gdi::Dib& actual) {
  const auto want = expected.bits();
  const auto got = actual.bits();
  if (want.size() != got.size()) return "buffers differ in size";
  // Rounded up to whole bytes: 9 pixels at 4 bpp take 36 bits, so 5 bytes, and the unused half of
  // the fifth is reported as pixel.
  const std::size_t pixelBytes =
      (static_cast<std::size_t>(expected.width()) * expected.bitCount() + 7) / 8;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] == got[i]) continue;
    const std::size_t memoryRow = i / expected.stride();
    const std::size_t column = i % expected.stride();
    // Bottom-up bitmaps store the last row first: with height 4, memory row 0 is row 3.
    const std::size_t row = expected.topDown() ? memoryRow : expected.height() - 1 - memoryRow;
    std::ostringstream out;
    out << (column < pixelBytes ? "pixel" : "padding") << " byte " << column << " of row " << row
        << ": expected 0x" << std::hex << int{want[i]} << ", got 0x" << int{got[i]};
    return out.str();
  }
  return "";
}

}  // namespace gdi_test
