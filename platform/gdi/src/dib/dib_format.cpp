/*
 * Builds descriptions of pixel formats and decides which ones a bitmap in memory may have. The
 * factories only fill in fields and refuse nothing; CheckDibFormat does the judging, and the Dib
 * constructor calls it before allocating. FindMaskFault returns the first mask problem as a value,
 * which CheckDibFormat turns into an exception.
 */
#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>

#include "dib/field.h"
#include "dib/mask_check.h"
#include "gdi/channel_masks.h"
#include "gdi/dib.h"

namespace gdi {

namespace {

// One run of set bits within the pixel's width.
bool holdsOneRun(DWORD mask, int bitCount) {
  // Shifting a 32-bit DWORD by 32 is undefined, so that depth has its limit spelled out.
  const DWORD limit = bitCount == 32 ? 0xFFFFFFFFu : (DWORD{1} << bitCount) - 1;
  // Shifted down to bit 0, a single run plus 1 is a power of two: 0x7C00 gives 0x1F + 1 = 0x20,
  // while 0x5 gives 6 and fails. The test for 0 comes first because a zero mask would be shifted
  // by 32.
  const bool contiguous = mask != 0 && std::has_single_bit((mask >> std::countr_zero(mask)) + 1);
  return contiguous && (mask & ~limit) == 0;
}

}  // namespace

std::optional<MaskFault> FindMaskFault(int bitCount, DWORD red, DWORD green, DWORD blue) {
  static constexpr const char* kNames[] = {"red", "green", "blue"};
  const DWORD masks[] = {red, green, blue};
  for (int i = 0; i < 3; ++i) {
    if (!holdsOneRun(masks[i], bitCount)) {
      return MaskFault{static_cast<ColourMask>(i),
                       std::string(kNames[i]) + " mask " + Hex(masks[i]) +
                           " is not one run of bits within " + std::to_string(bitCount) + " bits"};
    }
  }
  // An overlap is blamed on the later mask of the pair.
  if ((red & green) != 0) return MaskFault{ColourMask::kGreen, "colour masks overlap"};
  if ((red & blue) != 0 || (green & blue) != 0) {
    return MaskFault{ColourMask::kBlue, "colour masks overlap"};
  }
  return std::nullopt;
}

DibFormat DibFormat::Rgb(int bitCount) {
  DibFormat format;
  format.bitCount = bitCount;
  if (bitCount == 16 || bitCount == 32) {
    const ChannelMasks& fixed = bitCount == 16 ? kRgb555 : kRgb888;
    format.redMask = fixed.red, format.greenMask = fixed.green, format.blueMask = fixed.blue;
  }
  return format;
}

// Masks are taken unchecked: readInfoHeader passes 0, 0, 0 when they follow the header, which
// CheckDibFormat would refuse.
DibFormat DibFormat::Bitfields(int bitCount, DWORD red, DWORD green, DWORD blue) {
  DibFormat format;
  format.bitCount = bitCount;
  format.compression = BI_BITFIELDS;
  format.redMask = red, format.greenMask = green, format.blueMask = blue;
  return format;
}

DibFormat DibFormat::Indexed(int bitCount, std::vector<RGBQUAD> palette) {
  DibFormat format;
  format.bitCount = bitCount;
  format.palette = std::move(palette);
  return format;
}

bool operator==(const DibFormat& a, const DibFormat& b) noexcept {
  // Compression counts, so Rgb(32) differs from Bitfields with the same masks.
  return a.bitCount == b.bitCount && a.compression == b.compression && a.redMask == b.redMask &&
         a.greenMask == b.greenMask && a.blueMask == b.blueMask &&
         std::ranges::equal(a.palette, b.palette, [](const RGBQUAD& x, const RGBQUAD& y) {
           return x.rgbBlue == y.rgbBlue && x.rgbGreen == y.rgbGreen && x.rgbRed == y.rgbRed &&
                  x.rgbReserved == y.rgbReserved;
         });
}

void CheckDibFormat(const DibFormat& format) {
  const int bpp = format.bitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    throw std::invalid_argument("bitmap depth is " + std::to_string(bpp) +
                                " bpp; expected 1, 4, 8, 16, 24 or 32");
  }
  if (bpp <= 8) {
    const std::size_t most = std::size_t{1} << bpp;
    // A short table is accepted, so a pixel can hold an index past its end: 10 entries at 4 bpp
    // leave 10 to 15 without a colour.
    if (format.palette.empty() || format.palette.size() > most) {
      throw std::invalid_argument("colour table of a " + std::to_string(bpp) + " bpp bitmap has " +
                                  std::to_string(format.palette.size()) +
                                  " entries; expected 1 to " + std::to_string(most));
    }
  } else if (!format.palette.empty()) {
    throw std::invalid_argument("a " + std::to_string(bpp) + " bpp bitmap has no colour table");
  }
  if (format.compression == BI_BITFIELDS) {
    if (bpp != 16 && bpp != 32) {
      throw std::invalid_argument("BI_BITFIELDS is for 16 and 32 bpp, not " + std::to_string(bpp));
    }
    if (const auto fault = FindMaskFault(bpp, format.redMask, format.greenMask, format.blueMask)) {
      throw std::invalid_argument(fault->problem);
    }
  } else if (format.compression != BI_RGB) {
    // The RLE codes are refused here too; readInfoHeader gives such bitmaps an Rgb format instead.
    throw std::invalid_argument("bitmap compression " + std::to_string(format.compression) +
                                " in memory; expected BI_RGB or BI_BITFIELDS");
  }
}

}  // namespace gdi
