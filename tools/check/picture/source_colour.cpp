#include "check/picture/source_colour.h"

#include <bit>

namespace check {

namespace {

std::uint32_t littleEndian(const std::uint8_t* p, int bytes) noexcept {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

// Indices are packed from the most significant bits of each byte: pixel 0 is the top bits.
unsigned indexAt(const std::uint8_t* row, int x, int bitCount) noexcept {
  const int perByte = 8 / bitCount;
  const int shift = 8 - bitCount * (x % perByte + 1);
  return (row[x / perByte] >> shift) & ((1u << bitCount) - 1);
}

Bgrx fromTable(const gdi::Dib& dib, unsigned index) noexcept {
  const auto table = dib.palette();
  if (index >= table.size()) return {0, 0, 0, 0};
  const RGBQUAD& entry = table[index];
  return {entry.rgbBlue, entry.rgbGreen, entry.rgbRed, 0};
}

std::uint8_t channel(std::uint32_t pixel, DWORD mask) noexcept {
  if (mask == 0) return 0;
  return WidenChannel((pixel & mask) >> std::countr_zero(mask), std::popcount(mask));
}

Bgrx fromMasks(std::uint32_t pixel, DWORD red, DWORD green, DWORD blue) noexcept {
  return {channel(pixel, blue), channel(pixel, green), channel(pixel, red), 0};
}

// 32 bpp bit fields with BI_RGB's own masks mean what BI_RGB means; the copy takes them as one
// format and, as between equal formats, carries the whole word, fourth byte included.
bool hasRgbMasks(const gdi::DibFormat& format) noexcept {
  return format.redMask == 0x00FF0000 && format.greenMask == 0x0000FF00 &&
         format.blueMask == 0x000000FF;
}

}  // namespace

std::uint8_t WidenChannel(std::uint32_t value, int bits) noexcept {
  if (bits >= 8) return static_cast<std::uint8_t>(value >> (bits - 8));
  // Repeat the pattern until it fills at least 8 bits, then keep the top 8.
  std::uint32_t wide = 0;
  int filled = 0;
  for (; filled < 8; filled += bits) wide = (wide << bits) | value;
  return static_cast<std::uint8_t>(wide >> (filled - 8));
}

Bgrx ColourAt(const gdi::Dib& dib, int x, int y) noexcept {
  const std::uint8_t* row = dib.row(y);
  const gdi::DibFormat& format = dib.format();
  const bool bitfields = format.compression == BI_BITFIELDS;
  switch (format.bitCount) {
    case 1:
    case 4:
    case 8:
      return fromTable(dib, indexAt(row, x, format.bitCount));
    case 16: {
      const std::uint32_t pixel = littleEndian(row + 2 * x, 2);
      return bitfields ? fromMasks(pixel, format.redMask, format.greenMask, format.blueMask)
                       : fromMasks(pixel, 0x7C00, 0x03E0, 0x001F);
    }
    case 24:
      return {row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
    default: {
      const std::uint8_t* p = row + 4 * static_cast<std::size_t>(x);
      if (!bitfields || hasRgbMasks(format)) return {p[0], p[1], p[2], p[3]};
      return fromMasks(littleEndian(p, 4), format.redMask, format.greenMask, format.blueMask);
    }
  }
}

}  // namespace check
