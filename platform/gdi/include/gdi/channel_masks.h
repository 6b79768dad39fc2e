// The channels of a 16, 24 or 32 bpp pixel as bit masks, and the ones BI_RGB fixes.
#pragma once

#include "gdi/gdi.h"

namespace gdi {

struct ChannelMasks {
  DWORD red = 0;
  DWORD green = 0;
  DWORD blue = 0;
  friend bool operator==(const ChannelMasks&, const ChannelMasks&) = default;
};

// BI_RGB at 16 bpp is 5-5-5 (the top bit unused); at 24 and 32 bpp 8-8-8 (at 32 the fourth
// byte unused).
inline constexpr ChannelMasks kRgb555{0x7C00, 0x03E0, 0x001F};
inline constexpr ChannelMasks kRgb888{0xFF0000, 0x00FF00, 0x0000FF};

}  // namespace gdi
