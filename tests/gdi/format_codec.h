// The tests' own reading and writing of pixels in every DIB format, written from the platform's
// rules bit by bit, apart from the library's: raw values, their colours, and the colour a format
// stores for a given one.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "gdi/dib.h"

namespace gdi_test {

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
std::ostream& operator<<(std::ostream& out, Rgb c);

// A table entry of colour (r, g, b), and `count` of them spread over the cube, the same for the
// same seed.
RGBQUAD Quad(std::uint8_t r, std::uint8_t g, std::uint8_t b);
std::vector<RGBQUAD> RandomTable(std::size_t count, unsigned seed);

// Pixel x of row y as stored: sub-byte pixels most significant first, wider ones little-endian.
std::uint32_t RawAt(const gdi::Dib& dib, int x, int y);
void SetRawAt(gdi::Dib& dib, int x, int y, std::uint32_t raw);

// A palette entry (black past the table), or each channel widened to 8 bits by repeating its top
// bits; a channel wider than 8 bits gives its top 8.
Rgb ColourOf(const gdi::DibFormat& format, std::uint32_t raw);
// The nearest table entry (squared distance, ties to the lowest index), or each channel's top
// bits; channels of at most 8 bits only.
std::uint32_t RawFor(const gdi::DibFormat& format, Rgb colour);

// Whether the platform copies raw values between the two: same depth and same masks (BI_RGB's
// fixed ones included), or same depth and the same colours in the table.
bool CopiesRaw(const gdi::DibFormat& from, const gdi::DibFormat& to);

// "" when the buffers are equal, else the first differing byte: its row and whether it is a
// pixel's or padding.
std::string ByteDifference(const gdi::Dib& expected, const gdi::Dib& actual);

}  // namespace gdi_test
