// One colour channel of a 16 or 32 bpp pixel, and the two conversions between its bits and
// eight bits.
#pragma once

#include <bit>
#include <cstdint>

#include "gdi/gdi.h"

namespace gdi {

// `width` bits from bit `shift`; a mask CheckDibFormat accepts is one run of 1 to 32 bits.
struct Channel {
  int shift = 0;
  int width = 0;

  // The width from the run's ends, not a count of its bits: x86's baseline has no popcount
  // instruction, and the library's call for it was an eighth of a small fill.
  static Channel Of(DWORD mask) noexcept {
    if (mask == 0) return {};
    const int shift = std::countr_zero(mask);
    return {shift, static_cast<int>(std::bit_width(mask >> shift))};
  }
};

// The channel's bits widened to eight by repeating its top bits (abcde -> abcdeabc, one bit ->
// all eight); a channel wider than eight bits gives its top eight.
inline std::uint32_t Widen(std::uint32_t pixel, Channel c) noexcept {
  const std::uint32_t bits = static_cast<std::uint32_t>((std::uint64_t{pixel} >> c.shift) &
                                                        ((std::uint64_t{1} << c.width) - 1));
  if (c.width >= 8) return bits >> (c.width - 8);
  std::uint32_t value = bits << (8 - c.width);
  for (int filled = c.width; filled < 8; filled *= 2) value |= value >> filled;
  return value;
}

// Eight bits narrowed to the channel: their top `width` bits. A channel wider than eight bits
// repeats them downwards, so that 0xFF still fills it and Widen gives the eight bits back.
// Placed at the channel's position; the bits outside every mask stay 0.
inline std::uint32_t Narrow(std::uint32_t eight, Channel c) noexcept {
  // Every channel of 16 bpp and most of 32: one shift each way, no loop in the pixel loop (whose
  // speed, with the loop, hung on where the build placed it: 32 -> 565 moved by 10-30%).
  if (c.width <= 8) return eight >> (8 - c.width) << c.shift;
  std::uint64_t bits = 0;
  for (int filled = 0; filled < c.width;) {
    const int take = c.width - filled < 8 ? c.width - filled : 8;
    bits = bits << take | eight >> (8 - take);
    filled += take;
  }
  return static_cast<std::uint32_t>(bits << c.shift);
}

}  // namespace gdi
