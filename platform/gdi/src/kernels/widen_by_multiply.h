// Widen (channel.h) as two multiplications, for vector kernels: the shift pipes are the narrow
// ones, the multipliers are not.
#pragma once

#include <cstdint>

#include "pixels/channel.h"

namespace gdi {

// A channel below eight bits widens by repeating its bits: x * R, R = 1 + 2^w + 2^2w + ...
// (n copies, n * w >= 8) holds the copies side by side, and its top eight bits are the widened
// value. A wider channel keeps its top eight bits.
struct Replication {
  std::uint32_t factor = 1;  // R
  int drop = 0;              // bits below the top eight of x * R: n * w - 8
};

inline Replication ReplicationOf(int width) noexcept {
  if (width <= 0) return {0, 0};
  if (width >= 8) return {1, width - 8};
  Replication r{0, 0};
  int bits = 0;
  for (; bits < 8; bits += width) r.factor = r.factor << width | 1;
  r.drop = bits - 8;
  return r;
}

// In 16-bit lanes: Widen(pixel, c) = mulhi(mullo(pixel & mask, toTop), factor), for channels
// inside the low 16 bits. mullo by 2^(16 - shift - width) moves the channel to the top of the
// lane; mulhi by R * 2^(width - drop) then gives floor(x * R / 2^drop), which is below 2^8.
struct Widen16ByMultiply {
  std::uint16_t mask = 0;
  std::uint16_t toTop = 1;
  std::uint16_t factor = 0;
};

inline bool FitsIn16(Channel c) noexcept {
  return c.width == 0 || c.shift + c.width <= 16;
}

inline Widen16ByMultiply Widen16Of(Channel c) noexcept {
  if (c.width == 0) return {};
  const Replication r = ReplicationOf(c.width);
  return {static_cast<std::uint16_t>(((1u << c.width) - 1) << c.shift),
          static_cast<std::uint16_t>(1u << (16 - c.shift - c.width)),
          static_cast<std::uint16_t>(r.factor << (c.width >= 8 ? 8 : c.width - r.drop))};
}

// In 32-bit lanes: x = (pixel >> shift) & mask is the channel, or its top eight bits; the
// widened value is (x * factor) >> drop, factor 1 and drop 0 for a channel of eight bits or
// more. x * R stays below 2^16, so a 16-bit multiplication gives it.
struct Widen32ByMultiply {
  int shift = 0;
  std::uint32_t mask = 0;
  std::uint16_t factor = 0;
  int drop = 0;
};

inline Widen32ByMultiply Widen32Of(Channel c) noexcept {
  if (c.width == 0) return {};
  if (c.width >= 8) return {c.shift + c.width - 8, 0xFF, 1, 0};
  const Replication r = ReplicationOf(c.width);
  return {c.shift, (1u << c.width) - 1, static_cast<std::uint16_t>(r.factor), r.drop};
}

}  // namespace gdi
