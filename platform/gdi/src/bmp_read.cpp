// Reads a BMP file in stages: file header, info header, palette skip, rows. Every field is read
// through the bounded cursor, and every offset, dimension and size product is checked before the
// rows are touched or the bitmap allocated.
//
// Fields read but ignored, since the pixels do not depend on them or they are often wrong:
// - bfSize, bfReserved1/2: writers disagree on them; the bytes handed in are the file.
// - biSizeImage: may be 0 for BI_RGB and is often off; the size follows from the dimensions.
// - biXPelsPerMeter, biYPelsPerMeter: print resolution only.
// - biClrUsed, biClrImportant: a 24 or 32 bpp file may carry a palette as a hint for displays
//   with fewer colours; its pixels never index it, and bfOffBits says where the rows start.
// - the extra fields of BITMAPV4HEADER/BITMAPV5HEADER (masks, colour space, gamma, intent,
//   profile): with BI_RGB the masks do not apply, and colour management is out of our scope.

#include <cstring>
#include <stdexcept>
#include <string>

#include "bmp_layout.h"
#include "gdi/bmp.h"
#include "gdi/byte_reader.h"

namespace gdi {

namespace {

// A value with the name and file offset it was read from, so that a check can say both.
template <typename T>
struct Field {
  const char* name;
  std::size_t offset;
  T value;
};

template <typename T>
[[noreturn]] void reject(const Field<T>& f, const std::string& expected) {
  throw FormatError(f.name, f.offset, "is " + std::to_string(f.value) + "; expected " + expected);
}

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

struct FileHeader {
  Field<std::uint32_t> offBits;
};

struct InfoHeader {
  int width;
  int height;  // always positive; topDown carries the sign of biHeight
  bool topDown;
  int bitCount;
  Field<std::int32_t> heightField;  // for errors about the image size
};

std::string quoted(std::uint16_t magic) {
  std::string text;
  for (const int c : {magic & 0xFF, magic >> 8}) {
    text +=
        (c >= 0x20 && c < 0x7F) ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c);
  }
  return "\"" + text + "\"";
}

FileHeader readFileHeader(ByteReader& r) {
  const auto type = readU16(r, "bfType");
  if (type.value != bmp::kMagic) {
    throw FormatError(type.name, type.offset, "is " + quoted(type.value) + "; expected \"BM\"");
  }
  r.skip("bfSize", 4);
  r.skip("bfReserved1", 2);
  r.skip("bfReserved2", 2);
  return {readU32(r, "bfOffBits")};
}

void checkHeaderSize(const Field<std::uint32_t>& size) {
  if (size.value != bmp::kInfoHeaderSize && size.value != bmp::kV4HeaderSize &&
      size.value != bmp::kV5HeaderSize) {
    reject(size,
           "40 (BITMAPINFOHEADER), 108 (BITMAPV4HEADER) or 124 (BITMAPV5HEADER); "
           "core and OS/2 headers are not supported");
  }
}

int checkedWidth(const Field<std::int32_t>& width) {
  if (width.value < 1 || width.value > kMaxDimension) {
    reject(width, "1 to " + std::to_string(kMaxDimension));
  }
  return width.value;
}

// Rows of a negative biHeight run top-down. INT_MIN has no positive counterpart, so the range
// is checked before the sign is dropped.
int checkedHeight(const Field<std::int32_t>& height) {
  const std::int32_t h = height.value;
  if (h == 0 || h < -kMaxDimension || h > kMaxDimension) {
    const std::string limit = std::to_string(kMaxDimension);
    reject(height, "1 to " + limit + " (bottom-up) or -1 to -" + limit + " (top-down)");
  }
  return h < 0 ? -h : h;
}

const char* compressionName(std::uint32_t value) {
  switch (value) {
    case BI_RGB:
      return " (BI_RGB)";
    case BI_RLE8:
      return " (BI_RLE8)";
    case BI_RLE4:
      return " (BI_RLE4)";
    case BI_BITFIELDS:
      return " (BI_BITFIELDS)";
    default:
      return "";
  }
}

InfoHeader readInfoHeader(ByteReader& r) {
  const auto size = readU32(r, "biSize");
  checkHeaderSize(size);
  const auto width = readI32(r, "biWidth");
  const auto height = readI32(r, "biHeight");
  const auto planes = readU16(r, "biPlanes");
  const auto bitCount = readU16(r, "biBitCount");
  const auto compression = readU32(r, "biCompression");
  r.skip("biSizeImage", 4);
  r.skip("biXPelsPerMeter", 4);
  r.skip("biYPelsPerMeter", 4);
  r.skip("biClrUsed", 4);
  r.skip("biClrImportant", 4);
  r.skip("BITMAPV4HEADER/BITMAPV5HEADER fields", size.value - bmp::kInfoHeaderSize);

  InfoHeader info{checkedWidth(width), checkedHeight(height), height.value < 0, 0, height};
  if (planes.value != 1) reject(planes, "1");
  if (bitCount.value != 24 && bitCount.value != 32) reject(bitCount, "24 or 32");
  info.bitCount = bitCount.value;
  if (compression.value != BI_RGB) {
    throw FormatError(compression.name, compression.offset,
                      "is " + std::to_string(compression.value) +
                          compressionName(compression.value) + "; expected 0 (BI_RGB)");
  }
  return info;
}

// The palette, if any, lies between the headers and bfOffBits; 24 and 32 bpp pixels never
// index it, so it is skipped whole by moving to bfOffBits.
void skipPalette(ByteReader& r, const FileHeader& file, std::size_t fileSize) {
  const auto& off = file.offBits;
  if (off.value < r.position()) {
    reject(off, "at least " + std::to_string(r.position()) + ", the end of the headers");
  }
  if (off.value > fileSize) {
    reject(off, "at most " + std::to_string(fileSize) + ", the size of the file");
  }
  r.seek(off.name, off.value);
}

std::size_t checkedImageBytes(const InfoHeader& info) {
  try {
    return DibImageBytes(info.width, info.height, info.bitCount);
  } catch (const std::length_error& e) {
    const auto& h = info.heightField;
    throw FormatError(h.name, h.offset, "is " + std::to_string(h.value) + "; " + e.what());
  }
}

Dib allocate(const InfoHeader& info) {
  try {
    return Dib(info.width, info.height, info.bitCount, info.topDown);
  } catch (const std::exception& e) {  // invalid_argument, length_error: checked above already
    throw FormatError("BITMAPINFOHEADER", bmp::kFileHeaderSize, e.what());
  }
}

// Every row must be there in full, the last row's padding included: rows are whole strides in
// this format, and a file that lacks the last padding is more likely cut short than trimmed. Bytes
// after the last row (a V5 colour profile, say) are ignored. The file's rows are in the order
// biHeight gives, which the bitmap keeps, so file rows map one to one onto memory rows.
Dib readRows(ByteReader& r, const InfoHeader& info) {
  const std::size_t imageBytes = checkedImageBytes(info);
  if (imageBytes > r.remaining()) {
    throw FormatError("pixel rows", r.offset(),
                      "need " + std::to_string(imageBytes) + " bytes (" +
                          std::to_string(info.height) + " rows of " +
                          std::to_string(imageBytes / info.height) + "); only " +
                          std::to_string(r.remaining()) + " remain");
  }
  Dib dib = allocate(info);
  const std::size_t stride = dib.stride();
  const std::size_t pixelBytes = static_cast<std::size_t>(info.width) * (info.bitCount / 8);
  const auto bits = dib.bits();
  for (std::size_t at = 0; at < bits.size(); at += stride) {
    const auto row = r.bytes("pixel rows", stride);
    std::memcpy(bits.data() + at, row.data(), pixelBytes);  // padding stays zero
  }
  return dib;
}

}  // namespace

Dib ReadBmp(std::span<const std::uint8_t> file) {
  ByteReader r(file);
  const FileHeader fileHeader = readFileHeader(r);
  const InfoHeader info = readInfoHeader(r);
  skipPalette(r, fileHeader, file.size());
  return readRows(r, info);
}

}  // namespace gdi
