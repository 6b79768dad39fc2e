/*
 * Builds the pixel formats a DIB can have and decides which of them are valid. The factories only
 * fill in fields and accept any argument; CheckDibFormat is where a bad depth, colour table, mask
 * or compression turns into std::invalid_argument. It tests the depth first, because the table
 * limit and the mask limit are both shifts by that depth.
 */
#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>

#include "gdi/dib.h"

namespace gdi {

namespace {

std::string hex(DWORD value) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += digits[(value >> shift) & 0xF];
  return text;
}

// One run of set bits within the pixel's width.
void checkMask(const char* name, DWORD mask, int bitCount) {
  // Shifting a 32-bit value by 32 is undefined, so 32 bpp gets its limit as a constant. At 16 bpp
  // the limit is 0xFFFF.
  const DWORD limit = bitCount == 32 ? 0xFFFFFFFFu : (DWORD{1} << bitCount) - 1;
  // Moved down to bit 0, a single run plus one is a power of two: 0x7C00 gives 0x1F, then 0x20. A
  // mask with gaps is not: 0xA800 gives 0x15, then 0x16. Zero is ruled out first, as its 32
  // trailing zeros would make the shift undefined.
  const bool contiguous = mask != 0 && std::has_single_bit((mask >> std::countr_zero(mask)) + 1);
  if (!contiguous || (mask & ~limit) != 0) {
    throw std::invalid_argument(std::string(name) + " mask " + hex(mask) +
                                " is not one run of bits within " + std::to_string(bitCount) +
                                " bits");
  }
}

}  // namespace

DibFormat DibFormat::Rgb(int bitCount) {
  DibFormat format;
  format.bitCount = bitCount;
  // The fixed BI_RGB layouts: five bits a channel at 16 bpp, eight at 32 bpp, blue lowest in both.
  // Other depths leave the masks at their defaults.
  if (bitCount == 16) {
    format.redMask = 0x7C00, format.greenMask = 0x03E0, format.blueMask = 0x001F;
  } else if (bitCount == 32) {
    format.redMask = 0xFF0000, format.greenMask = 0x00FF00, format.blueMask = 0x0000FF;
  }
  return format;
}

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

// Compares the stored fields, not the resulting colours: a 16 bpp BI_RGB format differs from a
// BI_BITFIELDS one with the same masks, and palettes that differ only in rgbReserved are unequal.
bool operator==(const DibFormat& a, const DibFormat& b) noexcept {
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
    // 2, 16 or 256 entries. A shorter table is accepted, but an empty one is not.
    const std::size_t most = std::size_t{1} << bpp;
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
    checkMask("red", format.redMask, bpp);
    checkMask("green", format.greenMask, bpp);
    checkMask("blue", format.blueMask, bpp);
    // Two masks overlap when they share a set bit: 0xF800 and 0x0FE0 share 0x0800, while 0xF800,
    // 0x07E0 and 0x001F share none.
    if ((format.redMask & format.greenMask) || (format.redMask & format.blueMask) ||
        (format.greenMask & format.blueMask)) {
      throw std::invalid_argument("colour masks overlap");
    }
  } else if (format.compression != BI_RGB) {
    // RLE formats end here too, since pixels in memory are held uncompressed.
    throw std::invalid_argument("bitmap compression " + std::to_string(format.compression) +
                                " in memory; expected BI_RGB or BI_BITFIELDS");
  }
}

}  // namespace gdi
