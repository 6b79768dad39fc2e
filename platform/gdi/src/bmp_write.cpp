// Writes a bitmap as BITMAPFILEHEADER + BITMAPINFOHEADER + rows, keeping its depth and row order.

#include "bmp_layout.h"
#include "gdi/bmp.h"

namespace gdi {

namespace {

// Appends little-endian values to the output.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void u16(std::uint16_t v) { put(v, 2); }
  void u32(std::uint32_t v) { put(v, 4); }
  void i32(std::int32_t v) { put(static_cast<std::uint32_t>(v), 4); }

 private:
  void put(std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }

  std::vector<std::uint8_t>& out_;
};

void writeFileHeader(ByteWriter& w, std::uint32_t imageBytes) {
  const auto offBits = static_cast<std::uint32_t>(bmp::kFileHeaderSize + bmp::kInfoHeaderSize);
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

// Rows go out in memory order, which is the file's order for the bitmap's own row order. Only
// the pixel bytes are copied: the padding is written as zeros whatever the bitmap holds there.
void writeRows(std::vector<std::uint8_t>& out, const Dib& dib) {
  const std::size_t stride = dib.stride();
  const std::size_t pixelBytes = static_cast<std::size_t>(dib.width()) * (dib.bitCount() / 8);
  const auto bits = dib.bits();
  for (std::size_t at = 0; at < bits.size(); at += stride) {
    const auto row = bits.subspan(at, pixelBytes);
    out.insert(out.end(), row.begin(), row.end());
    out.insert(out.end(), stride - pixelBytes, std::uint8_t{0});
  }
}

}  // namespace

std::vector<std::uint8_t> WriteBmp(const Dib& dib) {
  // A Dib holds at most kMaxImageBytes, so every size here fits a DWORD.
  const BITMAPINFOHEADER header = dib.header();
  std::vector<std::uint8_t> out;
  out.reserve(bmp::kFileHeaderSize + bmp::kInfoHeaderSize + dib.bits().size());
  ByteWriter w(out);
  writeFileHeader(w, header.biSizeImage);
  writeInfoHeader(w, header);
  writeRows(out, dib);
  return out;
}

}  // namespace gdi
