// The loupe: F2 opens a second window that magnifies the panes' pixels under the pointer, with
// a grid from 8x and a status line; the wheel changes the factor within its bounds; F2, Escape
// or its close box close it and leave the main window as it was.
#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <cstdio>
#include <string>
#include <vector>

#include "qt_support.h"
#include "vcl/loupe.h"
#include "vcl_qt/widgets.h"
#include "window.h"

namespace {

using qttest::WindowTest;
using vcl::TLoupe;

COLORREF pixel(const vcl::TImage& image, int x, int y) {
  return GetPixel(const_cast<vcl::TImage&>(image).Canvas()->Handle(), x, y);
}

std::string hex(COLORREF c) {
  char text[32];
  std::snprintf(text, sizeof text, "#%02X%02X%02X  (%d, %d, %d)", GetRValue(c), GetGValue(c),
                GetBValue(c), GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

class LoupeTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    loupe_ = vcl::TComponent::Create<TLoupe>(*form, *form);  // as the program's Run() makes it
  }

  // The key as a person presses it: to the widget with the focus, or to the window.
  void press(Qt::Key key, QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr && focus->window() == window ? focus : window, key);
    qttest::ProcessEvents();
  }

  TLoupe* openLoupe() {
    press(Qt::Key_F2, window());
    EXPECT_TRUE(loupe_->Visible());
    EXPECT_TRUE(loupeWindow() != nullptr && loupeWindow()->isVisible());
    return loupe_;
  }

  QWidget* loupeWindow() const {
    return loupe_->NativeWindow() != nullptr ? vcl::qt::WidgetOf(*loupe_->NativeWindow()) : nullptr;
  }

  void pointAt(int x, int y) {
    QTest::mouseMove(window(), QPoint(x, y));
    qttest::ProcessEvents();
  }

  void wheel(QWidget* target, int eighths) {
    QWheelEvent event(QPointF(10, 10), QPointF(target->mapToGlobal(QPoint(10, 10))), QPoint(),
                      QPoint(0, eighths), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  }

  TLoupe* loupe_ = nullptr;
};

// Every view pixel of the cells around the pointer shows the pane's pixel, but for the grid
// (each cell's left column and top row, from 8x) and the frame just outside the centre cell.
TEST_F(LoupeTest, TheViewMagnifiesThePanesPixelsUnderThePointer) {
  QTest::mouseClick(pushButton(4), Qt::LeftButton);  // Image5: mirrored both ways
  struct Case {
    int pane;   // 1..5
    int x, y;   // in the pane
    int steps;  // wheel notches from 8x
  };
  const std::vector<Case> cases = {
      {1, 36, 14, 0}, {1, 100, 20, -2}, {5, 120, 40, 0}, {5, 200, 50, 2}, {1, 5, 3, 4},
  };
  TLoupe* loupe = openLoupe();
  ASSERT_NE(loupe, nullptr);
  for (const Case& c : cases) {
    const vcl::TImage& pane = *image(c.pane);
    SCOPED_TRACE(testing::Message() << pane.Name() << " " << c.x << ", " << c.y);
    loupe->Zoom(-10);
    loupe->Zoom(4 + c.steps);  // 8x, then the case's factor
    pointAt(pane.Left() + c.x, pane.Top() + c.y);
    const int f = loupe->Factor();
    const POINT c0 = loupe->CentreCell();
    // The frame: the view pixels just outside the centre cell.
    const auto frame = [&](int x, int y) {
      const bool besideX = x == c0.x - 1 || x == c0.x + f;
      const bool besideY = y == c0.y - 1 || y == c0.y + f;
      return (besideX && y >= c0.y - 1 && y <= c0.y + f) ||
             (besideY && x >= c0.x - 1 && x <= c0.x + f);
    };
    const int grid = f >= TLoupe::kGridFrom ? 1 : 0;
    HDC view = loupe->View()->Canvas()->Handle();
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        const int cellX = c0.x + dx * f, cellY = c0.y + dy * f;
        const COLORREF expected = pixel(pane, c.x + dx, c.y + dy);
        for (int y = cellY + grid; y < cellY + f; ++y) {
          for (int x = cellX + grid; x < cellX + f; ++x) {
            if (frame(x, y)) continue;
            ASSERT_EQ(GetPixel(view, x, y), expected)
                << "cell " << dx << ", " << dy << " pixel " << x << ", " << y << " at " << f << "x";
          }
        }
        if (grid == 1 && !frame(cellX, cellY + f / 2) && !frame(cellX + f / 2, cellY)) {
          EXPECT_EQ(GetPixel(view, cellX, cellY + f / 2), TLoupe::kGridColor);
          EXPECT_EQ(GetPixel(view, cellX + f / 2, cellY), TLoupe::kGridColor);
        }
      }
    }
    const std::string status = pane.Name() + "  x " + std::to_string(c.x) + "  y " +
                               std::to_string(c.y) + "   " + hex(pixel(pane, c.x, c.y)) + "   " +
                               std::to_string(f) + "x";
    EXPECT_EQ(loupe->Status()->Caption(), status);
  }
}

// Outside the panes the status says so; when the pointer leaves the window, the last read-out
// stays for a person to read.
TEST_F(LoupeTest, OutsideThePanesTheStatusSaysSoAndTheLastReadOutStays) {
  TLoupe* loupe = openLoupe();
  pointAt(400, 300);
  const std::string outside = loupe->Status()->Caption();
  EXPECT_EQ(outside.rfind("outside the panes (window x 400  y 300)   #", 0), 0u) << outside;
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(window(), &leave);
  EXPECT_EQ(loupe->Status()->Caption(), outside);
}

// Space freezes the read-out on its pixel, on a focused button too (which does not click), and
// in the loupe; Space again lets it follow the pointer. Without a loupe, Space is the button's.
TEST_F(LoupeTest, SpaceFreezesTheReadOutAndLetsGo) {
  const vcl::TImage& pane = *form->Image1;
  int clicks = 0;
  form->Button3->OnClick = [&](vcl::TObject*) { ++clicks; };
  pushButton(3)->setFocus();
  qttest::ProcessEvents();
  press(Qt::Key_Space, window());
  EXPECT_EQ(clicks, 1) << "no loupe: the focused button's Space";
  TLoupe* loupe = openLoupe();
  pointAt(pane.Left() + 5, pane.Top() + 6);
  const std::string frozen = loupe->Status()->Caption();
  press(Qt::Key_Space, window());
  EXPECT_EQ(clicks, 1) << "the loupe's Space clicked the button";
  EXPECT_TRUE(loupe->Frozen());
  EXPECT_EQ(loupe->Status()->Caption(), frozen + "   frozen (Space)");
  pointAt(pane.Left() + 50, pane.Top() + 6);
  EXPECT_EQ(loupe->Status()->Caption(), frozen + "   frozen (Space)") << "it followed the pointer";
  press(Qt::Key_Space, loupeWindow());
  EXPECT_FALSE(loupe->Frozen());
  pointAt(pane.Left() + 60, pane.Top() + 6);
  EXPECT_EQ(loupe->Status()->Caption().rfind("Image1  x 60  y 6 ", 0), 0u)
      << loupe->Status()->Caption();
}

TEST_F(LoupeTest, TheWheelStepsThroughTheFactorsWithinTheirBounds) {
  TLoupe* loupe = openLoupe();
  struct Turn {
    QWidget* over;
    int eighths;
    int factor;
  };
  const std::vector<Turn> turns = {
      {window(), 120, 12},      {window(), -240, 6},      {loupeWindow(), 120, 8},
      {window(), 60, 8},        {window(), 60, 12},  // a touchpad's halves make one notch
      {window(), 120 * 20, 32}, {window(), -120 * 20, 2},
  };
  EXPECT_EQ(loupe->Factor(), TLoupe::kDefaultFactor);
  for (const Turn& turn : turns) {
    wheel(turn.over, turn.eighths);
    EXPECT_EQ(loupe->Factor(), turn.factor) << turn.eighths;
  }
}

TEST_F(LoupeTest, ClosingLeavesTheMainWindowAsItWas) {
  QTest::mouseClick(pushButton(2), Qt::LeftButton);
  QTest::keyClick(pushButton(2), Qt::Key_Tab);  // the focus on Button3
  ASSERT_TRUE(form->Button3->Focused());
  const gdi::Dib before = *form->NativeWindow()->GrabClient();
  const auto topLevels = QApplication::topLevelWidgets().size();
  // Another client destroying its window (what the X event watch reports), F2 in the main
  // window, F2 and Escape in the loupe, its close box: each closes it, and F2 opens it again.
  for (const char* how :
       {"destroyed", "F2", "F2 in the loupe", "Escape in the loupe", "close box", "destroyed"}) {
    SCOPED_TRACE(how);
    TLoupe* loupe = openLoupe();
    ASSERT_NE(loupe, nullptr);
    EXPECT_TRUE(form->NativeWindow()->IsActive()) << "the loupe took the keyboard";
    pointAt(100, 20);
    const std::string name = how;
    if (name == "F2") press(Qt::Key_F2, window());
    if (name == "close box") loupeWindow()->close();
    if (name == "destroyed") dynamic_cast<vcl::qt::ClientArea&>(*loupeWindow()).DestroyedOutside();
    if (name.find("in the loupe") != std::string::npos) {
      loupeWindow()->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(loupeWindow()));
      press(name[0] == 'F' ? Qt::Key_F2 : Qt::Key_Escape, loupeWindow());
      EXPECT_TRUE(QTest::qWaitForWindowActive(window())) << "the keyboard did not come back";
    }
    qttest::ProcessEvents();
    EXPECT_FALSE(loupe->Visible());
    if (name != "destroyed") {
      EXPECT_FALSE(loupeWindow()->isVisible());
    }
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(form->Button3->Focused());
  }
  // One loupe window, opened again and again; the window's pixels are untouched.
  EXPECT_EQ(QApplication::topLevelWidgets().size(), topLevels + 1);
  const gdi::Dib after = *form->NativeWindow()->GrabClient();
  EXPECT_TRUE(std::equal(before.bits().begin(), before.bits().end(), after.bits().begin(),
                         after.bits().end()));
  // Escape with no loupe open is no key of the window's.
  press(Qt::Key_Escape, window());
  EXPECT_FALSE(loupe_->Visible());
}

TEST_F(LoupeTest, ThePanesTooltipNamesTheKeyAndTheBackgroundHasNone) {
  // The background first: a tooltip once shown fades out only after a while.
  const struct {
    QPoint at;
    bool hint;
  } places[] = {{QPoint(400, 300), false},
                {QPoint(form->Image1->Left() + 5, form->Image1->Top() + 5), true},
                {QPoint(form->Image5->Left() + 5, form->Image5->Top() + 5), true}};
  for (const auto& place : places) {
    QHelpEvent help(QEvent::ToolTip, place.at, window()->mapToGlobal(place.at));
    QApplication::sendEvent(window(), &help);
    EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string(),
              place.hint ? "F2: a loupe that magnifies the pixels under the pointer" : "")
        << place.at.x() << ", " << place.at.y();
  }
  QToolTip::hideText();
}

}  // namespace
