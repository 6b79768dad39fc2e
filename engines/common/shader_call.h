// For the shader idiom (gl, vulkan): the shader computes the platform's mapping in 32-bit ints,
// so a call whose numbers that mapping passes 2^31 with is refused rather than drawn wrongly.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engines/engine_abi.h"

namespace engines {

// Whether one axis' arithmetic in the shader stays within int: each run's other end (origin +
// extent), a pane coordinate less the destination run's start, 2n, and (2i + 1) * m for the
// last index i of n. Every source coordinate lies between a run's ends.
inline bool ShaderAxisFits(long long dstOrigin, long long dstExtent, long long srcOrigin,
                           long long srcExtent, long long pane) {
  const auto fits = [](long long v) { return v >= INT32_MIN && v <= INT32_MAX; };
  const long long n = std::llabs(dstExtent), m = std::llabs(srcExtent);
  const long long dstLow = std::min(dstOrigin, dstOrigin + dstExtent);
  return fits(dstOrigin + dstExtent) && fits(srcOrigin + srcExtent) && fits(pane - 1 - dstLow) &&
         fits(2 * n) && (n == 0 || fits((2 * n - 1) * m));
}

// True, with the message written, when the shader's ints cannot hold the call, or it carries a
// fraction of a pixel.
inline bool RefusesShaderCall(const StretchbltCopy& c, char* message) {
  if (c.biasX != 0 || c.biasY != 0) {
    std::snprintf(message, STRETCHBLT_TEXT_BYTES, "the shader takes whole pixels only");
    return true;
  }
  const bool x = ShaderAxisFits(c.destX, c.destExtentX, c.x, c.width, c.destWidth);
  const bool y = ShaderAxisFits(c.destY, c.destExtentY, c.y, c.height, c.destHeight);
  if (x && y) return false;
  std::snprintf(message, STRETCHBLT_TEXT_BYTES,
                "the call's numbers on %s pass the shader's 32-bit ints (an origin and its "
                "extent, a pane coordinate less the destination's start, or (2n - 1) * m)",
                x ? "y" : "x");
  return true;
}

}  // namespace engines
