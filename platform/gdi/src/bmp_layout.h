// Where things sit in a BMP file, shared by the reader and the writer. Only the sizes and the
// magic are here: each stage reads its fields in order through the cursor.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gdi::bmp {

inline constexpr std::uint16_t kMagic = 0x4D42;  // "BM", little-endian
inline constexpr std::size_t kFileHeaderSize = 14;
inline constexpr std::uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
inline constexpr std::uint32_t kV4HeaderSize = 108;   // BITMAPV4HEADER
inline constexpr std::uint32_t kV5HeaderSize = 124;   // BITMAPV5HEADER

}  // namespace gdi::bmp
