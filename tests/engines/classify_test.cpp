// The classes of an engine's copy, told from made-up results against a small expectation.
#include <gtest/gtest.h>

#include "check/engines/engine_classify.h"

namespace {

using check::Classification;
using check::ColourPicture;
using check::CopyClass;
using check::kWhite;

constexpr int kW = 8;
constexpr int kH = 6;

// A 4 x 3 block of distinct colours at (left, top), white around it, cut at the right edge.
ColourPicture block(int left, int top, bool mirrored = false) {
  ColourPicture p{kW, kH, std::vector<std::uint32_t>(kW * kH, kWhite)};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4 && left + x < kW; ++x) {
      const int column = mirrored ? 3 - x : x;
      p.pixels[(top + y) * kW + left + x] =
          0x102030u * static_cast<std::uint32_t>(1 + column + 4 * y);
    }
  }
  return p;
}

ColourPicture with(ColourPicture p, int x, int y, std::uint32_t colour) {
  p.pixels[y * kW + x] = colour;
  return p;
}

struct Case {
  const char* name;
  ColourPicture result;
  CopyClass expected;
  long long wrong;
  int dx = 0;
  int dy = 0;
  const char* equals = "";
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class Classifies : public testing::TestWithParam<Case> {};

TEST_P(Classifies, MadeUpResult) {
  const Case& c = GetParam();
  const ColourPicture expected = block(2, 1, true);  // the platform's copy, mirrored
  const ColourPicture straight = block(2, 1);        // another copy of the same size
  const check::ColourSet colours(block(0, 0));
  const check::OtherCopy others[] = {{"Button1Click", &straight}};
  const Classification got = check::Classify(c.result, expected, others, colours);
  EXPECT_EQ(check::CopyClassName(got.copyClass), std::string(check::CopyClassName(c.expected)));
  EXPECT_EQ(got.compared, kW * kH);
  EXPECT_EQ(got.wrong, c.wrong);
  EXPECT_EQ(got.dx, c.dx);
  EXPECT_EQ(got.dy, c.dy);
  EXPECT_EQ(got.equals, c.equals);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, Classifies,
    testing::Values(
        Case{"right", block(2, 1, true), CopyClass::Right, 0},
        // The mirror's classic off-by-one: one column to the left.
        Case{"shifted_left", block(1, 1, true), CopyClass::Shifted, 15, -1, 0},
        Case{"shifted_right_and_down", block(3, 3, true), CopyClass::Shifted, 21, 1, 2},
        // Pushed against the edge, a column cut off: the other corner lines up.
        Case{"shifted_cut_at_the_edge", block(5, 1, true), CopyClass::Shifted, 18, 3, 0},
        Case{"not_mirrored", block(2, 1), CopyClass::WrongMirror, 12, 0, 0, "Button1Click"},
        Case{"blended_colour", with(block(2, 1, true), 3, 2, 0x7F7F7F), CopyClass::Filtered, 1},
        Case{"source_colours_misplaced", with(block(2, 1, true), 0, 0, 0x102030), CopyClass::Wrong,
             1},
        Case{"all_white", ColourPicture{kW, kH, std::vector<std::uint32_t>(kW* kH, kWhite)},
             CopyClass::Wrong, 12}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Classify, ResultOfAnotherSizeIsWrongEverywhere) {
  const ColourPicture expected = block(2, 1);
  const check::ColourSet colours(expected);
  const Classification got =
      check::Classify(ColourPicture{kW - 1, kH, std::vector<std::uint32_t>((kW - 1) * kH, kWhite)},
                      expected, {}, colours);
  EXPECT_EQ(got.copyClass, CopyClass::Wrong);
  EXPECT_EQ(got.wrong, kW * kH);
}

}  // namespace
