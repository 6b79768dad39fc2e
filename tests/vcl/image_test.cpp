// Panes: a canvas asked of an empty pane makes the white display-format bitmap and repaints
// once, later use repaints nothing, a picture that is not a bitmap is refused; and the form
// paints its background, then each pane's picture at its place, clipped to the pane.
#include <gtest/gtest.h>

#include "test_forms.h"

namespace {

using testforms::Build;

// The layout sets no Top and names no picture, and the 7 by 3 size gives the tests numbers to find
// again in the bitmap.
constexpr std::string_view kPane =
    "object TestForm: TTestForm\n"
    "  object Image1: TImage\n"
    "    Left = 10\n"
    "    Width = 7\n"
    "    Height = 3\n"
    "  end\n"
    "end\n";

// The pane starts with no graphic, so the bitmap checked here can only come from the Canvas()
// call.
TEST(ImageCanvas, MakesAWhiteDisplayFormatBitmapOfThePaneSizeAndRepaints) {
  vcl::TComponent owner(nullptr);
  auto* form = Build(owner, kPane);
  EXPECT_EQ(form->Image1->Picture()->Graphic(), nullptr);
  // Reset after Build, so that only repaint requests made by Canvas() are counted below.
  form->invalidations = 0;

  HDC dc = form->Image1->Canvas()->Handle();
  ASSERT_NE(dc, nullptr);
  EXPECT_GE(form->invalidations, 1);
  const vcl::TBitmap* bitmap = form->Image1->Picture()->Bitmap();
  ASSERT_NE(bitmap, nullptr);
  const gdi::Dib* pixels = bitmap->Pixels();
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->width(), 7);
  EXPECT_EQ(pixels->height(), 3);
  // 32 bits a pixel is what makes the step of x * 4 bytes below right.
  EXPECT_EQ(pixels->bitCount(), 32);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 7; ++x) {
      const std::uint8_t* p = pixels->row(y) + x * 4;
      // The AND of the three colour bytes is 0xFF only when each of them is 0xFF; the fourth byte
      // is left unchecked.
      EXPECT_EQ(p[0] & p[1] & p[2], 0xFF) << x << "," << y;
    }
  }
  // The last pixel of the 7 by 3 bitmap, read through the device context this time, shows that the
  // context draws on the same pixels.
  EXPECT_EQ(GetPixel(dc, 6, 2), RGB(255, 255, 255));
}

TEST(ImageCanvas, LaterUseAndDrawingThroughTheContextDoNotRepaint) {
  vcl::TComponent owner(nullptr);
  auto* form = Build(owner, kPane);
  HDC first = form->Image1->Canvas()->Handle();
  // The first Canvas() call made the bitmap and asked for a repaint, so the count starts again
  // after it.
  form->invalidations = 0;
  HDC again = form->Image1->Canvas()->Handle();
  EXPECT_EQ(first, again);
  // Copies columns 3 and 4 over columns 0 and 1 within the same context, all inside the 7 by 3
  // bitmap.
  EXPECT_TRUE(BitBlt(again, 0, 0, 2, 2, again, 3, 0, SRCCOPY));
  EXPECT_EQ(form->invalidations, 0);
}

// Reports a size of 1 by 1 and that it is not empty, so a refusal must come from its type and not
// from a lack of content.
class TNotABitmap : public vcl::TGraphic {
 public:
  int Width() const override { return 1; }
  int Height() const override { return 1; }
  bool Empty() const override { return false; }
  void Draw(vcl::native::Painter&, int, int, const TRect&) const override {}
  void ReadData(std::span<const std::uint8_t>, std::size_t) override {}
};

TEST(ImageCanvas, RefusesAPictureThatIsNotABitmap) {
  vcl::TComponent owner(nullptr);
  auto* form = Build(owner, kPane);
  form->Image1->Picture()->SetGraphic(std::make_unique<TNotABitmap>());
  EXPECT_THROW(form->Image1->Canvas(), vcl::EInvalidOperation);
}

// Records what a pane paints.
struct RecordingPainter : vcl::native::Painter {
  // Fills and pictures go to separate lists, so the order within each is kept but not the order
  // between them.
  std::vector<std::pair<TRect, COLORREF>> fills;
  std::vector<std::pair<POINT, TRect>> dibs;
  void FillRect(const TRect& rect, COLORREF color) override { fills.push_back({rect, color}); }
  void DrawDib(int x, int y, const gdi::Dib&, const TRect& clip) override {
    dibs.push_back({{x, y}, clip});
  }
};

TEST(FormPaint, BackgroundThenPicturesInPlaceClippedToTheirPanes) {
  vcl::TComponent owner(nullptr);
  auto* form = Build(owner,
                     "object TestForm: TTestForm\n"
                     "  Color = clRed\n"
                     "  object Image1: TImage\n"
                     "    Left = 10\n"
                     "    Top = 2\n"
                     "    Width = 7\n"
                     "    Height = 3\n"
                     "  end\n"
                     "end\n");
  RecordingPainter before;
  form->PaintClient(before, TRect(0, 0, 50, 50));
  ASSERT_EQ(before.fills.size(), 1u);
  EXPECT_EQ(before.fills[0].second, RGB(255, 0, 0));
  EXPECT_TRUE(before.dibs.empty());  // an empty pane draws nothing

  // Called only for its effect: it gives the pane a bitmap, which the second paint then has to
  // draw.
  form->Image1->Canvas();
  RecordingPainter after;
  form->PaintClient(after, TRect(0, 0, 50, 50));
  ASSERT_EQ(after.dibs.size(), 1u);
  EXPECT_EQ(after.dibs[0].first.x, 10);
  EXPECT_EQ(after.dibs[0].first.y, 2);
  // The clip is the pane's own rectangle in form coordinates: right is 10 + 7 = 17 and bottom is 2
  // + 3 = 5.
  EXPECT_EQ(after.dibs[0].second, TRect(10, 2, 17, 5));
}

}  // namespace
