/*
 * Copies pixel rows without changing colours: 24 bpp into 32 with a zero fourth byte, and 32, 24
 * and 8 bpp into the same depth. Forward copies of equal depth are one memcpy; reversed ones go
 * pixel by pixel from the source's end, so source and destination must not overlap.
 */
#include "kernels/row_kernels_portable.h"

#include <cstring>

#include "pixels/byte_order.h"

namespace gdi {

namespace {

void put24As32(const std::uint8_t* s, std::uint8_t* d) noexcept {
  d[0] = s[0];
  d[1] = s[1];
  d[2] = s[2];
  d[3] = 0;
}

// A word load and store a pixel: the word holds the next pixel's first byte too, masked off, so
// it serves every pixel but the run's last.
void put24As32Word(const std::uint8_t* s, std::uint8_t* d) noexcept {
  StoreLittleEndian<std::uint32_t>(d, LoadLittleEndian<std::uint32_t>(s) & 0x00FFFFFF);
}

}  // namespace

void Copy24To32Forward(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept {
  if (count == 0) return;
  // Writing the bound as k + 1 < count leaves the last pixel to the bytewise copy, as a word load
  // there would read one byte past the run.
  for (std::size_t k = 0; k + 1 < count; ++k) put24As32Word(src + 3 * k, dst + 4 * k);
  put24As32(src + 3 * (count - 1), dst + 4 * (count - 1));
}

void Copy24To32Reversed(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept {
  if (count == 0) return;
  // Reversed, the source's last pixel comes first, so the bytewise copy moves to the start.
  put24As32(src + 3 * (count - 1), dst);
  for (std::size_t k = 1; k < count; ++k) put24As32Word(src + 3 * (count - 1 - k), dst + 4 * k);
}

void Copy32To32Forward(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept {
  // Unlike the 24 bpp widening, this keeps the fourth byte as it is.
  if (count != 0) std::memcpy(dst, src, 4 * count);
}

void Copy32To32Reversed(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept {
  for (std::size_t k = 0; k < count; ++k) std::memcpy(dst + 4 * k, src + 4 * (count - 1 - k), 4);
}

void Copy24To24Forward(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept {
  if (count != 0) std::memcpy(dst, src, 3 * count);
}

void Copy24To24Reversed(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept {
  for (std::size_t k = 0; k < count; ++k) std::memcpy(dst + 3 * k, src + 3 * (count - 1 - k), 3);
}

void Copy8To8Forward(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept {
  if (count != 0) std::memcpy(dst, src, count);
}

void Copy8To8Reversed(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept {
  for (std::size_t k = 0; k < count; ++k) dst[k] = src[count - 1 - k];
}

}  // namespace gdi
