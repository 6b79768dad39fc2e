// Each engine's natural idioms and recipes on a small picture, the classes as measured on
// Debian 12 (Mesa's llvmpipe, softpipe, zink and lavapipe, Xvfb): a test fails when an engine's
// behaviour changes. The picture (6 x 4) is smaller than the rectangle copied (8 x 5), as the
// program's is, so that the rows and columns the copies leave white are tested too; the stretched
// copies enlarge it by 13/8 and 7/5.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "check/base/engine_instance.h"
#include "check/engines/engine_channel.h"
#include "check/engines/engine_check.h"
#include "check/engines/engine_instances.h"
#include "engines/client/engine_child.h"

namespace {

gdi::Dib fixture() {
  gdi::Dib dib(6, 4, 24, false);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      std::uint8_t* p = dib.row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(40 * x + 7);
      p[1] = static_cast<std::uint8_t>(60 * y + 11);
      p[2] = static_cast<std::uint8_t>(13 * (x + 6 * y));
    }
  }
  return dib;
}

std::vector<std::string> rowsOf(const check::EngineReport& engine) {
  std::vector<std::string> rows;
  for (const check::EngineRow& row : engine.rows) {
    std::string text = row.handler + (row.recipe ? " recipe " : " natural ") +
                       check::CopyClassName(row.result.copyClass);
    if (row.result.copyClass == check::CopyClass::Shifted) {
      text += " " + std::to_string(row.result.dx) + "," + std::to_string(row.result.dy);
    }
    rows.push_back(text);
  }
  for (const std::string& handler : engine.unsolved) rows.push_back(handler + " unsolved");
  return rows;
}

struct Measured {
  const char* engine;
  std::vector<std::string> rows;
};

void PrintTo(const Measured& m, std::ostream* out) {
  *out << m.engine;
}

class Engine : public testing::TestWithParam<Measured> {};

// Why `name` (an engine, or one of its devices: gl@softpipe) cannot be tested here, or empty.
std::string absence(const std::string& name) {
  const std::string engine = check::SplitInstance(name).engine;
  if (engine != "gdi" && !std::filesystem::exists(check::EngineDir() / (engine + ".so"))) {
    return engine + " is not built here (its development package is missing)";
  }
  if (name == "xrender" && std::getenv("DISPLAY") == nullptr) {
    return "no X server (DISPLAY is not set; the tests run under xvfb-run)";
  }
  const std::vector<std::string>& here = check::InstancesOf(engine);
  if (name != engine && std::find(here.begin(), here.end(), name) == here.end()) {
    return name + " is not a device here";
  }
  return {};
}

TEST_P(Engine, ClassesAsMeasured) {
  const Measured& m = GetParam();
  const std::string name = m.engine;
  if (const std::string why = absence(name); !why.empty()) GTEST_SKIP() << why;
  const check::EngineRequest request{.names = {name}, .named = {name}};
  const check::EngineMatrix matrix =
      check::RunEngines(fixture(), {8, 5}, check::PaneSize{13, 7}, BLACKONWHITE, request);
  ASSERT_EQ(matrix.engines.size(), 1u);
  const check::EngineReport& report = matrix.engines[0];
  ASSERT_TRUE(report.available) << report.reason;
  EXPECT_EQ(rowsOf(report), m.rows);
}

// The rows most engines share: the buttons' copies right straight and one pixel short
// mirrored, each with its recipe; the stretched ones wrong, with or without a recipe.
std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const std::vector<std::string> kOneShort{
    "Button1Click natural right", "Button2Click natural shifted 0,-1",
    "Button2Click recipe right",  "Button3Click natural shifted -1,0",
    "Button3Click recipe right",  "Button4Click natural shifted -1,-1",
    "Button4Click recipe right"};
const std::vector<std::string> kStretchedMended{
    "stretched natural wrong",    "stretched recipe right",    "stretched-y natural wrong",
    "stretched-y recipe right",   "stretched-x natural wrong", "stretched-x recipe right",
    "stretched-xy natural wrong", "stretched-xy recipe right"};
const std::vector<std::string> kStretchedUnsolved{
    "stretched natural wrong",    "stretched-y natural wrong", "stretched-x natural wrong",
    "stretched-xy natural wrong", "stretched unsolved",        "stretched-y unsolved",
    "stretched-x unsolved",       "stretched-xy unsolved"};

INSTANTIATE_TEST_SUITE_P(
    Measured, Engine,
    testing::Values(
        // The platform's copy itself.
        Measured{"gdi",
                 {"Button1Click natural right", "Button2Click natural right",
                  "Button3Click natural right", "Button4Click natural right",
                  "stretched natural right", "stretched-y natural right",
                  "stretched-x natural right", "stretched-xy natural right"}},
        // The transform engines mirror about the rectangle's far edge, not through its last
        // pixel: one pixel short on each mirrored axis, which moving the origin one pixel on
        // mends. Stretched, a target pixel whose centre falls exactly on a source pixel edge
        // (13/8: target 6 at source 4.0) takes the pixel before it, where the platform takes
        // the one after; an origin moved by a quarter of 1/13 of a pixel mends that.
        Measured{"pixman", join(kOneShort, kStretchedMended)},
        Measured{"cairo", join(kOneShort, kStretchedMended)},
        // QImage::mirrored lays the picture against the near edge; both mirrored, the shift
        // (-3, -2) would keep less than half of this small picture in view, which the
        // classifier does not call a shift.
        Measured{"qt",
                 {"Button1Click natural right",
                  "Button1Click natural right",
                  "Button2Click natural shifted 0,-1",
                  "Button2Click natural shifted 0,-2",
                  "Button2Click recipe right",
                  "Button3Click natural shifted -1,0",
                  "Button3Click natural shifted -3,0",
                  "Button3Click recipe right",
                  "Button4Click natural shifted -1,-1",
                  "Button4Click natural wrong",
                  "Button4Click recipe right",
                  "stretched natural wrong",
                  "stretched natural wrong",
                  "stretched recipe right",
                  "stretched-y natural wrong",
                  "stretched-y natural wrong",
                  "stretched-y recipe right",
                  "stretched-x natural wrong",
                  "stretched-x natural wrong",
                  "stretched-x recipe right",
                  "stretched-xy natural wrong",
                  "stretched-xy natural wrong",
                  "stretched-xy recipe right"}},
        Measured{"xrender", join(kOneShort, kStretchedMended)},
        // llvmpipe's blit is not separable where a centre falls on a source pixel's edge
        // (the probe shows it), so no rectangles mend the straight stretch; mirrored left to
        // right, the solved rectangles are right, and the shader idiom mends the rest. zink's
        // blit is lavapipe's.
        Measured{"gl@llvmpipe", join(kOneShort, kStretchedMended)},
        Measured{"gl@zink", join(kOneShort, kStretchedMended)},
        // softpipe takes the later pixel on an edge, as the platform does: straight right, and
        // mirrored stretched one short, mended as the buttons' mirrors are.
        Measured{"gl@softpipe",
                 join(kOneShort, {"stretched natural right", "stretched-y natural wrong",
                                  "stretched-y recipe right", "stretched-x natural wrong",
                                  "stretched-x recipe right", "stretched-xy natural wrong",
                                  "stretched-xy recipe right"})},
        // Clipped to the picture first (the blit must stay inside it), the same mapping; the
        // shader idiom mends the stretched copies.
        Measured{"vulkan@llvmpipe", join(kOneShort, kStretchedMended)},
        // SDL clips the source rectangle to the picture and stretches what is left over the
        // whole destination; clipping the destination with it (the second idiom) is right.
        Measured{"sdl", join({"Button1Click natural wrong", "Button1Click recipe right",
                              "Button2Click natural wrong", "Button2Click recipe right",
                              "Button3Click natural wrong", "Button3Click recipe right",
                              "Button4Click natural wrong", "Button4Click recipe right"},
                             kStretchedUnsolved)}),
    [](const testing::TestParamInfo<Measured>& info) {
      std::string name = info.param.engine;
      std::replace(name.begin(), name.end(), '@', '_');
      return name;
    });

// A photograph larger than the rectangle (a smooth gradient plus noise: every column and row
// differs), so that the copies fill the pane and no white edge lines a shift up.
gdi::Dib photograph(int w, int h) {
  gdi::Dib dib(w, h, 24, false);
  std::uint32_t noise = 777;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      noise = noise * 1103515245u + 12345u;
      std::uint8_t* p = dib.row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(noise >> 24);
      p[1] = static_cast<std::uint8_t>(255 * y / h + (noise >> 20 & 15));
      p[2] = static_cast<std::uint8_t>(255 * x / w + (noise >> 16 & 15));
    }
  }
  return dib;
}

class TransformEngine : public testing::TestWithParam<const char*> {};

// The mirrors' off-by-one of every transform engine is a shift on a picture that fills the
// pane too, whatever the engine puts in the strip it uncovers.
TEST_P(TransformEngine, ShiftsOnAPictureThatFillsThePane) {
  const std::string name = GetParam();
  if (const std::string why = absence(name); !why.empty()) GTEST_SKIP() << why;
  const check::EngineRequest request{.names = {name}, .named = {name}};
  const check::EngineMatrix matrix =
      check::RunEngines(photograph(90, 40), {80, 30}, std::nullopt, BLACKONWHITE, request);
  const check::EngineReport& engine = matrix.engines.at(0);
  ASSERT_TRUE(engine.available) << engine.reason;
  const std::vector<std::string> rows = rowsOf(engine);
  for (const char* row : {"Button2Click natural shifted 0,-1", "Button3Click natural shifted -1,0",
                          "Button4Click natural shifted -1,-1"}) {
    EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end()) << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, TransformEngine,
                         testing::Values("pixman", "cairo", "qt", "xrender", "gl", "vulkan"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// A field of the copy that an engine does not follow is refused, never ignored: an ignored
// recipe would be judged as if it had been followed.
class EveryEngine : public testing::TestWithParam<const char*> {};

TEST_P(EveryEngine, RefusesARecipeItDoesNotKnow) {
  const std::string name = GetParam();
  if (const std::string why = absence(name); !why.empty()) GTEST_SKIP() << why;
  engines::Request request;
  request.width = 2;
  request.height = 2;
  request.bgr.assign(12, 0x40);
  StretchbltCopy copy{.x = 0,
                      .y = 0,
                      .width = 2,
                      .height = 2,
                      .destWidth = 3,
                      .destHeight = 3,
                      .idiom = 0,
                      .biasX = 0,
                      .biasY = 0,
                      .stretchMode = COLORONCOLOR,
                      .destX = 0,
                      .destY = 0,
                      .destExtentX = 3,
                      .destExtentY = 3,
                      .recipeKind = 0,
                      .recipe = {}};
  request.jobs.push_back({.copy = copy, .repeats = 0, .wantPixels = true});
  copy.recipeKind = 0x7fff;
  request.jobs.push_back({.copy = copy, .repeats = 2, .wantPixels = true});
  const engines::Response response = check::OpenEngine(name, 0)->Ask(request);
  ASSERT_TRUE(response.available) << response.reason;
  EXPECT_TRUE(response.results[0].ok) << response.results[0].message;
  EXPECT_FALSE(response.results[1].ok);
  EXPECT_NE(response.results[1].message.find("recipe kind 32767"), std::string::npos)
      << response.results[1].message;
}

// Calls where engines and the platform part ways: a destination offset, mirrored by its
// extent, both extents negative, clipped by the pane, a source partly outside the picture.
std::vector<check::StretchCall> someCalls() {
  return {check::StretchCall::Of("offset", {3, 2, 4, 3, 1, 1, 4, 3}),
          check::StretchCall::Of("mirrored-by-destination", {9, 1, -5, 3, 0, 0, 5, 4}),
          check::StretchCall::Of("both-negative", {9, 5, -5, -4, 5, 4, -5, -4}),
          check::StretchCall::Of("clipped-left-top", {-2, -1, 6, 5, 0, 0, 6, 4}),
          check::StretchCall::Of("clipped-right-mirrored", {10, 2, 5, 3, 5, 0, -5, 4}),
          check::StretchCall::Of("source-partly-outside", {4, 1, 6, 4, -2, 1, 6, 4}),
          check::StretchCall::Of("enlarged", {1, 1, 11, 5, 1, 1, 3, 2}),
          check::StretchCall::Of("one-pixel", {6, 3, 1, 1, 2, 2, 1, 1})};
}

// Whatever an engine makes of a call, it draws inside the destination rectangle (a pixel wider
// on a mirrored axis, where the platform's rectangle starts at the origin pixel): the rest of
// the pane stays white, the rectangle clipped by the pane's edges or not.
TEST_P(EveryEngine, DrawsOnlyInsideTheDestinationRectangle) {
  const std::string name = GetParam();
  if (const std::string why = absence(name); !why.empty()) GTEST_SKIP() << why;
  const std::vector<check::StretchCall> calls = someCalls();
  const check::EngineRequest request{.names = {name}, .named = {name}, .keepPixels = true};
  const check::EngineMatrix matrix =
      check::RunCalls(fixture(), {13, 7}, calls, COLORONCOLOR, request);
  ASSERT_EQ(matrix.engines.size(), 1u);
  const check::EngineReport& engine = matrix.engines[0];
  ASSERT_TRUE(engine.available) << engine.reason;
  std::size_t drawn = 0;
  for (const check::EngineRow& row : engine.rows) {
    if (row.pixels.pixels.empty()) continue;  // refused
    ++drawn;
    const check::StretchCall& c = *row.stretchCall;
    const int x0 = std::min(c.destX, c.destX + c.destWidth);
    const int x1 = std::max(c.destX, c.destX + c.destWidth) + (c.destWidth < 0 ? 1 : 0);
    const int y0 = std::min(c.destY, c.destY + c.destHeight);
    const int y1 = std::max(c.destY, c.destY + c.destHeight) + (c.destHeight < 0 ? 1 : 0);
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 13; ++x) {
        if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
        EXPECT_EQ(row.pixels.at(x, y), check::kWhite)
            << row.handler << " (" << row.call << ") at " << x << ", " << y;
      }
    }
  }
  EXPECT_GE(drawn, calls.size());
}

INSTANTIATE_TEST_SUITE_P(Named, EveryEngine,
                         testing::Values("gdi", "pixman", "cairo", "qt", "xrender", "gl", "vulkan",
                                         "sdl"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// Each engine's classes on those calls as measured here (natural rows and recipes): a test
// fails when an engine's behaviour, or its adapter's idiom, changes.
// gl's and vulkan's rows on the calls, the same on both.
const std::vector<std::string> kBlitCalls{"offset natural right",
                                          "mirrored-by-destination natural wrong",
                                          "mirrored-by-destination recipe right",
                                          "both-negative natural right",
                                          "clipped-left-top natural right",
                                          "clipped-right-mirrored natural wrong",
                                          "clipped-right-mirrored recipe right",
                                          "source-partly-outside natural right",
                                          "enlarged natural right",
                                          "one-pixel natural right"};

class CallsThrough : public testing::TestWithParam<Measured> {};

TEST_P(CallsThrough, ClassesAsMeasured) {
  const Measured& m = GetParam();
  const std::string name = m.engine;
  if (const std::string why = absence(name); !why.empty()) GTEST_SKIP() << why;
  const check::EngineRequest request{.names = {name}, .named = {name}};
  const check::EngineMatrix matrix =
      check::RunCalls(fixture(), {13, 7}, someCalls(), COLORONCOLOR, request);
  ASSERT_EQ(matrix.engines.size(), 1u);
  ASSERT_TRUE(matrix.engines[0].available) << matrix.engines[0].reason;
  EXPECT_EQ(rowsOf(matrix.engines[0]), m.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Measured, CallsThrough,
    testing::Values(
        // The platform's copy: its own expectation.
        Measured{"gdi",
                 {"offset natural right", "mirrored-by-destination natural right",
                  "both-negative natural right", "clipped-left-top natural right",
                  "clipped-right-mirrored natural right", "source-partly-outside natural right",
                  "enlarged natural right", "one-pixel natural right"}},
        // A destination mirrored by its extent lands a pixel short of the platform's (cairo's row
        // is shifted -1,0; the others are cut at the small picture's edge); the solver's matrix
        // counted from the rectangle's window mends it. pixman and RENDER are wrong on 4 rows
        // onto 5 where cairo is right.
        Measured{"pixman",
                 {"offset natural right", "mirrored-by-destination natural wrong",
                  "mirrored-by-destination recipe right", "both-negative natural right",
                  "clipped-left-top natural wrong", "clipped-left-top recipe right",
                  "clipped-right-mirrored natural wrong", "clipped-right-mirrored recipe right",
                  "source-partly-outside natural right", "enlarged natural wrong",
                  "enlarged recipe right", "one-pixel natural right"}},
        Measured{"cairo",
                 {"offset natural right", "mirrored-by-destination natural shifted -1,0",
                  "mirrored-by-destination recipe right", "both-negative natural right",
                  "clipped-left-top natural right", "clipped-right-mirrored natural wrong",
                  "clipped-right-mirrored recipe right", "source-partly-outside natural right",
                  "enlarged natural wrong", "enlarged recipe right", "one-pixel natural right"}},
        // Both idioms; QImage::mirrored lays a mirrored picture against the near edge.
        Measured{"qt",
                 {"offset natural right",
                  "offset natural right",
                  "mirrored-by-destination natural wrong",
                  "mirrored-by-destination natural wrong",
                  "mirrored-by-destination recipe right",
                  "both-negative natural right",
                  "both-negative natural right",
                  "clipped-left-top natural wrong",
                  "clipped-left-top natural wrong",
                  "clipped-left-top recipe right",
                  "clipped-right-mirrored natural wrong",
                  "clipped-right-mirrored natural wrong",
                  "clipped-right-mirrored recipe right",
                  "source-partly-outside natural right",
                  "source-partly-outside natural right",
                  "enlarged natural wrong",
                  "enlarged natural wrong",
                  "enlarged recipe right",
                  "one-pixel natural right",
                  "one-pixel natural right"}},
        Measured{"xrender",
                 {"offset natural right", "mirrored-by-destination natural wrong",
                  "mirrored-by-destination recipe right", "both-negative natural right",
                  "clipped-left-top natural wrong", "clipped-left-top recipe right",
                  "clipped-right-mirrored natural wrong", "clipped-right-mirrored recipe right",
                  "source-partly-outside natural right", "enlarged natural wrong",
                  "enlarged recipe right", "one-pixel natural right"}},
        // The blits take whole pixels; the solver's rectangles, cut back by the scissor to the
        // destination's window, mend the mirrors, and the shader idiom what they leave.
        Measured{"gl", kBlitCalls}, Measured{"vulkan", kBlitCalls},
        // SDL stretches the part of the source inside the picture over the whole destination.
        Measured{"sdl",
                 {"offset natural right", "mirrored-by-destination natural wrong",
                  "both-negative natural right", "clipped-left-top natural wrong",
                  "clipped-left-top recipe right", "clipped-right-mirrored natural wrong",
                  "source-partly-outside natural wrong", "source-partly-outside recipe right",
                  "enlarged natural wrong", "one-pixel natural right",
                  "mirrored-by-destination unsolved", "clipped-right-mirrored unsolved",
                  "enlarged unsolved"}}),
    [](const testing::TestParamInfo<Measured>& info) { return std::string(info.param.engine); });

}  // namespace
