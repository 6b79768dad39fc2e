// TCanvas::FillRect: the canvas hands the fill to the raster core, so a bitmap of any format
// takes the brush colour as that format holds it, clipped to the bitmap.
#include <gtest/gtest.h>

#include <vector>

#include "gdi/bmp.h"
#include "vcl/bitmap.h"

namespace {

TEST(CanvasFillRect, FillsBitmapsOfEveryFormatClippedToThem) {
  const RGBQUAD black{0, 0, 0, 0}, darkRed{0, 0, 128, 0}, white{255, 255, 255, 0};
  const std::vector<gdi::DibFormat> formats = {gdi::DibFormat::Indexed(4, {black, darkRed, white}),
                                               gdi::DibFormat::Rgb(16), gdi::DibFormat::Rgb(24),
                                               gdi::DibFormat::Rgb(32)};
  for (const gdi::DibFormat& format : formats) {
    SCOPED_TRACE(format.bitCount);
    vcl::TBitmap bitmap;
    bitmap.LoadFromBmp(gdi::WriteBmp(gdi::Dib(5, 3, format, false)));
    vcl::TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(vcl::clRed);
    canvas->FillRect(TRect(2, -4, 40, 2));
    // Pure red is nearest to the table's dark red; 5-5-5 widens its 31 back to 255.
    const COLORREF red = format.bitCount == 4 ? RGB(128, 0, 0) : RGB(255, 0, 0);
    EXPECT_EQ(GetPixel(canvas->Handle(), 2, 0), red);
    EXPECT_EQ(GetPixel(canvas->Handle(), 4, 1), red);
    EXPECT_EQ(GetPixel(canvas->Handle(), 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas->Handle(), 2, 2), RGB(0, 0, 0));
  }
}

}  // namespace
