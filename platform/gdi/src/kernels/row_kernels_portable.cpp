#include "kernels/row_kernels_portable.h"

#include <cstring>

namespace gdi {

namespace {

void put24As32(const std::uint8_t* s, std::uint8_t* d) noexcept {
  d[0] = s[0];
  d[1] = s[1];
  d[2] = s[2];
  d[3] = 0;
}

}  // namespace

void Copy24To32Forward(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept {
  for (std::size_t k = 0; k < count; ++k) put24As32(src + 3 * k, dst + 4 * k);
}

void Copy24To32Reversed(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept {
  for (std::size_t k = 0; k < count; ++k) put24As32(src + 3 * (count - 1 - k), dst + 4 * k);
}

void Copy32To32Forward(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept {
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
