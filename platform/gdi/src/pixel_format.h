// The two pixel layouts a bitmap can have, and the generic pixel access the copy falls back on.
// A pixel travels as one 32-bit value B | G << 8 | R << 16 | X << 24, X being the fourth byte.
#pragma once

#include <cstdint>

#include "gdi/dib.h"

namespace gdi {

enum class PixelFormat : std::uint8_t { kBgr24, kBgrx32 };

// Only 24 and 32 bpp BI_RGB bitmaps are read and written pixel by pixel. Known gap: palettes,
// 16 bits and bit fields, which a bitmap read from a file may have, are refused by the callers.
inline bool HasPixelFormat(const Dib& dib) noexcept {
  return (dib.bitCount() == 24 || dib.bitCount() == 32) && dib.header().biCompression == BI_RGB;
}

// Only for a bitmap that HasPixelFormat accepts.
inline PixelFormat FormatOf(const Dib& dib) noexcept {
  return dib.bitCount() == 24 ? PixelFormat::kBgr24 : PixelFormat::kBgrx32;
}

constexpr int BytesPerPixel(PixelFormat format) noexcept {
  return format == PixelFormat::kBgr24 ? 3 : 4;
}

// A 24-bit pixel reads with X = 0; writing one drops X.
inline std::uint32_t ReadPixel(PixelFormat format, const std::uint8_t* p) noexcept {
  const std::uint32_t bgr = p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
  return format == PixelFormat::kBgr24 ? bgr : bgr | (std::uint32_t{p[3]} << 24);
}

inline void WritePixel(PixelFormat format, std::uint8_t* p, std::uint32_t value) noexcept {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
  p[2] = static_cast<std::uint8_t>(value >> 16);
  if (format == PixelFormat::kBgrx32) p[3] = static_cast<std::uint8_t>(value >> 24);
}

}  // namespace gdi
