// Writing a bitmap's pixels for the copy: raw bits, or a colour B | G << 8 | R << 16 turned into
// the bitmap's format by the platform's rules. One writer per copy; it holds a view of the
// bitmap's colour table and remembers the last nearest-colour search.
#pragma once

#include <cstdint>
#include <span>

#include "palette/colour_map_cache.h"
#include "pixels/channel.h"
#include "pixels/pixel_format.h"

namespace gdi {

class PixelWriter {
 public:
  explicit PixelWriter(const Dib& dib) noexcept
      : format_(FormatOf(dib)), palette_(dib.palette()), channels_(ChannelsOf(dib.format())) {}

  // For a bitmap of format F only.
  template <PixelFormat F>
  void Raw(std::uint8_t* row, std::int64_t x, std::uint32_t value) const noexcept {
    WriteRaw<F>(row, x, value);
  }

  // A palette format takes the index of the nearest colour; a masked one each channel's top
  // bits, with every bit outside the masks 0 (so the fourth byte of 32 bpp BI_RGB is 0).
  // For a bitmap of format F only.
  template <PixelFormat F>
  void Colour(std::uint8_t* row, std::int64_t x, std::uint32_t colour) noexcept {
    if constexpr (IsIndexed(F)) {
      WriteRaw<F>(row, x, NearestIndex(colour));
    } else if constexpr (F == PixelFormat::kBgr24 || F == PixelFormat::kBgrx32) {
      WriteRaw<F>(row, x, colour);
    } else {
      WriteRaw<F>(row, x, MaskedRaw(channels_, colour));
    }
  }

  // A colour in 16 or 32 bpp bit fields: each channel's top bits, every other bit 0.
  static std::uint32_t MaskedRaw(const PixelChannels& channels, std::uint32_t colour) noexcept {
    return Narrow(colour & 0xFF, channels.blue) | Narrow(colour >> 8 & 0xFF, channels.green) |
           Narrow(colour >> 16, channels.red);
  }

 private:
  // Smallest squared RGB distance, ties to the lowest index. Neighbouring pixels often share a
  // colour, so the last answer is kept. The first colour is found by a search of the table;
  // later ones ask the inverse colour map, borrowed with the second (or, when there is no memory
  // for it, search the table too).
  std::uint32_t NearestIndex(std::uint32_t colour) noexcept;

  PixelFormat format_;
  std::span<const RGBQUAD> palette_;
  PixelChannels channels_;
  std::uint32_t lastColour_ = 0xFFFFFFFF;  // no colour has a fourth byte
  std::uint32_t lastIndex_ = 0;
  LentColourMap map_;
  bool searched_ = false;
  bool triedMap_ = false;
};

}  // namespace gdi
