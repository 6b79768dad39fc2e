/*
 * Classifies bitmaps for the copy. The masks in effect, not the stored fields, supply the
 * channels, split the 32 bpp layouts and decide whether deeper bitmaps share an encoding.
 */
#include "pixels/pixel_format.h"

#include <algorithm>

namespace gdi {

namespace {

bool sameColour(const RGBQUAD& a, const RGBQUAD& b) noexcept {
  return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed;
}

}  // namespace

ChannelMasks MasksOf(const DibFormat& format) noexcept {
  if (format.bitCount <= 8) return {};
  if (format.compression == BI_BITFIELDS) {
    return {format.redMask, format.greenMask, format.blueMask};
  }
  return format.bitCount == 16 ? kRgb555 : kRgb888;
}

PixelChannels ChannelsOf(const DibFormat& format) noexcept {
  const ChannelMasks masks = MasksOf(format);
  return {Channel::Of(masks.red), Channel::Of(masks.green), Channel::Of(masks.blue)};
}

PixelFormat FormatOf(const Dib& dib) noexcept {
  switch (dib.bitCount()) {
    case 1:
      return PixelFormat::kIndexed1;
    case 4:
      return PixelFormat::kIndexed4;
    case 8:
      return PixelFormat::kIndexed8;
    case 16:
      return PixelFormat::kMasked16;
    case 24:
      return PixelFormat::kBgr24;
    default:
      return MasksOf(dib.format()) == kRgb888 ? PixelFormat::kBgrx32 : PixelFormat::kMasked32;
  }
}

bool SameEncoding(const Dib& a, const Dib& b) noexcept {
  // Depth must be compared first: BI_RGB bitmaps of 24 and 32 bpp both yield kRgb888, yet their
  // pixels differ in size.
  if (a.bitCount() != b.bitCount()) return false;
  if (a.bitCount() > 8) return MasksOf(a.format()) == MasksOf(b.format());
  // Tables of different lengths are unequal even when the shorter one matches the start of the
  // longer.
  return std::ranges::equal(a.palette(), b.palette(), sameColour);
}

}  // namespace gdi
