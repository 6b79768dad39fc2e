// Reading a bitmap's pixels for the copy: each pixel's raw bits, or its colour
// B | G << 8 | R << 16 by the platform's rules. One reader per copy; it holds a view of the
// bitmap's colour table.
#pragma once

#include <cstdint>
#include <span>

#include "pixels/channel.h"
#include "pixels/pixel_format.h"

namespace gdi {

class PixelReader {
 public:
  explicit PixelReader(const Dib& dib) noexcept
      : format_(FormatOf(dib)), palette_(dib.palette()), channels_(ChannelsOf(dib.format())) {}

  // For a bitmap of format F only.
  template <PixelFormat F>
  std::uint32_t Raw(const std::uint8_t* row, std::int64_t x) const noexcept {
    return ReadRaw<F>(row, x);
  }

  // A palette pixel: its table entry, black for an index past the table's end. A masked pixel:
  // each channel widened to eight bits. The fourth byte of a 32 bpp pixel is no colour.
  // For a bitmap of format F only.
  template <PixelFormat F>
  std::uint32_t Colour(const std::uint8_t* row, std::int64_t x) const noexcept {
    return ColourOfRaw<F>(ReadRaw<F>(row, x));
  }

  // The colour a raw value of format F stands for, by the rules above.
  template <PixelFormat F>
  std::uint32_t ColourOfRaw(std::uint32_t raw) const noexcept {
    if constexpr (IsIndexed(F)) {
      return raw < palette_.size() ? ColourOf(palette_[raw]) : 0;
    } else if constexpr (F == PixelFormat::kBgr24) {
      return raw;
    } else if constexpr (F == PixelFormat::kBgrx32) {
      return raw & 0xFFFFFF;
    } else {
      return Widen(raw, channels_.blue) | Widen(raw, channels_.green) << 8 |
             Widen(raw, channels_.red) << 16;
    }
  }

  // The same for one pixel, choosing the format at run time.
  std::uint32_t Colour(const std::uint8_t* row, std::int64_t x) const noexcept {
    return VisitFormat(format_, [&](auto f) { return Colour<f()>(row, x); });
  }

 private:
  static std::uint32_t ColourOf(const RGBQUAD& q) noexcept {
    return q.rgbBlue | std::uint32_t{q.rgbGreen} << 8 | std::uint32_t{q.rgbRed} << 16;
  }

  PixelFormat format_;
  std::span<const RGBQUAD> palette_;
  PixelChannels channels_;
};

}  // namespace gdi
