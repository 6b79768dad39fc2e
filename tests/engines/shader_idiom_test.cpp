// The shader idiom of gl and vulkan on every device here: for a table of calls (straight,
// each mirror, the 8 -> 13 tie, shrinking by 2, 271 -> 273, offset, clipped and mirrored by
// the destination) its pixels are our core's, to the byte, since its shader computes the
// platform's mapping itself; and a call whose products pass its 32-bit ints is refused, not
// drawn wrongly.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "check/engines/engine_cases.h"
#include "check/engines/engine_channel.h"
#include "check/engines/engine_check.h"
#include "check/engines/engine_instances.h"
#include "engines/client/engine_child.h"
#include "engines/common/shader_call.h"

namespace {

constexpr int kWidth = 271, kHeight = 16;  // the picture: each pixel's colour its own
constexpr int kPaneWidth = 273, kPaneHeight = 16;

engines::Request pictureRequest() {
  engines::Request request{.width = kWidth, .height = kHeight, .bgr = {}, .jobs = {}};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      request.bgr.push_back(static_cast<std::uint8_t>(x));
      request.bgr.push_back(static_cast<std::uint8_t>(x >> 8 | y << 4));
      request.bgr.push_back(static_cast<std::uint8_t>(y * 13 + 1));
    }
  }
  return request;
}

struct Call {
  const char* name;
  int xd, yd, wd, hd, xs, ys, ws, hs;
};

const Call kCalls[] = {
    {"straight", 0, 0, 273, 16, 0, 0, 273, 16},
    {"mirror-x", 0, 0, 273, 16, 273, 0, -273, 16},
    {"mirror-y", 0, 0, 273, 16, 0, 16, 273, -16},
    {"mirror-xy", 0, 0, 273, 16, 273, 16, -273, -16},
    {"tie-8-to-13", 0, 0, 13, 13, 3, 1, 8, 8},
    {"tie-8-to-13-mirror-x", 0, 0, 13, 13, 11, 1, -8, 8},
    {"shrink-2", 0, 0, 100, 8, 0, 0, 200, 16},
    {"enlarge-271-to-273", 0, 0, 273, 16, 0, 0, 271, 16},
    {"offset", 37, 3, 50, 9, 3, 4, 50, 9},
    {"mirror-by-destination", 40, 0, -30, 16, 0, 0, 30, 16},
    {"both-negative", 40, 12, -30, -10, 40, 12, -30, -10},
    {"clipped-left-mirrored", -5, 3, 40, 10, 39, 2, -40, 10},
    {"clipped-right-bottom", 250, 4, 40, 20, 0, 0, 40, 20},
    {"source-partly-outside", 10, 2, 60, 10, 240, 0, 60, 10},
};

StretchbltCopy copyOf(const Call& c, std::uint32_t kind) {
  StretchbltCopy copy = check::CopyOfCall(
      check::StretchCall::Of(c.name, {c.xd, c.yd, c.wd, c.hd, c.xs, c.ys, c.ws, c.hs}),
      {.width = kPaneWidth, .height = kPaneHeight});
  copy.recipeKind = kind;
  return copy;
}

// The answers of `name` to every call of the table, with `kind`.
engines::Response ask(const std::string& name, std::uint32_t kind) {
  engines::Request request = pictureRequest();
  for (const Call& c : kCalls) request.jobs.push_back({.copy = copyOf(c, kind)});
  return check::OpenEngine(name, check::kEngineAddressFloor)->Ask(request);
}

// The first pixel (x, y) whose blue, green and red differ, or "".
std::string firstDifference(const std::vector<std::uint8_t>& got,
                            const std::vector<std::uint8_t>& want) {
  if (got.size() != want.size()) return "sizes differ";
  for (std::size_t i = 0; i < got.size(); i += 4) {
    if (std::equal(got.begin() + i, got.begin() + i + 3, want.begin() + i)) continue;
    const std::size_t pixel = i / 4;
    return "(" + std::to_string(pixel % kPaneWidth) + ", " + std::to_string(pixel / kPaneWidth) +
           ")";
  }
  return {};
}

class ShaderIdiom : public testing::TestWithParam<const char*> {};

TEST_P(ShaderIdiom, IsTheCoresCopyOnEveryCall) {
  const std::string name = GetParam();
  const std::string api = name.substr(0, name.find('@'));
  const std::vector<std::string>& here = check::InstancesOf(api);
  if (std::find(here.begin(), here.end(), name) == here.end()) {
    GTEST_SKIP() << name << " is not a device here";
  }
  const engines::Response shader = ask(name, STRETCHBLT_RECIPE_SHADER);
  if (!shader.available) GTEST_SKIP() << name << " cannot run here: " << shader.reason;
  const engines::Response core = ask("gdi", 0);
  ASSERT_EQ(shader.results.size(), std::size(kCalls));
  for (std::size_t k = 0; k < std::size(kCalls); ++k) {
    SCOPED_TRACE(kCalls[k].name);
    ASSERT_TRUE(shader.results[k].ok) << shader.results[k].message;
    EXPECT_EQ(firstDifference(shader.results[k].pixels, core.results[k].pixels), "")
        << "driver fault, or the shader's mapping is not the core's";
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ShaderIdiom,
                         testing::Values("gl@llvmpipe", "gl@softpipe", "gl@zink",
                                         "vulkan@llvmpipe"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '@', '_');
                           return name;
                         });

// The shader's ints hold the call or the call is refused: the runs' ends, a pane coordinate
// less a run's start, (2n - 1) * m.
TEST(ShaderCall, RefusesWhatItsIntsCannotHold) {
  const struct {
    Call call;
    bool refused;
  } cases[] = {
      {{"the window's copy", 0, 0, 273, 57, 273, 57, -273, -57}, false},
      {{"shrinking 2^15 onto 2^15", 0, 0, 32768, 1, 0, 0, 32767, 1}, false},
      {{"(2n - 1) m past 2^31", 0, 0, 32768, 1, 0, 0, 32769, 1}, true},
      {{"a source run from int's largest", 0, 0, 10, 10, 2147483647, 0, -10, 10}, false},
      {{"a source run past int", 0, 0, 10, 10, 2147483640, 0, 10, 10}, true},
      {{"a destination far left of the pane", -2147483000, 0, 10, 10, 0, 0, 10, 10}, false},
      {{"a destination too far left of it", -2147483600, 0, 10, 10, 0, 0, 10, 10}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call.name);
    char message[STRETCHBLT_TEXT_BYTES] = "";
    EXPECT_EQ(engines::RefusesShaderCall(copyOf(c.call, STRETCHBLT_RECIPE_SHADER), message),
              c.refused)
        << message;
  }
}

}  // namespace
