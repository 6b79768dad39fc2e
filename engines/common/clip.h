// For engines whose blit must stay inside the source image (Vulkan's), or that clip the
// source rectangle without moving the destination (SDL's): the part of a source run that
// lies in the picture, and where the run's own mapping puts it on the destination.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

namespace engines {

// Source positions src0 -> src1 (src0 > src1 when mirrored) onto destination dst0 .. dst1.
struct AxisClip {
  int src0;
  int src1;
  int dst0;
  int dst1;
};

// The run from `origin` over `extent` (signed) maps linearly onto destination 0 .. `dest`;
// keeps the part inside 0 .. `size`, its destination ends rounded to whole pixels. None when
// nothing of it is inside.
inline std::optional<AxisClip> ClipAxis(int origin, int extent, int dest, int size) {
  if (extent == 0) return std::nullopt;
  const long long a = origin;
  const long long b = a + extent;
  const long long low = std::max(std::min(a, b), 0LL);
  const long long high = std::min(std::max(a, b), static_cast<long long>(size));
  if (low >= high) return std::nullopt;
  const auto onDest = [&](long long x) {
    return static_cast<int>(std::llround(static_cast<double>(x - a) * dest / extent));
  };
  const long long src0 = extent > 0 ? low : high;
  const long long src1 = extent > 0 ? high : low;
  return AxisClip{.src0 = static_cast<int>(src0),
                  .src1 = static_cast<int>(src1),
                  .dst0 = onDest(src0),
                  .dst1 = onDest(src1)};
}

}  // namespace engines
