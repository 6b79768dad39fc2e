// For engines whose blit must stay inside the source image (Vulkan's), or that clip the
// source rectangle without moving the destination (SDL's): the part of a source run that
// lies in the picture, and where the run's own mapping puts it on the destination; and, for
// a blit that must stay inside the destination image too (Vulkan's), the part of that which
// lies in the pane, its source ends moved with it.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

namespace engines {

// Source positions src0 -> src1 (src0 > src1 when mirrored) onto destination dst0 .. dst1
// (dst0 > dst1 when the destination runs the other way).
struct AxisClip {
  long long src0;
  long long src1;
  long long dst0;
  long long dst1;
};

// The run from `origin` over `extent` (signed) maps linearly onto the destination run from
// `destOrigin` over `destExtent` (signed); keeps the part inside 0 .. `size`, its destination
// ends rounded to whole pixels. None when nothing of it is inside.
inline std::optional<AxisClip> ClipAxis(int origin, int extent, int destOrigin, int destExtent,
                                        int size) {
  if (extent == 0) return std::nullopt;
  const long long a = origin;
  const long long b = a + extent;
  const long long low = std::max(std::min(a, b), 0LL);
  const long long high = std::min(std::max(a, b), static_cast<long long>(size));
  if (low >= high) return std::nullopt;
  const auto onDest = [&](long long x) {
    return destOrigin + std::llround(static_cast<double>(x - a) * destExtent / extent);
  };
  const long long src0 = extent > 0 ? low : high;
  const long long src1 = extent > 0 ? high : low;
  return AxisClip{.src0 = src0, .src1 = src1, .dst0 = onDest(src0), .dst1 = onDest(src1)};
}

// `run`'s destination cut to 0 .. `pane`, each source end moved by the run's own mapping and
// rounded to a whole pixel. None when nothing of it is inside.
inline std::optional<AxisClip> ClipToPane(const AxisClip& run, int pane) {
  const long long low = std::max(std::min(run.dst0, run.dst1), 0LL);
  const long long high = std::min(std::max(run.dst0, run.dst1), static_cast<long long>(pane));
  if (low >= high) return std::nullopt;
  const auto onSource = [&](long long x) {
    return run.src0 + std::llround(static_cast<double>(x - run.dst0) * (run.src1 - run.src0) /
                                   (run.dst1 - run.dst0));
  };
  const long long dst0 = run.dst0 < run.dst1 ? low : high;
  const long long dst1 = run.dst0 < run.dst1 ? high : low;
  return AxisClip{.src0 = onSource(dst0), .src1 = onSource(dst1), .dst0 = dst0, .dst1 = dst1};
}

}  // namespace engines
