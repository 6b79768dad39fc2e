// The solvers on the platform's maps: made-up ones (exact, split into strips, none in the
// engine's range) and the copies that the engines' natural calls miss: 273 -> 600 and 57 -> 100
// in 16.16 (pixman, RENDER and Qt), and the 8 -> 13 tie that GL's blit takes as the platform
// does; and the window of a call that the solvers count from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "check/engines/gdi_engine.h"
#include "check/probe/axis_target.h"
#include "check/probe/fixed_solver.h"
#include "check/probe/rect_solver.h"
#include "checker/probe_fixtures.h"

namespace {

using check::FixedCall;
using check::kNoSource;
using check::Solved;

// The platform's map on one axis of the copy of a w x h probe: the source rectangle at
// `origin` with signed extent `extent` onto `dest` pixels.
check::AxisTarget platformAxis(bool columns, int size, int origin, int extent, int dest) {
  const StretchbltCopy copy = columns ? probe_test::NearestCopy(origin, 0, extent, 1, dest, 1)
                                      : probe_test::NearestCopy(0, origin, 1, extent, 1, dest);
  const check::ProbeMaps maps =
      probe_test::PlatformMaps(check::GdiEngine(), columns ? size : 1, columns ? 1 : size, copy);
  return {.map = columns ? maps.columns : maps.rows, .sourceSize = size};
}

// Every index of the target reproduced by `sample`, strip by strip.
template <class Answer, class Sample>
void expectReproduced(const check::AxisTarget& t, const Answer& a, Sample&& sample) {
  for (std::size_t i = 0; i < t.map.size(); ++i) {
    auto call = a.call;
    for (const auto& strip : a.strips) {
      if (static_cast<int>(i) >= strip.first) call = strip.call;
    }
    const std::int64_t s = sample(call, static_cast<std::int64_t>(i));
    if (t.map[i] == kNoSource) {
      EXPECT_TRUE(s < 0 || s >= t.sourceSize) << i;
    } else {
      EXPECT_EQ(s, t.map[i]) << i;
    }
  }
}

TEST(FixedSolver, The600x100StretchInPixmanAndQtsArithmetic) {
  // The stored picture, 271 x 42, its 273 x 57 rectangle onto 600 x 100: each axis straight
  // and mirrored. The natural 16.16 scale is pixman_double_to_fixed's truncation.
  const struct {
    bool columns;
    int size, extent, dest;
  } axes[] = {{true, 271, 273, 600}, {false, 42, 57, 100}};
  for (const auto& a : axes) {
    const std::int64_t truncated = std::int64_t{a.extent} * 65536 / a.dest;
    const std::int64_t rounded = (std::int64_t{a.extent} * 131072 / a.dest + 1) / 2;
    for (const bool mirrored : {false, true}) {
      const check::AxisTarget t = platformAxis(a.columns, a.size, mirrored ? a.extent : 0,
                                               mirrored ? -a.extent : a.extent, a.dest);
      const int sign = mirrored ? -1 : 1;
      const FixedCall natural{.step = sign * truncated,
                              .origin = mirrored ? std::int64_t{a.extent} << 16 : 0};
      // The natural call drifts off the platform's pixels across (its rows happen to land)...
      const auto off = [&](const check::FixedModel& m, const FixedCall& c) {
        int wrong = 0;
        for (std::size_t i = 0; i < t.map.size(); ++i)
          wrong += t.map[i] != kNoSource && check::FixedSample(m, c, i) != t.map[i];
        return wrong;
      };
      if (a.columns) {
        EXPECT_GT(off(check::kPixmanAxis, natural), 0);
      }
      // ... the rounded scale is right, straight as it is and mirrored one pixel on.
      const FixedCall pixman{.step = sign * rounded,
                             .origin = mirrored ? std::int64_t{a.extent + 1} << 16 : 0};
      const check::FixedAnswer p = check::SolveFixed(t, check::kPixmanAxis, natural);
      ASSERT_EQ(p.solved, Solved::Exact);
      EXPECT_LE(std::abs(p.call.step - pixman.step), 1);
      EXPECT_EQ(off(check::kPixmanAxis, pixman), 0);
      expectReproduced(t, p, [](const FixedCall& c, std::int64_t i) {
        return check::FixedSample(check::kPixmanAxis, c, i);
      });
      // Qt: the same scale, and mirrored an origin of 1 - 1 / (4n) past the rectangle's edge.
      const check::FixedModel& qt = a.columns ? check::kQtColumns : check::kQtRows;
      const check::FixedAnswer q = check::SolveFixed(t, qt, natural);
      ASSERT_EQ(q.solved, Solved::Exact);
      EXPECT_LE(std::abs(q.call.step - pixman.step), 1);
      // In Qt's units: the first column's centre through the inverse matrix, truncated to
      // 16.16; a row's centre in 1 / 131072.
      const double scale = static_cast<double>(pixman.step) / 65536;
      const double origin = mirrored ? a.extent + 1 - 1.0 / (4 * a.dest) : 0;
      const FixedCall reviewed{
          .step = pixman.step,
          .origin = a.columns ? static_cast<std::int64_t>((scale / 2 + origin) * 65536)
                              : static_cast<std::int64_t>(std::floor(origin * 131072))};
      EXPECT_EQ(off(qt, reviewed), 0);
      expectReproduced(
          t, q, [&](const FixedCall& c, std::int64_t i) { return check::FixedSample(qt, c, i); });
    }
  }
}

TEST(FixedSolver, MadeUpMapsExactSplitAndNone) {
  const struct {
    const char* what;
    check::IndexMap map;
    int size;
    Solved solved;
    std::size_t strips;
  } cases[] = {
      {"a plain copy", {0, 1, 2, 3, 4}, 5, Solved::Exact, 0},
      {"untouched on both sides", {kNoSource, 0, 1, 2, kNoSource}, 3, Solved::Exact, 0},
      {"a copy, then the copy again", {0, 1, 2, 3, 0, 1, 2, 3}, 4, Solved::Split, 2},
      {"a source past 16.16's range", {0, 40000}, 40001, Solved::None, 0},
  };
  for (const auto& c : cases) {
    const check::AxisTarget t{.map = c.map, .sourceSize = c.size};
    const check::FixedAnswer a = check::SolveFixed(t, check::kPixmanAxis, {.step = 65536});
    EXPECT_EQ(a.solved, c.solved) << c.what;
    EXPECT_EQ(a.strips.size(), c.strips) << c.what;
    if (c.solved != Solved::Exact) {
      EXPECT_NE(a.reason, "") << c.what;
    }
    if (c.solved != Solved::None) {
      expectReproduced(t, a, [](const FixedCall& call, std::int64_t i) {
        return check::FixedSample(check::kPixmanAxis, call, i);
      });
    }
  }
  // The reason names the interval the step must lie in.
  const check::AxisTarget drift{.map = {0, 1, 2, 3, 0, 1, 2, 3}, .sourceSize = 4};
  EXPECT_EQ(check::SolveFixed(drift, check::kPixmanAxis, {.step = 65536}).reason,
            "no straight line through the map: the step would have to be at least 43691.000 "
            "and at most -131073.000 (1 / 65536 source pixels)");
}

TEST(RectSolver, TheTieMirrorsAndOverscan) {
  const check::RectModel gl{.paneSize = 13, .scissor = true, .sourceInside = false};
  const check::RectModel vulkan{.paneSize = 273, .scissor = false, .sourceInside = true};
  const struct {
    const char* what;
    check::AxisTarget target;
    check::RectModel model;
    check::RectCall natural, solved;
  } cases[] = {
      // 8 -> 13: target 6 at source 4.0 takes the later pixel, as the platform does.
      {"the 8 -> 13 tie",
       platformAxis(true, 8, 0, 8, 13),
       gl,
       {.src1 = 8, .dst1 = 13},
       {.src1 = 8, .dst1 = 13, .scissor1 = 13}},
      // The window's mirror: 273 columns from 273 down, of a picture of 271: Vulkan's
      // rectangles lie within the picture and are exactly the written pixels.
      {"the window's mirror",
       platformAxis(true, 271, 273, -273, 273),
       vulkan,
       {.src0 = 273, .src1 = 0, .dst1 = 273},
       {.src0 = 271, .src1 = 1, .dst0 = 3, .dst1 = 273, .scissor0 = 3, .scissor1 = 273}},
  };
  for (const auto& c : cases) {
    const check::RectAnswer a = check::SolveRect(c.target, c.model, c.natural);
    ASSERT_EQ(a.solved, Solved::Exact) << c.what << ": " << a.reason;
    EXPECT_EQ(a.call, c.solved) << c.what;
    expectReproduced(c.target, a, check::RectSample);
  }
  // SDL: the same mirror as a flipped source rectangle within the picture onto the written
  // pixels. 8 -> 13 with its tie takes SDL four strips: its step, inc / 2 then inc, lands
  // centres on other pixels than the platform's whatever the source width.
  const check::AxisTarget mirror = platformAxis(true, 271, 273, -273, 273);
  const check::RectAnswer sdl = check::SolveSdl(mirror, {.src0 = 273, .src1 = 0, .dst1 = 273});
  ASSERT_EQ(sdl.solved, Solved::Exact) << sdl.reason;
  EXPECT_EQ(sdl.call,
            (check::RectCall{
                .src0 = 271, .src1 = 1, .dst0 = 3, .dst1 = 273, .scissor0 = 3, .scissor1 = 273}));
  expectReproduced(mirror, sdl, check::SdlSample);
  const check::AxisTarget tie = platformAxis(true, 8, 0, 8, 13);
  const check::RectAnswer sdlTie = check::SolveSdl(tie, {.src1 = 8, .dst1 = 13});
  EXPECT_EQ(sdlTie.solved, Solved::Split);
  EXPECT_EQ(sdlTie.strips.size(), 4u);
  expectReproduced(tie, sdlTie, check::SdlSample);
  // Two source pixels onto three destination pixels each, then one: no rectangle; two strips.
  const check::AxisTarget uneven{.map = {0, 0, 0, 1, 1, 1, 2}, .sourceSize = 3};
  const check::RectAnswer a = check::SolveRect(
      uneven, {.paneSize = 7, .scissor = true, .sourceInside = false}, {.src1 = 3, .dst1 = 7});
  EXPECT_EQ(a.solved, Solved::Split);
  EXPECT_EQ(a.strips.size(), 2u);
  expectReproduced(uneven, a, check::RectSample);
}

// A call's window, where its recipe writes: the platform's pixels of the destination
// rectangle (in a call that mirrors, a negative extent covers its origin pixel) cut to the pane.
TEST(AxisWindow, ThePlatformsRectangleCutToThePane) {
  const struct {
    const char* what;
    int origin, extent;
    bool mirrors;
    int first, length;
  } cases[] = {
      {"offset", 37, 50, false, 37, 50},
      {"negative extent, mirrored", 109, -100, true, 10, 100},
      {"negative extent, both negative", 109, -100, false, 9, 100},
      {"one pixel, mirrored", 10, -1, true, 10, 1},
      {"clipped on the left", -20, 60, false, 0, 40},
      {"clipped on the right", 240, 60, false, 240, 33},
      {"past the pane", 300, 60, false, 273, 0},
      {"extent 0", 10, 0, true, 10, 0},
  };
  for (const auto& c : cases) {
    const check::AxisWindow w = check::WindowOf(c.origin, c.extent, c.mirrors, 273);
    EXPECT_EQ(w.first, c.first) << c.what;
    EXPECT_EQ(w.length, c.length) << c.what;
  }
  // Outside the window an index bounds nothing (the clip keeps the call off it); inside, an
  // untouched index before the written run samples below the picture.
  const check::AxisTarget target{.map = {kNoSource, kNoSource, kNoSource, 4, 5, kNoSource},
                                 .sourceSize = 6,
                                 .windowFirst = 2,
                                 .windowLast = 5};
  const std::vector<check::SampleBound> bounds = check::SampleBounds(target, 0, 6, true);
  ASSERT_EQ(bounds.size(), 3u);
  EXPECT_EQ(bounds[0].index, 2);
  EXPECT_EQ(bounds[0].high, -1);
  EXPECT_EQ(bounds[2].index, 4);
  EXPECT_EQ(bounds[2].low, 5);
}

}  // namespace
