// Reads a BMP file in stages: the file header, the DIB's header, masks and colour table
// (dib_header.cpp, dib_tables.cpp), then the rows, copied as they are or decoded from RLE
// (bmp_rle.cpp). Every offset, count and size product is checked before the rows are touched or
// the bitmap allocated.
//
// Fields of the file header read but ignored: bfSize, bfReserved1/2. Writers disagree on them;
// the bytes handed in are the file.
//
// Pixel indices past the end of a short colour table are kept as they are, not rejected: the
// platform shows them as black, and a bitmap made in memory may hold them just the same.

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "bmp/bmp_layout.h"
#include "bmp/bmp_rle.h"
#include "dib/dib_header.h"
#include "gdi/bmp.h"
#include "gdi/byte_reader.h"

namespace gdi {

namespace {

using dibinfo::Header;

// The two bytes as C writes them: printable ones as they are, others in hex ("\x89P": PNG).
std::string quoted(std::uint16_t magic) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (const int c : {magic & 0xFF, magic >> 8}) {
    if (c >= 0x20 && c < 0x7F) {
      text += static_cast<char>(c);
    } else {
      text += {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
    }
  }
  return "\"" + text + "\"";
}

// Returns bfOffBits, where the rows start.
Field<std::uint32_t> readFileHeader(ByteReader& r) {
  const auto type = ReadU16(r, "bfType");
  if (type.value != bmp::kMagic) {
    throw FormatError(type.name, type.offset, "is " + quoted(type.value) + "; expected \"BM\"");
  }
  r.skip("bfSize", 4);
  r.skip("bfReserved1", 2);
  r.skip("bfReserved2", 2);
  return ReadU32(r, "bfOffBits");
}

// Anything between the last table and bfOffBits (a hint table above 8 bpp, a gap) is skipped.
void seekToRows(ByteReader& r, const Field<std::uint32_t>& off, std::size_t fileSize) {
  if (off.value < r.position()) {
    Reject(off, "at least " + std::to_string(r.position()) +
                    ", the end of the headers, masks and colour table");
  }
  if (off.value > fileSize) {
    Reject(off, "at most " + std::to_string(fileSize) + ", the size of the file");
  }
  r.seek(off.name, off.value);
}

std::size_t checkedImageBytes(const Header& h) {
  try {
    return DibImageBytes(h.width, h.height, h.format.bitCount);
  } catch (const std::length_error& e) {
    const auto& f = h.heightField;
    throw FormatError(f.name, f.offset, "is " + std::to_string(f.value) + "; " + e.what());
  }
}

Dib allocate(const Header& h, DibFormat format) {
  try {
    return Dib(h.width, h.height, std::move(format), h.topDown);
  } catch (const std::bad_alloc&) {
    throw;  // the machine's limit, not the file's fault: no header field to blame
  } catch (const std::exception& e) {  // invalid_argument, length_error: checked above already
    throw FormatError("BITMAPINFOHEADER", bmp::kFileHeaderSize, e.what());
  }
}

// Every row must be there in full, the last row's padding included: rows are whole strides in
// this format, and a file that lacks the last padding is more likely cut short than trimmed. Bytes
// after the last row (a V5 colour profile, say) are ignored. The file's rows are in the order
// biHeight gives, which the bitmap keeps, so file rows map one to one onto memory rows. Padding,
// the unused low bits of a 1 or 4 bpp row's last byte included, is left zero.
Dib readRows(ByteReader& r, const Header& h, DibFormat format) {
  const std::size_t imageBytes = checkedImageBytes(h);
  if (imageBytes > r.remaining()) {
    throw FormatError("pixel rows", r.offset(),
                      "need " + std::to_string(imageBytes) + " bytes (" + std::to_string(h.height) +
                          " rows of " + std::to_string(imageBytes / h.height) + "); only " +
                          std::to_string(r.remaining()) + " remain");
  }
  Dib dib = allocate(h, std::move(format));
  const std::size_t stride = dib.stride();
  const std::size_t pixelBytes = bmp::PixelBytes(h.width, h.format.bitCount);
  const std::uint8_t lastMask = bmp::LastByteMask(h.width, h.format.bitCount);
  const auto bits = dib.bits();
  for (std::size_t at = 0; at < bits.size(); at += stride) {
    const auto row = r.bytes("pixel rows", stride);
    std::memcpy(bits.data() + at, row.data(), pixelBytes);
    bits[at + pixelBytes - 1] &= lastMask;
  }
  return dib;
}

// RLE data runs from bfOffBits to the end of the file, or for biSizeImage bytes when that is set.
Dib decodeRows(std::span<const std::uint8_t> file, std::uint32_t offBits, const Header& h,
               DibFormat format) {
  auto data = file.subspan(offBits);
  const auto& size = h.sizeImage;
  if (size.value > data.size()) {
    Reject(size, "0 or at most " + std::to_string(data.size()) +
                     ", the bytes from bfOffBits to the end of the file");
  }
  if (size.value != 0) data = data.first(size.value);
  checkedImageBytes(h);
  Dib dib = allocate(h, std::move(format));
  bmp::DecodeRle(data, offBits, dib);
  return dib;
}

}  // namespace

std::size_t BmpImageBytes(std::span<const std::uint8_t> file) {
  ByteReader r(file);
  readFileHeader(r);
  return checkedImageBytes(dibinfo::ReadHeader(r, dibinfo::Source::kFile));
}

DWORD BmpCompression(std::span<const std::uint8_t> file) {
  ByteReader r(file);
  readFileHeader(r);
  return dibinfo::ReadHeader(r, dibinfo::Source::kFile).compression.value;
}

Dib ReadBmp(std::span<const std::uint8_t> file) {
  ByteReader r(file);
  const auto offBits = readFileHeader(r);
  const Header h = dibinfo::ReadHeader(r, dibinfo::Source::kFile);
  DibFormat format = dibinfo::ReadTables(r, h, offBits.value);
  seekToRows(r, offBits, file.size());
  if (h.compression.value == BI_RLE8 || h.compression.value == BI_RLE4) {
    return decodeRows(file, offBits.value, h, std::move(format));
  }
  return readRows(r, h, std::move(format));
}

}  // namespace gdi
