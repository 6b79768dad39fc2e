// Builds small BMP files from their header fields, so that each test case names only the
// fields it changes. Defaults make a valid 3 x 2, 24 bpp, bottom-up file with no palette.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace bmp_test {

// Little-endian appends, written apart from the code under test.
inline void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
inline void PutI32(std::vector<std::uint8_t>& out, std::int32_t v) {
  PutU32(out, static_cast<std::uint32_t>(v));
}

// The byte at position `i` of the data after the headers: distinct over any 256 positions, so a
// misplaced row, channel or padding byte shows up.
inline std::uint8_t DataByte(std::size_t i) {
  return static_cast<std::uint8_t>(i * 37 + 11);
}

struct BmpFields {
  std::uint16_t bfType = 0x4D42;  // "BM"
  std::uint32_t bfSize = 0;       // ignored by the reader
  std::uint16_t bfReserved = 0;   // ignored by the reader
  std::optional<std::uint32_t> bfOffBits =
      std::nullopt;  // default: right after the headers and the gap
  std::uint32_t biSize = 40;
  std::int32_t biWidth = 3;
  std::int32_t biHeight = 2;
  std::uint16_t biPlanes = 1;
  std::uint16_t biBitCount = 24;
  std::uint32_t biCompression = 0;  // BI_RGB
  std::uint32_t biSizeImage = 0;
  std::uint32_t biClrUsed = 0;
  std::size_t gapBytes = 0;    // between the headers and bfOffBits: a palette, say
  std::size_t dataBytes = 24;  // after the gap: 2 rows of 12 for the default 3 x 2 at 24 bpp
  std::optional<std::size_t> truncateTo = std::nullopt;

  // Extra header bytes are written for sizes up to a V5 header's; past that a case only
  // needs the field.
  std::size_t headersEnd() const { return 14 + std::clamp<std::size_t>(biSize, 40, 124); }
  std::uint32_t offBits() const {
    return bfOffBits.value_or(static_cast<std::uint32_t>(headersEnd() + gapBytes));
  }
};

inline std::vector<std::uint8_t> BuildBmp(const BmpFields& f) {
  std::vector<std::uint8_t> out;
  PutU16(out, f.bfType);
  PutU32(out, f.bfSize);
  PutU16(out, f.bfReserved);
  PutU16(out, f.bfReserved);
  PutU32(out, f.offBits());
  PutU32(out, f.biSize);
  PutI32(out, f.biWidth);
  PutI32(out, f.biHeight);
  PutU16(out, f.biPlanes);
  PutU16(out, f.biBitCount);
  PutU32(out, f.biCompression);
  PutU32(out, f.biSizeImage);
  PutI32(out, 2835);  // biXPelsPerMeter: 72 dpi, as many writers put
  PutI32(out, 2835);  // biYPelsPerMeter
  PutU32(out, f.biClrUsed);
  PutU32(out, 0);                 // biClrImportant
  out.resize(f.headersEnd(), 0);  // V4/V5 fields, all zero
  out.resize(out.size() + f.gapBytes, 0xEE);
  for (std::size_t i = 0; i < f.dataBytes; ++i) out.push_back(DataByte(i));
  if (f.truncateTo) out.resize(std::min(out.size(), *f.truncateTo));
  return out;
}

}  // namespace bmp_test
