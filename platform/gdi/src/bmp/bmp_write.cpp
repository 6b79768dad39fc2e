// Writes a bitmap as BITMAPFILEHEADER + BITMAPINFOHEADER, then the BI_BITFIELDS masks or the
// colour table if the format has them, then the rows, keeping its depth and row order. A 40-byte
// header is the one every reader takes; the masks after it say what a V4 header would.

#include "bmp/bmp_layout.h"
#include "dib/dib_header.h"
#include "gdi/bmp.h"

namespace gdi {

namespace {

// Appends little-endian values to the output.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void u8(std::uint8_t v) { out_.push_back(v); }
  void u16(std::uint16_t v) { put(v, 2); }
  void u32(std::uint32_t v) { put(v, 4); }
  void i32(std::int32_t v) { put(static_cast<std::uint32_t>(v), 4); }

 private:
  void put(std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }

  std::vector<std::uint8_t>& out_;
};

// The masks and the colour table, between the header and the rows.
std::size_t tablesBytes(const Dib& dib) {
  const std::size_t masks = dib.format().compression == BI_BITFIELDS ? dibinfo::kMaskBytes : 0;
  return masks + dib.palette().size() * dibinfo::kQuadBytes;
}

void writeFileHeader(ByteWriter& w, std::uint32_t offBits, std::uint32_t imageBytes) {
  w.u16(bmp::kMagic);
  w.u32(offBits + imageBytes);  // bfSize
  w.u16(0);                     // bfReserved1
  w.u16(0);                     // bfReserved2
  w.u32(offBits);
}

void writeInfoHeader(ByteWriter& w, const BITMAPINFOHEADER& h) {
  w.u32(h.biSize);
  w.i32(h.biWidth);
  w.i32(h.biHeight);
  w.u16(h.biPlanes);
  w.u16(h.biBitCount);
  w.u32(h.biCompression);
  w.u32(h.biSizeImage);
  w.i32(h.biXPelsPerMeter);
  w.i32(h.biYPelsPerMeter);
  w.u32(h.biClrUsed);
  w.u32(h.biClrImportant);
}

void writeTables(ByteWriter& w, const DibFormat& format) {
  if (format.compression == BI_BITFIELDS) {
    w.u32(format.redMask);
    w.u32(format.greenMask);
    w.u32(format.blueMask);
  }
  for (const RGBQUAD& entry : format.palette) {
    w.u8(entry.rgbBlue);
    w.u8(entry.rgbGreen);
    w.u8(entry.rgbRed);
    w.u8(entry.rgbReserved);
  }
}

// Rows go out in memory order, which is the file's order for the bitmap's own row order. Only
// the pixel bits are copied: padding, the unused low bits of a 1 or 4 bpp row's last byte
// included, is written as zeros whatever the bitmap holds there.
void writeRows(std::vector<std::uint8_t>& out, const Dib& dib) {
  const std::size_t stride = dib.stride();
  const std::size_t pixelBytes = bmp::PixelBytes(dib.width(), dib.bitCount());
  const std::uint8_t lastMask = bmp::LastByteMask(dib.width(), dib.bitCount());
  const auto bits = dib.bits();
  for (std::size_t at = 0; at < bits.size(); at += stride) {
    const auto row = bits.subspan(at, pixelBytes);
    out.insert(out.end(), row.begin(), row.end());
    out.back() &= lastMask;
    out.insert(out.end(), stride - pixelBytes, std::uint8_t{0});
  }
}

}  // namespace

std::vector<std::uint8_t> WriteBmp(const Dib& dib) {
  // A Dib holds at most kMaxImageBytes and 256 palette entries, so every size here fits a DWORD.
  const BITMAPINFOHEADER header = dib.header();
  const auto offBits = static_cast<std::uint32_t>(bmp::kFileHeaderSize + dibinfo::kInfoHeaderSize +
                                                  tablesBytes(dib));
  std::vector<std::uint8_t> out;
  out.reserve(offBits + dib.bits().size());
  ByteWriter w(out);
  writeFileHeader(w, offBits, header.biSizeImage);
  writeInfoHeader(w, header);
  writeTables(w, dib.format());
  writeRows(out, dib);
  return out;
}

}  // namespace gdi
