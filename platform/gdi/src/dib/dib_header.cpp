// The info header stage: which kinds of header there are, and reading each one's fields in
// order through the cursor.
//
// Fields read but ignored, since the pixels do not depend on them or they are often wrong:
// - biSizeImage for uncompressed rows: may be 0 and is often off; the size follows from the
//   dimensions. It does bound RLE data, where nothing else says where the data ends.
// - biXPelsPerMeter, biYPelsPerMeter: print resolution only.
// - biClrImportant: a display hint. biClrUsed above 8 bpp: a hint table for displays with fewer
//   colours; those pixels never index it, and bfOffBits says where the rows start.
// - the alpha mask, colour space, gamma, intent and profile of the longer Windows headers: pixels
//   are kept whole, alpha byte included, and colour management is out of our scope. Their RGB
//   masks are read only with BI_BITFIELDS; with BI_RGB the fixed masks apply.
// - the OS/2 2.x fields past the first 40 bytes (units, recording order, halftoning, colour
//   encoding, an application's identifier): each has only the one value that the first 40 bytes
//   already describe, bottom-up RGB rows, or says nothing about the pixels.

#include "dib/dib_header.h"

#include <algorithm>
#include <string>

#include "dib/dib_masks.h"

namespace gdi::dibinfo {

namespace {

// How a header's fields are laid out and what its compression codes mean. An OS/2 2.x header
// shares the first 40 bytes of BITMAPINFOHEADER, but its codes 3 and 4 are Huffman 1D and RLE24.
enum class Layout { kCore, kWindows, kOs2 };

struct Kind {
  std::uint32_t size;
  const char* name;
  Layout layout;
  bool inBitmapInfo;  // one of the platform's own structures, which a BITMAPINFO may start with
  MaskNames masks;    // the RGB masks inside the header, at its byte 40; none for 40 and less
  const char* rest;   // the fields after the masks (or after byte 40), skipped
};

// clang-format off
constexpr Kind kKinds[] = {
    {kCoreHeaderSize, "BITMAPCOREHEADER", Layout::kCore, false, {}, nullptr},
    {kInfoHeaderSize, "BITMAPINFOHEADER", Layout::kWindows, true, {}, nullptr},
    {52, "BITMAPV2INFOHEADER", Layout::kWindows, false, kPlainMaskNames, nullptr},
    {56, "BITMAPV3INFOHEADER", Layout::kWindows, false, kPlainMaskNames, "alpha mask"},
    {108, "BITMAPV4HEADER", Layout::kWindows, true, {"bV4RedMask", "bV4GreenMask", "bV4BlueMask"},
     "BITMAPV4HEADER/BITMAPV5HEADER fields"},
    {124, "BITMAPV5HEADER", Layout::kWindows, true, {"bV5RedMask", "bV5GreenMask", "bV5BlueMask"},
     "BITMAPV4HEADER/BITMAPV5HEADER fields"},
};
// clang-format on

// An OS/2 2.x header is 64 bytes, or cut short after any field from the depth on; the fields it
// leaves out are 0. The sizes a Windows header has too (40, 52, 56) are read as that one.
constexpr std::uint32_t kOs2Sizes[] = {16, 20, 24, 28, 32, 36, 42, 44, 46, 48, 60, 64};
constexpr Kind kOs2 = {0, "OS/2 2.x header", Layout::kOs2, false, {}, "OS/2 2.x header fields"};

std::string expectedSizes(Source source) {
  std::string text;
  for (const Kind& kind : kKinds) {
    if (source == Source::kBitmapInfo && !kind.inBitmapInfo) continue;
    if (!text.empty()) text += ", ";
    text += std::to_string(kind.size) + " (" + kind.name + ")";
  }
  if (source == Source::kBitmapInfo) return text;
  return text + " or an OS/2 2.x header of 16 to 64 bytes that ends after a field";
}

Kind kindOf(const Field<std::uint32_t>& size, Source source) {
  for (const Kind& kind : kKinds) {
    if (kind.size == size.value && (source == Source::kFile || kind.inBitmapInfo)) return kind;
  }
  if (source == Source::kFile && std::ranges::find(kOs2Sizes, size.value) != std::end(kOs2Sizes)) {
    Kind kind = kOs2;
    kind.size = size.value;
    return kind;
  }
  Reject(size, expectedSizes(source));
}

// Reads a header's fields in order. An OS/2 2.x header may end after any field; the fields it
// leaves out read as 0, which no check below refuses.
class FieldCursor {
 public:
  FieldCursor(ByteReader& r, std::size_t end) noexcept : r_(r), end_(end) {}

  Field<std::uint16_t> u16(const char* name) {
    return present(2) ? ReadU16(r_, name) : Field<std::uint16_t>{name, r_.offset(), 0};
  }
  Field<std::uint32_t> u32(const char* name) {
    return present(4) ? ReadU32(r_, name) : Field<std::uint32_t>{name, r_.offset(), 0};
  }
  Field<std::int32_t> i32(const char* name) {
    return present(4) ? ReadI32(r_, name) : Field<std::int32_t>{name, r_.offset(), 0};
  }
  void skip(const char* name, std::size_t bytes) {
    if (present(bytes)) r_.skip(name, bytes);
  }

 private:
  bool present(std::size_t bytes) const noexcept { return r_.position() + bytes <= end_; }

  ByteReader& r_;
  std::size_t end_;
};

Field<std::int32_t> widened(const Field<std::uint16_t>& f) {
  return {f.name, f.offset, f.value};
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

void checkDepth(const Field<std::uint16_t>& bitCount, Layout layout) {
  const int bpp = bitCount.value;
  if (layout == Layout::kCore) {
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) {
      Reject(bitCount, "1, 4, 8 or 24 with a BITMAPCOREHEADER");
    }
  } else if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    Reject(bitCount, "1, 4, 8, 16, 24 or 32");
  }
}

std::string described(DWORD compression, Layout layout) {
  const std::string value = std::to_string(compression);
  const bool os2 = layout == Layout::kOs2;
  switch (compression) {
    case BI_RGB:
      return value + " (BI_RGB)";
    case BI_RLE8:
      return value + " (BI_RLE8)";
    case BI_RLE4:
      return value + " (BI_RLE4)";
    case BI_BITFIELDS:
      return value + (os2 ? " (Huffman 1D, OS/2 2.x)" : " (BI_BITFIELDS)");
    case 4:
      return value + (os2 ? " (RLE24, OS/2 2.x)" : " (BI_JPEG)");
    case 5:
      return value + (os2 ? "" : " (BI_PNG)");
    default:
      return value;
  }
}

[[noreturn]] void rejectCompression(const Field<std::uint32_t>& compression,
                                    const std::string& found, Layout layout) {
  if (layout == Layout::kOs2) {
    throw FormatError(compression.name, compression.offset,
                      found +
                          "expected 0 (BI_RGB), 1 (BI_RLE8) at 8 bpp or 2 (BI_RLE4) at 4 bpp: "
                          "the Huffman 1D and RLE24 compressions of OS/2 2.x are not supported");
  }
  throw FormatError(compression.name, compression.offset,
                    found +
                        "expected 0 (BI_RGB), 1 (BI_RLE8) at 8 bpp, 2 (BI_RLE4) at 4 bpp or "
                        "3 (BI_BITFIELDS) at 16 or 32 bpp");
}

// Each compression goes with certain depths; RLE rows run bottom-up only, since the codes move
// up the bitmap. OS/2 2.x has no BI_BITFIELDS.
void checkCompression(const Field<std::uint32_t>& compression, int bitCount,
                      const Field<std::int32_t>& height, Layout layout) {
  const DWORD c = compression.value;
  const std::string found =
      "is " + described(c, layout) + " at " + std::to_string(bitCount) + " bpp; ";
  if (c == BI_RGB) return;
  if (c == BI_RLE8 || c == BI_RLE4) {
    const int depth = c == BI_RLE8 ? 8 : 4;
    if (bitCount != depth) {
      throw FormatError(compression.name, compression.offset,
                        found + "expected it only at " + std::to_string(depth) + " bpp");
    }
    if (height.value < 0) {
      throw FormatError(height.name, height.offset,
                        "is " + std::to_string(height.value) + " with " + described(c, layout) +
                            "; expected a positive height: RLE bitmaps are stored bottom-up");
    }
    return;
  }
  if (c == BI_BITFIELDS && layout == Layout::kWindows) {
    if (bitCount == 16 || bitCount == 32) return;
    throw FormatError(compression.name, compression.offset, found + "expected it at 16 or 32 bpp");
  }
  rejectCompression(compression, found, layout);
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

// An OS/2 1.x header: 16-bit dimensions, no compression, RGBTRIPLE colour table entries.
Header readCoreHeader(ByteReader& r) {
  const auto width = ReadU16(r, "bcWidth");
  const auto height = ReadU16(r, "bcHeight");
  const auto planes = ReadU16(r, "bcPlanes");
  const auto bitCount = ReadU16(r, "bcBitCount");

  Header h{};
  h.width = checkedWidth(widened(width));
  h.heightField = widened(height);
  h.height = checkedHeight(h.heightField);
  checkPlanes(planes);
  checkDepth(bitCount, Layout::kCore);
  const int bpp = bitCount.value;
  h.compression = {"biCompression", 0, BI_RGB};
  h.sizeImage = {"biSizeImage", 0, 0};
  h.format = DibFormat::Rgb(bpp);
  h.tableEntries = bpp <= 8 ? std::size_t{1} << bpp : 0;
  h.entryBytes = kTripleBytes;
  h.tableEndsEarly = true;
  return h;
}

// The fields after the first 40 bytes: the RGB masks, read only with BI_BITFIELDS, then the
// rest, skipped.
Masks readLaterFields(ByteReader& r, const Kind& kind, std::size_t end, bool bitfields) {
  Masks masks{};
  if (bitfields && kind.masks[0] != nullptr) masks = ReadMasks(r, kind.masks);
  if (kind.rest != nullptr) r.skip(kind.rest, end - r.position());
  return masks;
}

// The fields of a header after its size.
struct InfoFields {
  Field<std::int32_t> width, height;
  Field<std::uint16_t> planes, bitCount;
  Field<std::uint32_t> compression, sizeImage, clrUsed;
  Masks masks;
};

// `start` is the position of biSize.
InfoFields readInfoFields(ByteReader& r, const Kind& kind, std::size_t start) {
  const std::size_t end = start + kind.size;
  FieldCursor fields(r, end);
  InfoFields f{};
  f.width = fields.i32("biWidth");
  f.height = fields.i32("biHeight");
  f.planes = fields.u16("biPlanes");
  f.bitCount = fields.u16("biBitCount");
  f.compression = fields.u32("biCompression");
  f.sizeImage = fields.u32("biSizeImage");
  fields.skip("biXPelsPerMeter", 4);
  fields.skip("biYPelsPerMeter", 4);
  f.clrUsed = fields.u32("biClrUsed");
  fields.skip("biClrImportant", 4);
  const bool bitfields = kind.layout == Layout::kWindows && f.compression.value == BI_BITFIELDS;
  f.masks = readLaterFields(r, kind, end, bitfields);
  return f;
}

Header readInfoHeader(ByteReader& r, const Kind& kind, std::size_t start) {
  const InfoFields f = readInfoFields(r, kind, start);
  Header h{};
  h.width = checkedWidth(f.width);
  h.height = checkedHeight(f.height);
  h.topDown = f.height.value < 0;
  h.heightField = f.height;
  checkPlanes(f.planes);
  checkDepth(f.bitCount, kind.layout);
  const int bpp = f.bitCount.value;
  checkCompression(f.compression, bpp, f.height, kind.layout);
  h.compression = f.compression;
  h.sizeImage = f.sizeImage;
  h.tableEntries = tableEntries(f.clrUsed, bpp);
  h.entryBytes = kQuadBytes;
  h.format = DibFormat::Rgb(bpp);
  if (f.compression.value != BI_BITFIELDS) return h;
  h.masksFollow = kind.masks[0] == nullptr;
  h.format = h.masksFollow ? DibFormat::Bitfields(bpp, 0, 0, 0) : CheckedBitfields(bpp, f.masks);
  return h;
}

}  // namespace

std::uint32_t CheckedHeaderSize(const Field<std::uint32_t>& size, Source source) {
  return kindOf(size, source).size;
}

Header ReadHeader(ByteReader& r, Source source) {
  const std::size_t start = r.position();
  const Kind kind = kindOf(ReadU32(r, "biSize"), source);
  return kind.layout == Layout::kCore ? readCoreHeader(r) : readInfoHeader(r, kind, start);
}

}  // namespace gdi::dibinfo
