// The headers of a BMP file, read and checked: the file header, one of the four info headers
// and, for BI_BITFIELDS, the colour masks. What they describe is consistent once read: the
// dimensions are in range, the depth and compression are a pair the reader decodes, the masks
// pass CheckDibFormat.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gdi/byte_reader.h"
#include "gdi/dib.h"

namespace gdi::bmp {

// A value with the name and file offset it was read from, so that a check can say both.
template <typename T>
struct Field {
  const char* name;
  std::size_t offset;
  T value;
};

template <typename T>
[[noreturn]] void Reject(const Field<T>& f, const std::string& expected) {
  throw FormatError(f.name, f.offset, "is " + std::to_string(f.value) + "; expected " + expected);
}

struct Headers {
  Field<std::uint32_t> offBits;
  Field<std::uint32_t> sizeImage;   // bounds RLE data when nonzero; 0 after a core header
  Field<std::int32_t> heightField;  // for errors about the image size
  DWORD compression;                // as stored: BI_RGB, BI_RLE8, BI_RLE4 or BI_BITFIELDS
  int width;
  int height;  // always positive; topDown carries the sign of biHeight
  bool topDown;
  // Depth, masks and BI_RGB or BI_BITFIELDS (RLE decodes to BI_RGB); the palette comes later.
  DibFormat format;
  std::size_t tableEntries;  // colour table entries to read; 0 above 8 bpp
  std::size_t entryBytes;    // kQuadBytes, or kTripleBytes after a core header
};

// Reads from the start of the file up to the end of the masks, if any.
Headers ReadHeaders(ByteReader& r);

}  // namespace gdi::bmp
