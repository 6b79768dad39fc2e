// The checker's --stretch: its reference pinned by hand on one row, the four stretched copies of
// pictures of every format found right in every mode, and a copy made in another mode caught.
#include <gtest/gtest.h>

#include "check/reference/stretch_reference.h"
#include "check/window/diff_picture.h"
#include "check/window/stretch_check.h"
#include "checker/fixtures.h"
#include "gdi/bitmap_access.h"

namespace {

// A memory DC holding a bitmap made from `dib`; frees both.
using SourceDc = gdi::DibSurface;

TEST(StretchReference, OneRowByHand) {
  gdi::Dib row(4, 1, 24, true);
  const std::uint8_t bytes[] = {0xF0, 0xF0, 0xF0, 0x3C, 0x3C, 0x3C,
                                0x0F, 0x0F, 0x0F, 0x81, 0x81, 0x81};
  std::copy(std::begin(bytes), std::end(bytes), row.row(0));
  const struct {
    int mode;
    check::Mirror mirror;
    check::Bgrx first;
  } cases[] = {
      {BLACKONWHITE, check::Mirror::None, {0x30, 0x30, 0x30, 0}},  // F0 & 3C
      {WHITEONBLACK, check::Mirror::None, {0xFC, 0xFC, 0xFC, 0}},  // F0 | 3C
      {COLORONCOLOR, check::Mirror::None, {0x3C, 0x3C, 0x3C, 0}},  // the centre's pixel
      {HALFTONE, check::Mirror::None, {0x96, 0x96, 0x96, 0}},      // (F0 + 3C) / 2
      // From x 4 down: x 4 lies outside, so x 3 is alone on the first target pixel.
      {BLACKONWHITE, check::Mirror::Horizontal, {0x81, 0x81, 0x81, 0}},
  };
  for (const auto& c : cases) {
    const check::StretchReference reference(row, c.mirror, 4, 1, 2, 1, c.mode);
    EXPECT_EQ(reference.Expected(0, 0), c.first) << check::StretchModeName(c.mode);
  }
}

TEST(StretchCheck, EveryFormatIsRightInEveryMode) {
  const gdi::DibFormat formats[] = {
      gdi::DibFormat::Indexed(1, checker_test::Table(2)),
      gdi::DibFormat::Indexed(4, checker_test::Table(11)),
      gdi::DibFormat::Indexed(8, checker_test::Table(40)),
      gdi::DibFormat::Rgb(16),
      gdi::DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F),
      gdi::DibFormat::Rgb(24),
      gdi::DibFormat::Rgb(32),
  };
  const check::PaneSize sizes[] = {{5, 3}, {1, 1}, {23, 17}, {2, 9}};
  for (const gdi::DibFormat& format : formats) {
    const SourceDc source(checker_test::PatternDib(format, 11, 6, false));
    for (const int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR, HALFTONE}) {
      for (const check::PaneSize size : sizes) {
        SCOPED_TRACE(testing::Message()
                     << format.bitCount << " bpp, " << check::StretchModeName(mode) << ", "
                     << size.width << " x " << size.height);
        const auto copies = check::RunStretchChecks(source.dc(), source.dib(), 13, 8, size, mode);
        ASSERT_EQ(copies.size(), 4u);
        for (const check::PaneResult& row : copies) {
          EXPECT_EQ(row.compared, size.width * size.height) << row.handler;
          EXPECT_EQ(row.wrong, 0) << row.handler;
        }
      }
    }
  }
}

// Judged against another mode's reference, a copy is wrong, and its difference picture (the
// panes' renderer) paints exactly the pixels that differ in magenta.
TEST(StretchCheck, ACopyInAnotherModeIsWrongAndItsDiffShowsWhere) {
  const SourceDc source(checker_test::PatternDib(gdi::DibFormat::Rgb(24), 11, 6, false));
  const check::StretchReference reference(source.dib(), check::Mirror::None, 11, 6, 5, 3,
                                          BLACKONWHITE);
  int wrong = 0;
  const auto judge = [&](const check::StretchedCopy& copy) {
    if (copy.result.handler != "stretched") return;
    const check::StretchedCopy asAnd{copy.result, copy.target, reference};
    const check::RgbRows diff = asAnd.Diff();
    std::vector<std::uint8_t> row(static_cast<std::size_t>(diff.width) * 3);
    for (int y = 0; y < 3; ++y) {
      diff.fill(y, row);
      for (int x = 0; x < 5; ++x) {
        const bool differs = !check::PixelMatches(copy.target, x, y, reference.Expected(x, y));
        const bool shown = std::equal(&row[x * 3], &row[x * 3] + 3, check::kWrongRgb);
        EXPECT_EQ(shown, differs) << x << "," << y;
        wrong += differs;
      }
    }
  };
  check::RunStretchChecks(source.dc(), source.dib(), 11, 6, {5, 3}, COLORONCOLOR, judge);
  EXPECT_GT(wrong, 0);
}

}  // namespace
