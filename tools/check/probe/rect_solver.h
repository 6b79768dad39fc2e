// The integer rectangles of a blit (glBlitFramebuffer, vkCmdBlitImage) that reproduce the
// platform's map on one axis. The blit samples destination pixel i at its centre,
//   u = src0 + (i + 1/2 - dst0) * (src1 - src0) / (dst1 - dst0),
// and takes source pixel floor(u): the rule both APIs define for nearest filtering. A scale
// (src1 - src0) / (dst1 - dst0) that no rectangle of the visible size gives may still be had
// from a larger destination rectangle cut back by a scissor (overscan), where the API has one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/probe/axis_target.h"
#include "check/probe/fixed_solver.h"

namespace check {

struct RectModel {
  int paneSize;       // the destination rectangle lies within the pane
  bool scissor;       // a scissor may cut a larger destination rectangle back (GL); without
                      // one (Vulkan) the rectangle is exactly the pixels written
  bool sourceInside;  // the source rectangle lies within the picture (Vulkan's rule)
  // No sample exactly on a pixel's edge: a device computes it in floating point and may round
  // it either way (lavapipe does from an offset source, on 8 -> 13's ties).
  bool offEdges = false;
};

struct RectCall {
  std::int64_t src0 = 0;
  std::int64_t src1 = 0;
  std::int64_t dst0 = 0;
  std::int64_t dst1 = 0;
  std::int64_t scissor0 = 0;  // the pixels written, [scissor0, scissor1)
  std::int64_t scissor1 = 0;
  bool operator==(const RectCall&) const = default;
};

struct RectAnswer {
  Solved solved = Solved::None;
  RectCall call;
  std::vector<Strip<RectCall>> strips;
  std::string reason;
};

std::int64_t RectSample(const RectCall& call, std::int64_t i);

// `natural`: the call as the engine's users write it (its src and dst rectangles).
RectAnswer SolveRect(const AxisTarget& target, const RectModel& model, RectCall natural);

// SDL's software renderer: integer source and destination rectangles and a flip flag per axis.
// It steps through the source in 16.16, inc = (sw << 16) / dw, destination pixel k of the
// rectangle (counted from its far end when flipped) taking source pixel sx + ((inc / 2 + k *
// inc) >> 16), and writes every pixel of the destination rectangle: so that is exactly the
// platform's written run, and the source lies within the picture. The call comes back as a
// RectCall whose src1 < src0 when it flips.
RectAnswer SolveSdl(const AxisTarget& target, RectCall natural);

std::int64_t SdlSample(const RectCall& call, std::int64_t i);

}  // namespace check
