// The checker's core on pictures of every format: its own colour decoding against hand-worked
// values, the four copies of each fixture found right, and a corrupted target caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "check/output/save_output.h"
#include "check/picture/source_colour.h"
#include "check/window/diff_picture.h"
#include "check/window/form_run.h"
#include "checker/fixtures.h"
#include "gdi/bitmap_access.h"
#include "gdi/bmp.h"
#include "support/stored_form.h"

namespace {

using check::Bgrx;
using checker_test::Table;

// ---- ColourAt: one pixel of each kind, its colour worked out by hand.

struct Decoded {
  const char* name;
  gdi::DibFormat format;
  std::vector<std::uint8_t> pixelBytes;  // row 0, from x 0
  int x;
  Bgrx colour;
};

void PrintTo(const Decoded& c, std::ostream* out) {
  *out << c.name;
}

class ColourAtDecodes : public testing::TestWithParam<Decoded> {};

TEST_P(ColourAtDecodes, Pixel) {
  const Decoded& c = GetParam();
  gdi::Dib dib(8, 1, c.format, true);
  std::ranges::copy(c.pixelBytes, dib.row(0));
  EXPECT_EQ(check::ColourAt(dib, c.x, 0), c.colour);
}

const std::vector<RGBQUAD> kTable{{10, 20, 30, 99}, {40, 50, 60, 99}, {70, 80, 90, 99}};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Formats, ColourAtDecodes, testing::Values(
    // 1 bpp: pixel 0 is the byte's top bit.
    Decoded{"Bpp1TopBitFirst", gdi::DibFormat::Indexed(1, {kTable[0], kTable[1]}), {0x80}, 0, {40, 50, 60, 0}},
    Decoded{"Bpp1SecondBit", gdi::DibFormat::Indexed(1, {kTable[0], kTable[1]}), {0x80}, 1, {10, 20, 30, 0}},
    Decoded{"Bpp4LowNibble", gdi::DibFormat::Indexed(4, kTable), {0x12}, 1, {70, 80, 90, 0}},
    Decoded{"Bpp4PastTableIsBlack", gdi::DibFormat::Indexed(4, kTable), {0x3F}, 0, {0, 0, 0, 0}},
    Decoded{"Bpp8", gdi::DibFormat::Indexed(8, kTable), {0, 2}, 1, {70, 80, 90, 0}},
    Decoded{"Bpp8PastTableIsBlack", gdi::DibFormat::Indexed(8, kTable), {3}, 0, {0, 0, 0, 0}},
    // 5-5-5: red 0x1F, green 0x10 (0x84: 10000 then its top 3 bits 100), blue 0x01 (0x08).
    Decoded{"Bpp16Rgb555", gdi::DibFormat::Rgb(16), {0x01, 0x7E}, 0, {0x08, 0x84, 0xFF, 0}},
    Decoded{"Bpp16Rgb555TopBitIgnored", gdi::DibFormat::Rgb(16), {0x00, 0x80}, 0, {0, 0, 0, 0}},
    // 5-6-5: green 0x21 of 6 bits is 100001 -> 10000110 (0x86).
    Decoded{"Bpp16Bitfields565", gdi::DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F), {0x3F, 0x04}, 0, {0xFF, 0x86, 0x00, 0}},
    Decoded{"Bpp16Bitfields444", gdi::DibFormat::Bitfields(16, 0x0F00, 0x00F0, 0x000F), {0x5A, 0x03}, 0, {0xAA, 0x55, 0x33, 0}},
    Decoded{"Bpp24", gdi::DibFormat::Rgb(24), {1, 2, 3, 4, 5, 6}, 1, {4, 5, 6, 0}},
    Decoded{"Bpp32RgbKeepsFourthByte", gdi::DibFormat::Rgb(32), {1, 2, 3, 0xC4}, 0, {1, 2, 3, 0xC4}},
    // BI_RGB's masks as bit fields (a V5 file with an alpha mask, say): the whole word, as BI_RGB.
    Decoded{"Bpp32BitfieldsRgbMasksKeepFourthByte", gdi::DibFormat::Bitfields(32, 0xFF0000, 0x00FF00, 0x0000FF), {1, 2, 3, 0xC4}, 0, {1, 2, 3, 0xC4}},
    Decoded{"Bpp32BitfieldsReversed", gdi::DibFormat::Bitfields(32, 0x0000FF, 0x00FF00, 0xFF0000), {1, 2, 3, 0xC4}, 0, {3, 2, 1, 0}},
    // 10-10-10: red 0x3FF, green 0x200, blue 0x001 keep their top 8 bits: FF, 80, 00.
    Decoded{"Bpp32Bitfields101010", gdi::DibFormat::Bitfields(32, 0x3FF00000, 0x000FFC00, 0x000003FF), {0x01, 0x00, 0xF8, 0x3F}, 0, {0x00, 0x80, 0xFF, 0}}),
    [](const testing::TestParamInfo<Decoded>& info) { return std::string(info.param.name); });
// clang-format on

TEST(WidenChannel, RepeatsTopBitsForEveryWidth) {
  EXPECT_EQ(check::WidenChannel(1, 1), 0xFF);
  EXPECT_EQ(check::WidenChannel(0b101, 3), 0b10110110);
  EXPECT_EQ(check::WidenChannel(0x1F, 5), 0xFF);
  EXPECT_EQ(check::WidenChannel(0, 5), 0x00);
  EXPECT_EQ(check::WidenChannel(0xAB, 8), 0xAB);
}

// ---- The four copies of a picture of each format, through the window's buttons.

struct CheckerForm : test_support::StoredFormTest {
  // Loads `file` through the checker's own path into the source pane, with panes a little
  // larger than the picture so that each mirror leaves white strips.
  void load(std::span<const std::uint8_t> file, int paneWidth, int paneHeight) {
    const auto path = checker_test::ScratchFolder() / "fixture.bmp";
    checker_test::WriteFile(path, file);
    check::MemoryBudget budget(check::kDefaultMaxMemory);
    check::PrepareForm(*form, check::LoadPicture(path, budget).bitmap,
                       check::PaneSize{paneWidth, paneHeight});
  }
};

struct Picture {
  const char* name;
  std::function<gdi::DibFormat()> format;
  bool topDown;
};

void PrintTo(const Picture& p, std::ostream* out) {
  *out << p.name;
}

class EveryFormat : public CheckerForm, public testing::WithParamInterface<Picture> {};

constexpr int kWidth = 13, kHeight = 5;  // 13: a 1 bpp row spans two bytes, rows need padding

void expectRight(const check::RunResult& result, long long paneArea) {
  EXPECT_TRUE(result.report.sourceUnchanged);
  EXPECT_TRUE(result.report.secondRoundUnchanged);
  ASSERT_EQ(result.report.panes.size(), 4u);
  for (const check::PaneResult& pane : result.report.panes) {
    EXPECT_EQ(pane.compared, paneArea) << pane.target;
    EXPECT_EQ(pane.wrong, 0) << pane.target << " " << pane.problem;
  }
  EXPECT_TRUE(result.right());
}

TEST_P(EveryFormat, FourCopiesAreRight) {
  const Picture& p = GetParam();
  load(gdi::WriteBmp(checker_test::PatternDib(p.format(), kWidth, kHeight, p.topDown)), kWidth + 2,
       kHeight + 1);
  const check::RunResult result = check::RunChecks(*form, "fixture");
  ASSERT_EQ(result.source.format, p.format());
  ASSERT_EQ(result.source.topDown, p.topDown);
  expectRight(result, (kWidth + 2) * (kHeight + 1));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pictures, EveryFormat, testing::Values(
    Picture{"Bpp1BottomUp", [] { return gdi::DibFormat::Indexed(1, Table(2)); }, false},
    Picture{"Bpp1TopDown", [] { return gdi::DibFormat::Indexed(1, Table(2)); }, true},
    Picture{"Bpp4ShortTableBottomUp", [] { return gdi::DibFormat::Indexed(4, Table(10)); }, false},
    Picture{"Bpp4TopDown", [] { return gdi::DibFormat::Indexed(4, Table(16)); }, true},
    Picture{"Bpp8ShortTableBottomUp", [] { return gdi::DibFormat::Indexed(8, Table(100)); }, false},
    Picture{"Bpp8TopDown", [] { return gdi::DibFormat::Indexed(8, Table(256)); }, true},
    Picture{"Bpp16Rgb555BottomUp", [] { return gdi::DibFormat::Rgb(16); }, false},
    Picture{"Bpp16Rgb555TopDown", [] { return gdi::DibFormat::Rgb(16); }, true},
    Picture{"Bpp16Bitfields565BottomUp", [] { return gdi::DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F); }, false},
    Picture{"Bpp16Bitfields565TopDown", [] { return gdi::DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F); }, true},
    Picture{"Bpp24BottomUp", [] { return gdi::DibFormat::Rgb(24); }, false},
    Picture{"Bpp24TopDown", [] { return gdi::DibFormat::Rgb(24); }, true},
    Picture{"Bpp32RgbBottomUp", [] { return gdi::DibFormat::Rgb(32); }, false},
    Picture{"Bpp32RgbTopDown", [] { return gdi::DibFormat::Rgb(32); }, true},
    Picture{"Bpp32BitfieldsRgbBottomUp", [] { return gdi::DibFormat::Bitfields(32, 0xFF0000, 0x00FF00, 0x0000FF); }, false},
    Picture{"Bpp32Bitfields101010BottomUp", [] { return gdi::DibFormat::Bitfields(32, 0x3FF00000, 0x000FFC00, 0x000003FF); }, false},
    Picture{"Bpp32BitfieldsBgrTopDown", [] { return gdi::DibFormat::Bitfields(32, 0x0000FF, 0x00FF00, 0xFF0000); }, true}),
    [](const testing::TestParamInfo<Picture>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(CheckerForm, Rle8PictureCopiesAreRight) {
  load(checker_test::Rle8File(), 8, 6);
  const check::RunResult result = check::RunChecks(*form, "rle8");
  EXPECT_EQ(result.source.format.bitCount, 8);
  EXPECT_EQ(result.source.width, 6);
  expectRight(result, 8 * 6);
}

// Panes smaller than the picture: the copies take only the part the rectangle covers.
TEST_F(CheckerForm, PanesSmallerThanThePictureAreRight) {
  load(gdi::WriteBmp(checker_test::PatternDib(gdi::DibFormat::Rgb(24), 20, 9, false)), 7, 4);
  expectRight(check::RunChecks(*form, "small panes"), 7 * 4);
}

// ---- A target changed after its copy is caught, pixel for pixel.

TEST_F(CheckerForm, CorruptedTargetPixelIsCaughtAndShownInTheDiff) {
  load(gdi::WriteBmp(checker_test::PatternDib(gdi::DibFormat::Rgb(24), kWidth, kHeight, false)),
       kWidth + 2, kHeight + 1);
  check::RunResult result = check::RunChecks(*form, "");
  ASSERT_TRUE(result.right());
  gdi::Dib& target = *gdi::DibOf(form->Image3->Picture()->Bitmap()->Handle());
  target.row(2)[4 * 3 + 1] ^= 0x01;  // one bit of pixel (3, 2)'s green

  const check::Operation& operation = check::Operations()[1];
  const gdi::Dib& source = *form->Image1->Picture()->Bitmap()->Pixels();
  const TRect rect = form->Image1->ClientRect();
  const check::PaneResult pane = check::ComparePane(source, operation, *form->Image3, rect);
  EXPECT_EQ(pane.wrong, 1);
  EXPECT_FALSE(pane.right());

  result.report.panes[1] = pane;
  std::vector<std::string> names;
  for (const check::OutputPicture& picture : check::OutputPictures(*form, result, nullptr)) {
    names.push_back(picture.name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"source.png", "Image2.png", "Image3.png", "Image4.png",
                                             "Image5.png", "Image3-diff.png"}));

  const check::RgbRows diff = check::DiffPicture(source, operation, target, rect);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(diff.width) * 3);
  for (int y = 0; y < diff.height; ++y) {
    diff.fill(y, row);
    for (int x = 0; x < diff.width; ++x) {
      const bool magenta = std::equal(&row[x * 3], &row[x * 3] + 3, check::kWrongRgb);
      EXPECT_EQ(magenta, x == 3 && y == 2) << x << "," << y;
    }
  }
}

}  // namespace
