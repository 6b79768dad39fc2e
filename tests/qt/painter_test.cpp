// The painter draws a DIB unscaled, clipped and opaque, whatever its depth and row order, and
// touches no pixel outside the clip: the target is pre-filled so that stray writes show.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "painter.h"
#include "qt_support.h"

namespace {

// Its top byte is 0xFF because an RGB32 image reports its pixels as opaque; otherwise untouched
// pixels would compare unequal. Its red, 0x12 or 18, is far from the 200 to 206 that makeDib
// writes, so the two cannot be confused.
constexpr QRgb kSentinel = 0xFF123456;
constexpr int kCanvasWidth = 12;
constexpr int kCanvasHeight = 8;
constexpr int kDibWidth = 5;  // 15 bytes a row at 24 bits: one byte of padding
constexpr int kDibHeight = 3;

// A distinct colour per pixel, and a fourth byte that must not show.
gdi::Dib makeDib(int bitCount, bool topDown) {
  gdi::Dib dib(kDibWidth, kDibHeight, bitCount, topDown);
  const int bytes = bitCount / 8;
  for (int r = 0; r < kDibHeight; ++r) {
    for (int c = 0; c < kDibWidth; ++c) {
      // Row r is written through row(r) for both row orders, and the drawing test expects it r
      // lines below the bitmap's top edge in either case.
      std::uint8_t* p = dib.row(r) + c * bytes;
      p[0] = static_cast<std::uint8_t>(10 + c);       // blue
      p[1] = static_cast<std::uint8_t>(100 + r);      // green
      p[2] = static_cast<std::uint8_t>(200 + c + r);  // red
      if (bytes == 4) p[3] = 0x7F;
    }
  }
  return dib;
}

// The colour makeDib stores at column c, row r, with red first as qRgb takes it. Pixel (4, 2) is
// red 206, green 102, blue 14.
QRgb expected(int c, int r) {
  return qRgb(200 + c + r, 100 + r, 10 + c);
}

QImage blankCanvas() {
  QImage canvas(kCanvasWidth, kCanvasHeight, QImage::Format_RGB32);
  canvas.fill(kSentinel);
  return canvas;
}

// x and y place the bitmap's top left corner on the canvas. The clip is in canvas coordinates too,
// with right and bottom excluded.
struct DrawCase {
  const char* name;
  int bitCount;
  bool topDown;
  int x, y;
  TRect clip;
};

// With the bitmap at (2, 1), the clip {3, 2, 5, 3} leaves columns 1 and 2 of row 1. At (-2, -1),
// columns 2 to 4 of rows 1 and 2 land at the canvas origin. The clip starting at 7 just misses the
// bitmap, whose last column is at 6.
const DrawCase kDraws[] = {
    {"24-bit bottom-up", 24, false, 2, 1, {0, 0, kCanvasWidth, kCanvasHeight}},
    {"24-bit top-down", 24, true, 2, 1, {0, 0, kCanvasWidth, kCanvasHeight}},
    {"32-bit bottom-up", 32, false, 2, 1, {0, 0, kCanvasWidth, kCanvasHeight}},
    {"32-bit top-down", 32, true, 6, 4, {0, 0, kCanvasWidth, kCanvasHeight}},
    {"clip inside the bitmap", 24, false, 2, 1, {3, 2, 5, 3}},
    {"clip cuts left and top", 32, false, 2, 1, {4, 3, kCanvasWidth, kCanvasHeight}},
    {"clip cuts right and bottom", 24, true, 2, 1, {0, 0, 4, 2}},
    {"bitmap partly left of and above the origin", 24, false, -2, -1, {0, 0, 9, 9}},
    {"clip beside the bitmap", 24, false, 2, 1, {7, 0, 12, 8}},
    {"empty clip", 32, true, 2, 1, {3, 2, 3, 5}},
};

TEST(QtPainter, DrawsTheDibUnscaledInsideTheClipOnly) {
  for (const DrawCase& c : kDraws) {
    SCOPED_TRACE(c.name);
    const gdi::Dib dib = makeDib(c.bitCount, c.topDown);
    QImage canvas = blankCanvas();
    {
      // The inner block ends the QPainter before the canvas is read, so all drawing is finished by
      // then.
      QPainter qpainter(&canvas);
      vcl::qt::Painter painter(qpainter);
      painter.DrawDib(c.x, c.y, dib, c.clip);
    }
    for (int py = 0; py < kCanvasHeight; ++py) {
      for (int px = 0; px < kCanvasWidth; ++px) {
        const int col = px - c.x, row = py - c.y;
        const bool inDib = col >= 0 && col < kDibWidth && row >= 0 && row < kDibHeight;
        const bool inClip =
            px >= c.clip.left && px < c.clip.right && py >= c.clip.top && py < c.clip.bottom;
        const QRgb want = inDib && inClip ? expected(col, row) : kSentinel;
        ASSERT_EQ(canvas.pixel(px, py), want) << "at (" << px << ", " << py << ")";
      }
    }
  }
}

// The contract takes 24 and 32 bpp BI_RGB only; any other format is read as neither.
TEST(QtPainter, DrawsNothingOfAnotherFormat) {
  // The last format has 32 bits like an accepted one, so the bit count alone cannot decide; the
  // colour masks must rule it out.
  const gdi::DibFormat formats[] = {gdi::DibFormat::Rgb(16),
                                    gdi::DibFormat::Indexed(8, {RGBQUAD{1, 2, 3, 0}}),
                                    gdi::DibFormat::Bitfields(32, 0xFF, 0xFF00, 0xFF0000)};
  for (const gdi::DibFormat& format : formats) {
    SCOPED_TRACE(format.bitCount);
    gdi::Dib dib(kDibWidth, kDibHeight, format, false);
    // Non-zero bytes that differ from the sentinel, so pixels drawn from them would show.
    std::fill(dib.bits().begin(), dib.bits().end(), std::uint8_t{0xAA});
    QImage canvas = blankCanvas();
    {
      QPainter qpainter(&canvas);
      vcl::qt::Painter painter(qpainter);
      painter.DrawDib(0, 0, dib, {0, 0, kCanvasWidth, kCanvasHeight});
    }
    EXPECT_EQ(canvas, blankCanvas());
  }
}

TEST(QtPainter, ClippedImageIsNullWhenNothingIsInside) {
  const gdi::Dib dib = makeDib(24, false);
  // The clip begins at 5, the first column past the bitmap; the next one has equal left and right
  // edges and so no width.
  EXPECT_TRUE(vcl::qt::ClippedImage(0, 0, dib, {5, 0, 9, 9}).isNull());
  EXPECT_TRUE(vcl::qt::ClippedImage(0, 0, dib, {2, 1, 2, 3}).isNull());
  // Far-off positions must not overflow the edge sums into a false overlap.
  EXPECT_TRUE(vcl::qt::ClippedImage(2147483647 - 2, 0, dib, {-2147483647 - 1, 0, 3, 3}).isNull());
  // The bitmap's right edge would lie at 2147483650, beyond an int. The clip ends at 2147483647,
  // so two of the five columns remain.
  EXPECT_EQ(vcl::qt::ClippedImage(2147483647 - 2, 0, dib, {2147483645, 0, 2147483647, 3}).size(),
            QSize(2, 3));
}

TEST(QtPainter, FillRectFillsExactlyTheRectangleWithTheColour) {
  QImage canvas = blankCanvas();
  {
    QPainter qpainter(&canvas);
    vcl::qt::Painter painter(qpainter);
    // Covers columns 1 to 3 of row 2 only. Three different channel values expose a swap of red and
    // blue, which COLORREF and QRgb store in opposite order.
    painter.FillRect({1, 2, 4, 3}, RGB(10, 20, 30));
  }
  for (int py = 0; py < kCanvasHeight; ++py) {
    for (int px = 0; px < kCanvasWidth; ++px) {
      const bool inside = px >= 1 && px < 4 && py == 2;
      ASSERT_EQ(canvas.pixel(px, py), inside ? qRgb(10, 20, 30) : kSentinel)
          << "at (" << px << ", " << py << ")";
    }
  }
}

}  // namespace
