// Where things sit in a BMP file around its DIB, shared by the reader and the writer: the magic,
// the file header's size and the row arithmetic. The DIB's own sizes are in dib_header.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gdi::bmp {

inline constexpr std::uint16_t kMagic = 0x4D42;  // "BM", little-endian
inline constexpr std::size_t kFileHeaderSize = 14;

// Bytes of a row that hold pixel bits; the rest of the stride is padding.
inline constexpr std::size_t PixelBytes(int width, int bitCount) {
  return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 7) / 8;
}

// The bits of the last pixel byte that belong to pixels (1 and 4 bpp rows may end inside a byte;
// the low bits past the last pixel are padding). 0xFF when the row ends on a byte boundary.
inline constexpr std::uint8_t LastByteMask(int width, int bitCount) {
  const auto used = static_cast<unsigned>((static_cast<std::size_t>(width) * bitCount) % 8);
  return used == 0 ? std::uint8_t{0xFF} : static_cast<std::uint8_t>(0xFF00u >> used);
}

}  // namespace gdi::bmp
