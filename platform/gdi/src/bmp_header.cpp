// The header stage of the BMP reader: BITMAPFILEHEADER, then BITMAPCOREHEADER, BITMAPINFOHEADER,
// BITMAPV4HEADER or BITMAPV5HEADER, then the masks that follow a BITMAPINFOHEADER with
// BI_BITFIELDS. Every field is read through the cursor and checked before anything is allocated.
//
// Fields read but ignored, since the pixels do not depend on them or they are often wrong:
// - bfSize, bfReserved1/2: writers disagree on them; the bytes handed in are the file.
// - biSizeImage for uncompressed rows: may be 0 and is often off; the size follows from the
//   dimensions. It does bound RLE data, where nothing else says where the data ends.
// - biXPelsPerMeter, biYPelsPerMeter: print resolution only.
// - biClrImportant: a display hint. biClrUsed above 8 bpp: a hint table for displays with fewer
//   colours; those pixels never index it, and bfOffBits says where the rows start.
// - the alpha mask, colour space, gamma, intent and profile of V4/V5 headers: pixels are kept
//   whole, alpha byte included, and colour management is out of our scope. Their RGB masks are
//   read only with BI_BITFIELDS; with BI_RGB the fixed masks apply.

#include "bmp_header.h"

#include <stdexcept>
#include <string_view>

#include "bmp_layout.h"

namespace gdi::bmp {

namespace {

Field<std::uint16_t> readU16(ByteReader& r, const char* name) {
  const std::size_t at = r.offset();
  return {name, at, r.u16(name)};
}
Field<std::uint32_t> readU32(ByteReader& r, const char* name) {
  const std::size_t at = r.offset();
  return {name, at, r.u32(name)};
}
Field<std::int32_t> readI32(ByteReader& r, const char* name) {
  const std::size_t at = r.offset();
  return {name, at, r.i32(name)};
}
Field<std::int32_t> widened(const Field<std::uint16_t>& f) {
  return {f.name, f.offset, f.value};
}

std::string quoted(std::uint16_t magic) {
  std::string text;
  for (const int c : {magic & 0xFF, magic >> 8}) {
    text +=
        (c >= 0x20 && c < 0x7F) ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c);
  }
  return "\"" + text + "\"";
}

std::string hex(DWORD value) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += digits[(value >> shift) & 0xF];
  return text;
}

Field<std::uint32_t> readFileHeader(ByteReader& r) {
  const auto type = readU16(r, "bfType");
  if (type.value != kMagic) {
    throw FormatError(type.name, type.offset, "is " + quoted(type.value) + "; expected \"BM\"");
  }
  r.skip("bfSize", 4);
  r.skip("bfReserved1", 2);
  r.skip("bfReserved2", 2);
  return readU32(r, "bfOffBits");
}

void checkHeaderSize(const Field<std::uint32_t>& size) {
  if (size.value != kCoreHeaderSize && size.value != kInfoHeaderSize &&
      size.value != kV4HeaderSize && size.value != kV5HeaderSize) {
    Reject(size,
           "12 (BITMAPCOREHEADER), 40 (BITMAPINFOHEADER), 108 (BITMAPV4HEADER) or 124 "
           "(BITMAPV5HEADER); OS/2 2.x headers are not supported");
  }
}

int checkedWidth(const Field<std::int32_t>& width) {
  if (width.value < 1 || width.value > kMaxDimension) {
    Reject(width, "1 to " + std::to_string(kMaxDimension));
  }
  return width.value;
}

// Rows of a negative biHeight run top-down. INT_MIN has no positive counterpart, so the range
// is checked before the sign is dropped.
int checkedHeight(const Field<std::int32_t>& height) {
  const std::int32_t h = height.value;
  if (h == 0 || h < -kMaxDimension || h > kMaxDimension) {
    const std::string limit = std::to_string(kMaxDimension);
    Reject(height, "1 to " + limit + " (bottom-up) or -1 to -" + limit + " (top-down)");
  }
  return h < 0 ? -h : h;
}

void checkPlanes(const Field<std::uint16_t>& planes) {
  if (planes.value != 1) Reject(planes, "1");
}

std::string described(DWORD compression) {
  const std::string value = std::to_string(compression);
  switch (compression) {
    case BI_RGB:
      return value + " (BI_RGB)";
    case BI_RLE8:
      return value + " (BI_RLE8)";
    case BI_RLE4:
      return value + " (BI_RLE4)";
    case BI_BITFIELDS:
      return value + " (BI_BITFIELDS)";
    case 4:
      return value + " (BI_JPEG)";
    case 5:
      return value + " (BI_PNG)";
    default:
      return value;
  }
}

// Each compression goes with certain depths; RLE rows run bottom-up only, since the codes move
// up the bitmap.
void checkCompression(const Field<std::uint32_t>& compression, int bitCount,
                      const Field<std::int32_t>& height) {
  const DWORD c = compression.value;
  const std::string found = "is " + described(c) + " at " + std::to_string(bitCount) + " bpp; ";
  if (c == BI_RGB) return;
  if (c == BI_RLE8 || c == BI_RLE4) {
    const int depth = c == BI_RLE8 ? 8 : 4;
    if (bitCount != depth) {
      throw FormatError(compression.name, compression.offset,
                        found + "expected it only at " + std::to_string(depth) + " bpp");
    }
    if (height.value < 0) {
      throw FormatError(height.name, height.offset,
                        "is " + std::to_string(height.value) + " with " + described(c) +
                            "; expected a positive height: RLE bitmaps are stored bottom-up");
    }
    return;
  }
  if (c == BI_BITFIELDS) {
    if (bitCount == 16 || bitCount == 32) return;
    throw FormatError(compression.name, compression.offset, found + "expected it at 16 or 32 bpp");
  }
  throw FormatError(compression.name, compression.offset,
                    found +
                        "expected 0 (BI_RGB), 1 (BI_RLE8) at 8 bpp, 2 (BI_RLE4) at 4 bpp or "
                        "3 (BI_BITFIELDS) at 16 or 32 bpp");
}

// 0 means the full table for the depth. Above 8 bpp any table is a hint that the rows skip.
std::size_t tableEntries(const Field<std::uint32_t>& clrUsed, int bitCount) {
  if (bitCount > 8) return 0;
  const std::size_t full = std::size_t{1} << bitCount;
  if (clrUsed.value > full) {
    Reject(clrUsed, "0 to " + std::to_string(full) + " at " + std::to_string(bitCount) +
                        " bpp (0: the full table)");
  }
  return clrUsed.value == 0 ? full : clrUsed.value;
}

struct Masks {
  Field<std::uint32_t> red;
  Field<std::uint32_t> green;
  Field<std::uint32_t> blue;
};

Masks readMasks(ByteReader& r, const char* red, const char* green, const char* blue) {
  const auto redMask = readU32(r, red);
  const auto greenMask = readU32(r, green);
  return {redMask, greenMask, readU32(r, blue)};
}

// CheckDibFormat names the mask it rejects first ("green mask ..."); for overlapping masks it
// names none, so the later of the first overlapping pair is blamed.
const Field<std::uint32_t>& blamedMask(const Masks& m, std::string_view message) {
  if (message.starts_with("red")) return m.red;
  if (message.starts_with("green")) return m.green;
  if (message.starts_with("blue")) return m.blue;
  if (m.red.value & m.green.value) return m.green;
  return m.blue;
}

DibFormat checkedBitfields(int bitCount, const Masks& m) {
  DibFormat format = DibFormat::Bitfields(bitCount, m.red.value, m.green.value, m.blue.value);
  try {
    CheckDibFormat(format);
  } catch (const std::invalid_argument& e) {
    const auto& f = blamedMask(m, e.what());
    throw FormatError(f.name, f.offset, "is " + hex(f.value) + "; " + e.what());
  }
  return format;
}

Headers readCoreHeader(ByteReader& r) {
  const auto width = readU16(r, "bcWidth");
  const auto height = readU16(r, "bcHeight");
  const auto planes = readU16(r, "bcPlanes");
  const auto bitCount = readU16(r, "bcBitCount");

  Headers h{};
  h.width = checkedWidth(widened(width));
  h.heightField = widened(height);
  h.height = checkedHeight(h.heightField);
  checkPlanes(planes);
  const int bpp = bitCount.value;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) {
    Reject(bitCount, "1, 4, 8 or 24 with a BITMAPCOREHEADER");
  }
  h.compression = BI_RGB;
  h.sizeImage = {"biSizeImage", 0, 0};
  h.format = DibFormat::Rgb(bpp);
  h.tableEntries = bpp <= 8 ? std::size_t{1} << bpp : 0;
  h.entryBytes = kTripleBytes;
  return h;
}

// The fields a V4 or V5 header adds: only their RGB masks matter, and only with BI_BITFIELDS.
Masks readV4V5Fields(ByteReader& r, std::uint32_t size, bool bitfields) {
  std::size_t extra = size - kInfoHeaderSize;
  Masks masks{};
  if (bitfields && extra != 0) {
    masks = size == kV4HeaderSize ? readMasks(r, "bV4RedMask", "bV4GreenMask", "bV4BlueMask")
                                  : readMasks(r, "bV5RedMask", "bV5GreenMask", "bV5BlueMask");
    extra -= kMaskBytes;
  }
  r.skip("BITMAPV4HEADER/BITMAPV5HEADER fields", extra);
  return masks;
}

void checkDepth(const Field<std::uint16_t>& bitCount) {
  const int bpp = bitCount.value;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    Reject(bitCount, "1, 4, 8, 16, 24 or 32");
  }
}

Headers readInfoHeader(ByteReader& r, std::uint32_t size) {
  const auto width = readI32(r, "biWidth");
  const auto height = readI32(r, "biHeight");
  const auto planes = readU16(r, "biPlanes");
  const auto bitCount = readU16(r, "biBitCount");
  const auto compression = readU32(r, "biCompression");
  const auto sizeImage = readU32(r, "biSizeImage");
  r.skip("biXPelsPerMeter", 4);
  r.skip("biYPelsPerMeter", 4);
  const auto clrUsed = readU32(r, "biClrUsed");
  r.skip("biClrImportant", 4);
  const bool bitfields = compression.value == BI_BITFIELDS;
  Masks masks = readV4V5Fields(r, size, bitfields);

  Headers h{};
  h.width = checkedWidth(width);
  h.height = checkedHeight(height);
  h.topDown = height.value < 0;
  h.heightField = height;
  checkPlanes(planes);
  checkDepth(bitCount);
  const int bpp = bitCount.value;
  checkCompression(compression, bpp, height);
  h.compression = compression.value;
  h.sizeImage = sizeImage;
  h.tableEntries = tableEntries(clrUsed, bpp);
  h.entryBytes = kQuadBytes;
  if (!bitfields) {
    h.format = DibFormat::Rgb(bpp);
    return h;
  }
  if (size == kInfoHeaderSize) masks = readMasks(r, "red mask", "green mask", "blue mask");
  h.format = checkedBitfields(bpp, masks);
  return h;
}

}  // namespace

Headers ReadHeaders(ByteReader& r) {
  const auto offBits = readFileHeader(r);
  const auto size = readU32(r, "biSize");
  checkHeaderSize(size);
  Headers h = size.value == kCoreHeaderSize ? readCoreHeader(r) : readInfoHeader(r, size.value);
  h.offBits = offBits;
  return h;
}

}  // namespace gdi::bmp
