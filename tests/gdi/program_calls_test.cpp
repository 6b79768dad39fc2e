// The program's four calls: a 271 x 42 picture into 273 x 57 white display-format panes.
#include <gtest/gtest.h>

#include <functional>

#include "support.h"

namespace {

using gdi_test::Path;
using gdi_test::Surface;

// The pane is 2 columns wider and 15 rows taller than the picture. The calls ask for a source
// rectangle of the pane's size, so pixels map one to one and the source overhangs instead of being
// scaled.
constexpr int kSrcWidth = 271;
constexpr int kSrcHeight = 42;
constexpr int kWidth = 273;
constexpr int kHeight = 57;
constexpr std::uint32_t kWhite = 0x00FFFFFF;

// One call's source rectangle and the mapping expected from it; a negative extent mirrors that
// axis. Mirrored columns run from 273 down to 1, so targets 0 to 2 have no source, target 3 gets
// column 270, and column 0 is never shown.
struct Button {
  const char* name;
  int xSrc, ySrc, wSrc, hSrc;
  std::function<std::pair<int, int>(int, int)> source;  // the source pixel target (x, y) gets
};

TEST(ProgramCalls, FourPanesGetTheirMirrors) {
  const Button buttons[] = {
      {"Button1", 0, 0, kWidth, kHeight,
       [](int x, int y) {
         return std::pair{x, y};
       }},
      {"Button2", 0, kHeight, kWidth, -kHeight,
       [](int x, int y) {
         return std::pair{x, kHeight - y};
       }},
      {"Button3", kWidth, 0, -kWidth, kHeight,
       [](int x, int y) {
         return std::pair{kWidth - x, y};
       }},
      {"Button4", kWidth, kHeight, -kWidth, -kHeight,
       [](int x, int y) {
         return std::pair{kWidth - x, kHeight - y};
       }},
  };
  const Surface picture(kSrcWidth, kSrcHeight, 24, false);  // as stored: bottom-up, 24 bits
  gdi_test::FillDistinct(picture.dib());
  for (const Path& path : gdi_test::AllPaths()) {
    const gdi_test::PathScope scope(path);
    for (const Button& b : buttons) {
      SCOPED_TRACE(testing::Message() << b.name << ", " << PathName(path));
      const HDC dc = CreateCompatibleDC(nullptr);
      const HBITMAP pane = CreateCompatibleBitmap(dc, kWidth, kHeight);
      const HGDIOBJ stock = SelectObject(dc, pane);
      gdi::Dib& target = *gdi::DibOf(pane);
      // Pixels with no source keep what the pane held, so the white written here is what the check
      // expects to find there.
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) gdi_test::SetPixelAt(target, x, y, kWhite);
      }
      ASSERT_TRUE(StretchBlt(dc, 0, 0, kWidth, kHeight, picture.dc(), b.xSrc, b.ySrc, b.wSrc,
                             b.hSrc, SRCCOPY));
      int wrong = 0;
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const auto [c, r] = b.source(x, y);
          // Upper bounds are enough, since no mapping goes below 0: the smallest mirrored column
          // is 273 - 272 = 1.
          const bool present = c < kSrcWidth && r < kSrcHeight;
          const std::uint32_t want = present ? gdi_test::PixelAt(picture.dib(), c, r) : kWhite;
          // `wrong` grows only on a mismatch; the first five are reported singly and the rest are
          // just counted.
          if (gdi_test::PixelAt(target, x, y) != want && ++wrong <= 5) {
            ADD_FAILURE() << "target (" << x << ", " << y << ") wrong";
          }
        }
      }
      EXPECT_EQ(wrong, 0);
      SelectObject(dc, stock);
      DeleteObject(pane);
      DeleteDC(dc);
    }
  }
}

}  // namespace
