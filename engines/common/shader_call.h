// For the shader idiom (gl, vulkan): the shader computes the platform's mapping in 32-bit ints,
// so a call whose numbers that mapping passes 2^31 with is refused rather than drawn wrongly.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engines/engine_abi.h"

namespace engines {

// Whether one axis' arithmetic in the shader stays within int: the runs' ends (origin + extent),
// a pane coordinate less a run's start, and (2i + 1) * m for the last index i of n.
inline bool ShaderAxisFits(long long dstOrigin, long long dstExtent, long long srcOrigin,
                           long long srcExtent, long long pane) {
  const long long n = std::llabs(dstExtent), m = std::llabs(srcExtent);
  const long long dstEnd = std::llabs(dstOrigin) + n;
  return dstEnd <= INT32_MAX && std::llabs(srcOrigin) + m <= INT32_MAX &&
         pane + dstEnd <= INT32_MAX && 2 * n <= INT32_MAX &&
         (n == 0 || (2 * n - 1) * m <= INT32_MAX);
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
                "the call's numbers on %s pass the shader's 32-bit ints ((2n - 1) * m, or an "
                "origin and its extent, above 2^31 - 1)",
                x ? "y" : "x");
  return true;
}

}  // namespace engines
