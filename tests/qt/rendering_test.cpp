// What the window shows, grabbed from Qt: the source picture at Image1's place one pixel for
// one pixel, the button face in empty panes, and after the clicks each pane's copy, checked
// against the source bitmap pixel by pixel.
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QTest>
#include <functional>
#include <optional>
#include <string>

#include "qt_support.h"

namespace {

using qttest::WindowTest;

constexpr int kPaneWidth = 273;
constexpr int kPaneHeight = 57;
constexpr QRgb kWhite = 0xFFFFFFFF;

// The mapping each button's copy gives: target (x, y) receives source (c, r).
struct Mirror {
  int pane;
  const char* name;
  int (*column)(int x);
  int (*row)(int y);
};

const Mirror kMirrors[] = {
    {2, "straight", [](int x) { return x; }, [](int y) { return y; }},
    {3, "top to bottom", [](int x) { return x; }, [](int y) { return kPaneHeight - y; }},
    {4, "left to right", [](int x) { return kPaneWidth - x; }, [](int y) { return y; }},
    {5, "both", [](int x) { return kPaneWidth - x; }, [](int y) { return kPaneHeight - y; }},
};

class RenderingTest : public WindowTest {
 protected:
  QImage grab() const { return window()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  const gdi::Dib& source() const { return *form->Image1->Picture()->Bitmap()->Pixels(); }

  // The source picture's pixel, opaque, as Qt reports it.
  QRgb sourcePixel(int c, int r) const {
    const std::uint8_t* p = source().row(r) + c * (source().bitCount() / 8);
    return qRgb(p[2], p[1], p[0]);
  }

  // COLORREF is 0x00BBGGRR.
  QRgb buttonFace() const {
    const COLORREF face = qttest::Backend().ButtonFaceColor();
    return qRgb(face & 0xFF, (face >> 8) & 0xFF, (face >> 16) & 0xFF);
  }

  QPoint paneOrigin(int n) const { return {image(n)->Left(), image(n)->Top()}; }

  // Counts the pixels of pane `n` in `shot` that differ from `expected(x, y)`, and reports the
  // first.
  int mismatches(const QImage& shot, int n, const std::function<QRgb(int, int)>& expected) const {
    int count = 0;
    const QPoint origin = paneOrigin(n);
    for (int y = 0; y < kPaneHeight; ++y) {
      for (int x = 0; x < kPaneWidth; ++x) {
        const QRgb seen = shot.pixel(origin + QPoint(x, y));
        const QRgb want = expected(x, y);
        if (seen == want) continue;
        if (count++ == 0) {
          ADD_FAILURE() << "Image" << n << " (" << x << ", " << y << "): " << std::hex << seen
                        << " instead of " << want;
        }
      }
    }
    return count;
  }
};

TEST_F(RenderingTest, TheSourcePictureReachesTheScreenPixelForPixel) {
  ASSERT_EQ(source().width(), 271);
  ASSERT_EQ(source().height(), 42);
  const QImage shot = grab();
  ASSERT_EQ(shot.size(), QSize(507, 384));
  // Where the picture does not reach, the pane draws nothing: the form's face shows.
  EXPECT_EQ(mismatches(shot, 1,
                       [this](int x, int y) {
                         return x < 271 && y < 42 ? sourcePixel(x, y) : buttonFace();
                       }),
            0);
}

TEST_F(RenderingTest, EmptyPanesShowTheButtonFace) {
  const QImage shot = grab();
  for (int n = 2; n <= 5; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(mismatches(shot, n, [this](int, int) { return buttonFace(); }), 0);
  }
}

TEST_F(RenderingTest, AfterTheClicksEachPaneShowsItsCopyOfTheSource) {
  for (int n = 1; n <= 4; ++n) QTest::mouseClick(pushButton(n), Qt::LeftButton);
  const QImage shot = grab();
  for (const Mirror& m : kMirrors) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(mismatches(shot, m.pane,
                         [&](int x, int y) {
                           const int c = m.column(x), r = m.row(y);
                           return c < 271 && r < 42 ? sourcePixel(c, r) : kWhite;
                         }),
              0);
  }
}

TEST_F(RenderingTest, GrabClientGivesTheShownClientAreaAsADisplayFormatBitmap) {
  QTest::mouseClick(pushButton(3), Qt::LeftButton);
  const std::optional<gdi::Dib> grabbed = form->NativeWindow()->GrabClient();
  ASSERT_TRUE(grabbed.has_value());
  ASSERT_EQ(grabbed->width(), 507);
  ASSERT_EQ(grabbed->height(), 384);
  EXPECT_EQ(grabbed->bitCount(), 32);
  const QImage shot = grab();
  int wrong = 0;
  for (int y = 0; y < grabbed->height(); ++y) {
    const std::uint8_t* p = grabbed->row(y);
    for (int x = 0; x < grabbed->width(); ++x, p += 4) {
      const QRgb want = shot.pixel(x, y);
      const bool same =
          p[0] == qBlue(want) && p[1] == qGreen(want) && p[2] == qRed(want) && p[3] == 0;
      if (!same && wrong++ == 0) ADD_FAILURE() << "first difference at (" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(wrong, 0);
  // Spot checks against the source itself: a picture pixel, and pane 4's mirrored copy of it.
  const std::uint8_t* picture = grabbed->row(5) + (24 + 7) * 4;
  EXPECT_EQ(qRgb(picture[2], picture[1], picture[0]), sourcePixel(7, 5));
  const std::uint8_t* copy = grabbed->row(192 + 5) + (24 + kPaneWidth - 7) * 4;
  EXPECT_EQ(qRgb(copy[2], copy[1], copy[0]), sourcePixel(7, 5));
}

// Records the areas that Qt repaints on a widget.
class PaintSpy : public QObject {
 public:
  explicit PaintSpy(QWidget* widget) { widget->installEventFilter(this); }
  QRegion painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

TEST_F(RenderingTest, FillingAPaneRepaintsItOnScreen) {
  qttest::ProcessEvents(20);
  PaintSpy spy(window());
  QTest::mouseClick(pushButton(1), Qt::LeftButton);
  qttest::ProcessEvents(50);
  const QRect pane2(paneOrigin(2), QSize(kPaneWidth, kPaneHeight));
  EXPECT_TRUE(spy.painted.contains(pane2)) << "the new bitmap would stay unseen";
}

}  // namespace
