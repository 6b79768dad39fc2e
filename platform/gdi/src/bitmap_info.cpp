/*
 * Turns a BITMAPINFO in the caller's memory into the size, row order and pixel format of a DIB.
 * The header is checked before the masks or colour table are read, because where the table starts
 * depends on biSize. A refused field raises std::invalid_argument with its name, value and what
 * was expected.
 */
#include "bitmap_info.h"

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

namespace gdi {

namespace {

constexpr DWORD kInfoHeaderSize = 40;
constexpr DWORD kV4HeaderSize = 108;
constexpr DWORD kV5HeaderSize = 124;
// One offset serves all three header sizes: the masks follow a 40-byte header directly and lie
// inside the two longer ones.
constexpr std::size_t kMasksOffset = 40;

[[noreturn]] void Refuse(const char* field, std::int64_t value, const std::string& expected) {
  throw std::invalid_argument(std::string(field) + " is " + std::to_string(value) + "; expected " +
                              expected);
}

// The bytes after the header, which the caller vouches for.
const std::byte* BytesAt(const BITMAPINFO& info, std::size_t offset) noexcept {
  return reinterpret_cast<const std::byte*>(&info) + offset;
}

void CheckHeader(const BITMAPINFOHEADER& h) {
  if (h.biSize != kInfoHeaderSize && h.biSize != kV4HeaderSize && h.biSize != kV5HeaderSize) {
    Refuse("biSize", h.biSize, "40, 108 or 124");
  }
  if (h.biPlanes != 1) Refuse("biPlanes", h.biPlanes, "1");
  if (h.biHeight == 0) Refuse("biHeight", 0, "not 0");
  // A DIB section holds plain pixels: RLE data has no place to be drawn into.
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) {
    Refuse("biCompression", h.biCompression, "BI_RGB (0) or BI_BITFIELDS (3)");
  }
}

// Call only for 1, 4 or 8 bpp. The caller's memory must hold the whole table: biClrUsed 0 at 8 bpp
// reads 256 entries, 1024 bytes.
std::vector<RGBQUAD> ReadColourTable(const BITMAPINFO& info) {
  const BITMAPINFOHEADER& h = info.bmiHeader;
  const std::size_t most = std::size_t{1} << h.biBitCount;
  if (h.biClrUsed > most) {
    Refuse("biClrUsed", h.biClrUsed,
           "0 to " + std::to_string(most) + " at " + std::to_string(h.biBitCount) + " bpp");
  }
  std::vector<RGBQUAD> table(h.biClrUsed == 0 ? most : h.biClrUsed);
  std::memcpy(table.data(), BytesAt(info, h.biSize), table.size() * sizeof(RGBQUAD));
  return table;
}

DibFormat ReadFormat(const BITMAPINFO& info) {
  const BITMAPINFOHEADER& h = info.bmiHeader;
  if (h.biCompression == BI_BITFIELDS) {
    DWORD masks[3];
    std::memcpy(masks, BytesAt(info, kMasksOffset), sizeof masks);
    return DibFormat::Bitfields(h.biBitCount, masks[0], masks[1], masks[2]);
  }
  if (h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8) {
    return DibFormat::Indexed(h.biBitCount, ReadColourTable(info));
  }
  return DibFormat::Rgb(h.biBitCount);
}

}  // namespace

DibLayout ReadBitmapInfo(const BITMAPINFO& info) {
  const BITMAPINFOHEADER& h = info.bmiHeader;
  CheckHeader(h);
  // Widened before negating, since -2147483648 has no positive 32-bit counterpart. A biHeight of
  // -480 gives 480 rows, top-down.
  const std::int64_t height = h.biHeight < 0 ? -std::int64_t{h.biHeight} : h.biHeight;
  if (height > kMaxDimension) {
    Refuse("biHeight", h.biHeight, "at most " + std::to_string(kMaxDimension) + " rows either way");
  }
  return {h.biWidth, static_cast<int>(height), h.biHeight < 0, ReadFormat(info)};
}

}  // namespace gdi
