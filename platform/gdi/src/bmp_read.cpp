// Reads a BMP file in stages: headers and masks (bmp_header.cpp), colour table, then the rows,
// copied as they are or decoded from RLE (bmp_rle.cpp). Every offset, count and size product is
// checked before the rows are touched or the bitmap allocated.
//
// Pixel indices past the end of a short colour table are kept as they are, not rejected: the
// platform shows them as black, and a bitmap made in memory may hold them just the same.

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "bmp_header.h"
#include "bmp_layout.h"
#include "bmp_rle.h"
#include "gdi/bmp.h"
#include "gdi/byte_reader.h"

namespace gdi {

namespace {

using bmp::Headers;

// The table lies between the headers and bfOffBits. Entries after a core header are RGBTRIPLEs,
// which have no reserved byte.
std::vector<RGBQUAD> readColourTable(ByteReader& r, const Headers& h) {
  if (h.tableEntries == 0) return {};
  const std::size_t at = r.offset();
  const std::size_t bytes = h.tableEntries * h.entryBytes;
  const std::string entries =
      std::to_string(h.tableEntries) + " entries of " + std::to_string(h.entryBytes) + " bytes";
  if (bytes > r.remaining()) {
    throw FormatError("colour table", at,
                      entries + " need " + std::to_string(bytes) + " bytes; only " +
                          std::to_string(r.remaining()) + " remain");
  }
  if (at + bytes > h.offBits.value) {
    throw FormatError("colour table", at,
                      entries + " end at " + std::to_string(at + bytes) + ", past bfOffBits " +
                          std::to_string(h.offBits.value) + " where the rows start");
  }
  std::vector<RGBQUAD> table(h.tableEntries);
  for (RGBQUAD& entry : table) {
    const auto b = r.bytes("colour table", h.entryBytes);
    entry = {b[0], b[1], b[2], h.entryBytes == bmp::kQuadBytes ? b[3] : BYTE{0}};
  }
  return table;
}

// Anything between the last table and bfOffBits (a hint table above 8 bpp, a gap) is skipped.
void seekToRows(ByteReader& r, const Headers& h, std::size_t fileSize) {
  const auto& off = h.offBits;
  if (off.value < r.position()) {
    bmp::Reject(off, "at least " + std::to_string(r.position()) +
                         ", the end of the headers, masks and colour table");
  }
  if (off.value > fileSize) {
    bmp::Reject(off, "at most " + std::to_string(fileSize) + ", the size of the file");
  }
  r.seek(off.name, off.value);
}

std::size_t checkedImageBytes(const Headers& h) {
  try {
    return DibImageBytes(h.width, h.height, h.format.bitCount);
  } catch (const std::length_error& e) {
    const auto& f = h.heightField;
    throw FormatError(f.name, f.offset, "is " + std::to_string(f.value) + "; " + e.what());
  }
}

Dib allocate(const Headers& h, std::vector<RGBQUAD> palette) {
  DibFormat format = h.format;
  format.palette = std::move(palette);
  try {
    return Dib(h.width, h.height, std::move(format), h.topDown);
  } catch (const std::exception& e) {  // invalid_argument, length_error: checked above already
    throw FormatError("BITMAPINFOHEADER", bmp::kFileHeaderSize, e.what());
  }
}

// Every row must be there in full, the last row's padding included: rows are whole strides in
// this format, and a file that lacks the last padding is more likely cut short than trimmed. Bytes
// after the last row (a V5 colour profile, say) are ignored. The file's rows are in the order
// biHeight gives, which the bitmap keeps, so file rows map one to one onto memory rows. Padding,
// the unused low bits of a 1 or 4 bpp row's last byte included, is left zero.
Dib readRows(ByteReader& r, const Headers& h, std::vector<RGBQUAD> palette) {
  const std::size_t imageBytes = checkedImageBytes(h);
  if (imageBytes > r.remaining()) {
    throw FormatError("pixel rows", r.offset(),
                      "need " + std::to_string(imageBytes) + " bytes (" + std::to_string(h.height) +
                          " rows of " + std::to_string(imageBytes / h.height) + "); only " +
                          std::to_string(r.remaining()) + " remain");
  }
  Dib dib = allocate(h, std::move(palette));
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
Dib decodeRows(std::span<const std::uint8_t> file, const Headers& h, std::vector<RGBQUAD> palette) {
  auto data = file.subspan(h.offBits.value);
  const auto& size = h.sizeImage;
  if (size.value > data.size()) {
    bmp::Reject(size, "0 or at most " + std::to_string(data.size()) +
                          ", the bytes from bfOffBits to the end of the file");
  }
  if (size.value != 0) data = data.first(size.value);
  checkedImageBytes(h);
  Dib dib = allocate(h, std::move(palette));
  bmp::DecodeRle(data, h.offBits.value, dib);
  return dib;
}

}  // namespace

Dib ReadBmp(std::span<const std::uint8_t> file) {
  ByteReader r(file);
  const Headers h = bmp::ReadHeaders(r);
  std::vector<RGBQUAD> palette = readColourTable(r, h);
  seekToRows(r, h, file.size());
  if (h.compression == BI_RLE8 || h.compression == BI_RLE4) {
    return decodeRows(file, h, std::move(palette));
  }
  return readRows(r, h, std::move(palette));
}

}  // namespace gdi
