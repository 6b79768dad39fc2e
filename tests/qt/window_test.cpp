// The program's window as Qt shows it: size, place, title, the controls where the stored
// layout puts them, fonts, icon, resizing and closing.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <string_view>

#include "qt_support.h"
#include "resources/stored_layout.h"

namespace {

using qttest::WindowTest;

// Where the stored layout puts a control, at 96 pixels per inch, which is what the offscreen
// screen reports.
QRect storedBounds(const stored_layout::Control& control) {
  // QRect's four-number constructor takes a width and a height, not a right and bottom edge, so
  // the stored numbers go in as they are.
  const stored_layout::Bounds& b = control.bounds;
  return {b.left, b.top, b.width, b.height};
}

QRect storedBounds(std::string_view name) {
  return storedBounds(stored_layout::ControlNamed(name));
}

// Searches children at every depth and returns the first whose text equals the caption exactly, or
// null when there is none; callers check for null before using the result.
QPushButton* findPushButton(QWidget* window, const QString& caption) {
  for (QPushButton* button : window->findChildren<QPushButton*>()) {
    if (button->text() == caption) return button;
  }
  return nullptr;
}

TEST_F(WindowTest, ClientAreaPlaceAndTitleAreTheStoredOnes) {
  // Stops the test here on any other density: the checks below compare stored pixel numbers
  // directly, and scaling would make them fail for a reason that has nothing to do with the
  // layout.
  ASSERT_EQ(qttest::Backend().LogicalDpi(), 96) << "the layout table assumes no rescaling";
  // size() leaves out the window frame and frameGeometry() includes it, so the client size is
  // checked with the first and the form's place with the second.
  EXPECT_EQ(window()->size(), QSize(stored_layout::kClientWidth, stored_layout::kClientHeight));
  EXPECT_EQ(window()->frameGeometry().topLeft(),
            QPoint(stored_layout::kFormLeft, stored_layout::kFormTop));
  // The length is passed along with the pointer, so the conversion does not depend on a
  // terminating zero.
  EXPECT_EQ(window()->windowTitle(), QString::fromUtf8(stored_layout::kFormCaption.data(),
                                                       stored_layout::kFormCaption.size()));
  EXPECT_TRUE(window()->isWindow());
  EXPECT_TRUE(window()->isVisible());
}

// Checks each stored control twice: first the form's own component, found by name, then, if it has
// a caption, the QPushButton that Qt shows for it.
TEST_F(WindowTest, EveryControlSitsWhereTheLayoutSaysWithItsCaption) {
  for (const stored_layout::Control& c : stored_layout::kControls) {
    SCOPED_TRACE(c.name);
    // The cast gives null both for a name the form does not know and for a component that is not a
    // control; the assertion covers both before the pointer is used.
    auto* control = dynamic_cast<vcl::TControl*>(form->FindComponent(c.name));
    ASSERT_NE(control, nullptr);
    const TRect r = control->BoundsRect();
    // TRect holds edges and QRect a size, so width and height are the differences of the edges.
    EXPECT_EQ(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), storedBounds(c));
    // Only controls with a caption are looked up as push buttons; without one there is no text to
    // search by.
    if (c.caption.empty()) continue;
    // The native button is the one Qt shows: same place, same text.
    QPushButton* native =
        findPushButton(window(), QString::fromUtf8(c.caption.data(), c.caption.size()));
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->geometry(), storedBounds(c));
    EXPECT_EQ(native->parentWidget(), window());
    EXPECT_TRUE(native->isVisible());
  }
  // The loop finds only the buttons it looks for; the total also catches an extra one that the
  // layout does not name.
  EXPECT_EQ(window()->findChildren<QPushButton*>().size(), 4);
}

// The substitute has the text height the layout was made for (TextHeight 13 at Font.Height
// -11); captions_test.cpp measures its widths.
TEST_F(WindowTest, ButtonsUseTheSubstituteForTheClassicFontAtElevenPixels) {
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    // QFontInfo describes the font Qt really resolved, while QFont only repeats what was asked
    // for. A missing family would therefore show up here as another name.
    const QFontInfo info(pushButton(n)->font());
    EXPECT_EQ(info.family(), "Carlito");
    EXPECT_EQ(info.pixelSize(), 11);
    EXPECT_EQ(QFontMetrics(pushButton(n)->font()).height(), 13);
    EXPECT_FALSE(info.bold());
    EXPECT_FALSE(info.italic());
  }
}

// The window is made smaller, then larger, and the buttons must keep their stored places both
// times; shrinking must not bring up scroll bars either.
TEST_F(WindowTest, ResizingMovesNothingAndShowsNoScrollBars) {
  window()->resize(300, 200);
  // Lets the resize be handled before the geometry is read; otherwise a late rearrangement would
  // go unnoticed.
  qttest::ProcessEvents();
  EXPECT_EQ(pushButton(1)->geometry(), storedBounds("Button1"));
  EXPECT_EQ(pushButton(4)->geometry(), storedBounds("Button4"));
  window()->resize(900, 700);
  qttest::ProcessEvents();
  EXPECT_EQ(pushButton(3)->geometry(), storedBounds("Button3"));
  EXPECT_EQ(window()->frameGeometry().topLeft(),
            QPoint(stored_layout::kFormLeft, stored_layout::kFormTop));
  EXPECT_TRUE(window()->findChildren<QScrollBar*>().isEmpty());
}

TEST_F(WindowTest, TheStoredIconIsDecoded) {
  const QIcon icon = window()->windowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
  // A widget without an icon of its own reports the application's, so a non-null icon alone proves
  // little. Different cache keys show that the window carries its own.
  EXPECT_NE(icon.cacheKey(), QApplication::windowIcon().cacheKey());
}

// Every way a person closes the window reaches the form, which hides it.
struct CloseCase {
  const char* how;
  // A plain function pointer, so the lambdas in the table must not capture. Each receives both the
  // window and the button and uses the one it needs.
  void (*close)(QWidget* window, QPushButton* focused);
};

const CloseCase kCloses[] = {
    {"close box", [](QWidget* window, QPushButton*) { window->close(); }},
    {"Alt+F4 on the focused button",
     [](QWidget*, QPushButton* focused) { QTest::keyClick(focused, Qt::Key_F4, Qt::AltModifier); }},
};

TEST_F(WindowTest, ClosingReachesTheFormAndHidesTheWindow) {
  for (const CloseCase& c : kCloses) {
    SCOPED_TRACE(c.how);
    // The previous case left the form hidden, so it is shown again before each way of closing.
    form->Show();
    // The window must be active before the key is sent, as the second case relies on a focused
    // button inside it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    ASSERT_TRUE(form->Visible());
    c.close(window(), pushButton(1));
    qttest::ProcessEvents();
    // The form's own state and Qt's widget are checked separately, since one could be hidden
    // without the other.
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(window()->isVisible());
  }
}

TEST_F(WindowTest, F4AloneOrWithOtherModifiersDoesNotClose) {
  QTest::keyClick(pushButton(1), Qt::Key_F4);
  // Alt is held here too, so testing only whether Alt is among the modifiers would close the
  // window; the combination has to be Alt alone.
  QTest::keyClick(pushButton(1), Qt::Key_F4, Qt::AltModifier | Qt::ShiftModifier);
  QTest::keyClick(pushButton(1), Qt::Key_F4, Qt::ControlModifier);
  qttest::ProcessEvents();
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(window()->isVisible());
}

}  // namespace
