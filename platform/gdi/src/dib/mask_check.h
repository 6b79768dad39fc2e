// The BI_BITFIELDS part of CheckDibFormat, with the fault as data: which mask is wrong and the
// sentence that says why, so that a reader can name the field the mask was read from.
#pragma once

#include <optional>
#include <string>

#include "gdi/gdi.h"

namespace gdi {

enum class ColourMask { kRed, kGreen, kBlue };

struct MaskFault {
  ColourMask mask;
  std::string problem;  // e.g. "red mask 0x0000A800 is not one run of bits within 16 bits"
};

// The first fault of the three masks of a 16 or 32 bpp BI_BITFIELDS pixel: a mask that is not
// one run of set bits within the pixel, in the order red, green, blue; then masks that overlap,
// where the later mask of the first overlapping pair is the one at fault. Nothing when they hold.
std::optional<MaskFault> FindMaskFault(int bitCount, DWORD red, DWORD green, DWORD blue);

}  // namespace gdi
