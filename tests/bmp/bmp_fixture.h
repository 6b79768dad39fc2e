// Builds small BMP files from their header fields, so that each test case names only the
// fields it changes. Defaults make a valid 3 x 2, 24 bpp, bottom-up file with no palette.
// biSize 12 writes a BITMAPCOREHEADER from the same fields (16-bit width and height); a biSize
// below 40 the first biSize bytes of the 40-byte header, as an OS/2 2.x header cut short.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gdi/bmp.h"
#include "gdi/format_error.h"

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
  // Red, green and blue inside a 52-, 56-byte, V4 or V5 header; alpha inside the last three.
  std::array<std::uint32_t, 3> headerMasks{};
  std::uint32_t headerAlphaMask = 0;
  std::vector<std::uint8_t> tables{};  // right after the headers: masks, colour table
  std::size_t gapBytes = 0;            // between the tables and bfOffBits: a hint palette, say
  std::size_t dataBytes = 24;  // after the gap: 2 rows of 12 for the default 3 x 2 at 24 bpp
  std::optional<std::vector<std::uint8_t>> data = std::nullopt;  // instead of dataBytes
  std::optional<std::size_t> truncateTo = std::nullopt;

  // Header bytes are written for sizes from 16 up to a V5 header's, cut after biSize bytes (an
  // OS/2 2.x header may stop after any field); outside that a case only needs the field.
  std::size_t headersEnd() const {
    return 14 + (biSize == 12 ? 12 : biSize < 16 ? 40 : std::min<std::size_t>(biSize, 124));
  }
  std::uint32_t offBits() const {
    return bfOffBits.value_or(static_cast<std::uint32_t>(headersEnd() + tables.size() + gapBytes));
  }
};

// The k-th byte of colour table entry i: distinct over the first 64 entries.
inline std::uint8_t EntryByte(std::size_t i, std::size_t k) {
  return static_cast<std::uint8_t>(i * 4 + k + 1);
}

// A colour table of `count` entries of `entryBytes` (4: RGBQUAD, 3: RGBTRIPLE), blue first.
inline std::vector<std::uint8_t> Entries(std::size_t count, std::size_t entryBytes) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t k = 0; k < entryBytes; ++k) out.push_back(EntryByte(i, k));
  }
  return out;
}

// The red, green and blue masks as they follow a BITMAPINFOHEADER.
inline std::vector<std::uint8_t> MaskBytes(std::uint32_t red, std::uint32_t green,
                                           std::uint32_t blue) {
  std::vector<std::uint8_t> out;
  for (const std::uint32_t mask : {red, green, blue}) PutU32(out, mask);
  return out;
}

// Concatenates byte lists: masks then pixel data, say.
inline std::vector<std::uint8_t> Join(std::vector<std::uint8_t> a,
                                      const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline void PutCoreHeader(std::vector<std::uint8_t>& out, const BmpFields& f) {
  PutU32(out, f.biSize);
  PutU16(out, static_cast<std::uint16_t>(f.biWidth));
  PutU16(out, static_cast<std::uint16_t>(f.biHeight));
  PutU16(out, f.biPlanes);
  PutU16(out, f.biBitCount);
}

inline void PutInfoHeader(std::vector<std::uint8_t>& out, const BmpFields& f) {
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
  PutU32(out, 0);  // biClrImportant
  if (f.biSize == 52 || f.biSize == 56 || f.biSize >= 108) {
    for (const std::uint32_t mask : f.headerMasks) PutU32(out, mask);
    if (f.biSize != 52) PutU32(out, f.headerAlphaMask);
  }
  out.resize(f.headersEnd(), 0);  // the other V4/V5 or OS/2 2.x fields, all zero
}

inline std::vector<std::uint8_t> BuildBmp(const BmpFields& f) {
  std::vector<std::uint8_t> out;
  PutU16(out, f.bfType);
  PutU32(out, f.bfSize);
  PutU16(out, f.bfReserved);
  PutU16(out, f.bfReserved);
  PutU32(out, f.offBits());
  if (f.biSize == 12) {
    PutCoreHeader(out, f);
  } else {
    PutInfoHeader(out, f);
  }
  out.insert(out.end(), f.tables.begin(), f.tables.end());
  out.resize(out.size() + f.gapBytes, 0xEE);
  if (f.data) {
    out.insert(out.end(), f.data->begin(), f.data->end());
  } else {
    for (std::size_t i = 0; i < f.dataBytes; ++i) out.push_back(DataByte(i));
  }
  if (f.truncateTo) out.resize(std::min(out.size(), *f.truncateTo));
  return out;
}

// Reads `file` expecting a FormatError that names `field` at `offset` and says `says`.
inline void ExpectRejected(std::span<const std::uint8_t> file, const char* field,
                           std::size_t offset, const char* says) {
  try {
    gdi::ReadBmp(file);
    FAIL() << "accepted";
  } catch (const gdi::FormatError& e) {
    EXPECT_EQ(e.field(), field) << e.what();
    EXPECT_EQ(e.offset(), offset) << e.what();
    EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
  }
}

}  // namespace bmp_test
