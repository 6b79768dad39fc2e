// The classes of an engine's copy, told from made-up results against a small expectation.
#include <gtest/gtest.h>

#include <algorithm>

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

// A photograph as far as a shift can tell: a smooth gradient plus noise, every pixel unlike its
// neighbours, filling the whole picture (no white to line up).
ColourPicture photograph(int w, int h) {
  ColourPicture p{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  std::uint32_t noise = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      noise = noise * 1103515245u + 12345u;
      const std::uint32_t r = (255u * x / w + (noise >> 16 & 15)) & 0xFF;
      const std::uint32_t g = (255u * y / h + (noise >> 20 & 15)) & 0xFF;
      const std::uint32_t b = (noise >> 24) & 0xFF;
      p.pixels[static_cast<std::size_t>(y) * w + x] = r << 16 | g << 8 | b;
    }
  }
  return p;
}

enum class Fill { White, Edge, Other };

// `expected` moved by dx, dy as an engine draws it, the strip it uncovers filled as `fill`.
ColourPicture moved(const ColourPicture& expected, int dx, int dy, Fill fill) {
  ColourPicture p = expected;
  const int w = expected.width;
  const int h = expected.height;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int sx = x - dx;
      const int sy = y - dy;
      std::uint32_t colour = 0x123456;
      if (sx >= 0 && sx < w && sy >= 0 && sy < h) {
        colour = expected.at(sx, sy);
      } else if (fill == Fill::White) {
        colour = kWhite;
      } else if (fill == Fill::Edge) {
        colour = expected.at(std::clamp(sx, 0, w - 1), std::clamp(sy, 0, h - 1));
      }
      p.pixels[static_cast<std::size_t>(y) * w + x] = colour;
    }
  }
  return p;
}

struct Moved {
  const char* name;
  int dx;
  int dy;
  Fill fill;
  check::StripFill strip;
};

void PrintTo(const Moved& m, std::ostream* out) {
  *out << m.name;
}

class ShiftOnAPhotograph : public testing::TestWithParam<Moved> {};

// The mirrors' off-by-one on a picture that fills the pane is a shift whatever the strip holds,
// and the strip is told.
TEST_P(ShiftOnAPhotograph, IsFoundOverTheOverlap) {
  const Moved& m = GetParam();
  const ColourPicture expected = photograph(60, 20);
  const check::ColourSet colours(expected);
  const Classification got =
      check::Classify(moved(expected, m.dx, m.dy, m.fill), expected, {}, colours);
  EXPECT_EQ(got.copyClass, CopyClass::Shifted) << got.why;
  EXPECT_EQ(got.dx, m.dx);
  EXPECT_EQ(got.dy, m.dy);
  EXPECT_EQ(check::StripFillName(got.strip), std::string(check::StripFillName(m.strip)));
}

INSTANTIATE_TEST_SUITE_P(
    Strips, ShiftOnAPhotograph,
    testing::Values(Moved{"left_white", -1, 0, Fill::White, check::StripFill::White},
                    Moved{"up_edge_repeated", 0, -1, Fill::Edge, check::StripFill::Edge},
                    Moved{"up_left_other", -1, -1, Fill::Other, check::StripFill::Other},
                    Moved{"right_down_by_three", 3, 2, Fill::Edge, check::StripFill::Edge}),
    [](const testing::TestParamInfo<Moved>& info) { return std::string(info.param.name); });

// A flat picture looks the same moved any way: no shift can be told, and the class says why.
TEST(Classify, FlatPictureTellsNoShift) {
  const ColourPicture expected{kW, kH, std::vector<std::uint32_t>(kW * kH, 0x336699)};
  const check::ColourSet colours(expected);
  const Classification got =
      check::Classify(moved(expected, -1, 0, Fill::White), expected, {}, colours);
  EXPECT_EQ(got.copyClass, CopyClass::Wrong);
  EXPECT_EQ(got.wrong, kH);
  EXPECT_NE(got.why.find("no shift can be told"), std::string::npos) << got.why;
}
