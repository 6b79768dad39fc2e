// Keyboard focus and keyboard activation: Button1 has the focus when the window activates,
// Tab follows the stored tab order, and Space or Enter activate the focused button once.
#include <QApplication>
#include <QTest>
#include <array>

#include "qt_support.h"

namespace {

using qttest::WindowTest;

class FocusTest : public WindowTest {
 protected:
  // Which button (1..4) has Qt's focus, or 0 for none of them.
  int focusedButton() const {
    for (int n = 1; n <= 4; ++n) {
      if (QApplication::focusWidget() == pushButton(n)) return n;
    }
    return 0;
  }

  // Counts the handler calls per button instead of copying.
  void countClicks() {
    // Replaces each button's own handler, so a click in these tests changes only the counters. The
    // lambda takes n by value because the loop variable is gone when the click arrives.
    for (int n = 1; n <= 4; ++n) {
      button(n)->OnClick = [this, n](vcl::TObject*) { ++clicks[static_cast<std::size_t>(n)]; };
    }
  }

  // Indexed by button number, 1 to 4; slot 0 stays unused, which spares every access a
  // subtraction.
  std::array<int, 5> clicks{};
};

// No step is needed before the checks, since SetUp returns only after waiting for the window to
// become active.
TEST_F(FocusTest, Button1HasTheFocusWhenTheWindowActivates) {
  EXPECT_EQ(focusedButton(), 1);
  EXPECT_TRUE(form->Button1->Focused());
  EXPECT_FALSE(form->Button2->Focused());
  EXPECT_EQ(form->ActiveControl(), form->Button1);
  EXPECT_TRUE(form->NativeWindow()->IsActive());
}

TEST_F(FocusTest, OnlyTheButtonsTakeTheFocus) {
  EXPECT_EQ(window()->focusPolicy(), Qt::NoFocus);
  // findChildren searches the whole tree below the window, so a nested widget that accepts focus
  // would be caught too.
  for (QWidget* child : window()->findChildren<QWidget*>()) {
    const bool isButton = qobject_cast<QPushButton*>(child) != nullptr;
    EXPECT_EQ(child->focusPolicy(), isButton ? Qt::StrongFocus : Qt::NoFocus)
        << child->metaObject()->className();
  }
}

TEST_F(FocusTest, TabAndShiftTabFollowTheStoredOrderAndWrap) {
  struct Step {
    Qt::Key key;
    int expected;
  };
  // The steps build on each other: each expected number holds only from the button the previous
  // step reached. The fourth Tab wraps from 4 to 1, and the Backtab after it wraps from 1 back to
  // 4.
  const Step steps[] = {{Qt::Key_Tab, 2},     {Qt::Key_Tab, 3},     {Qt::Key_Tab, 4},
                        {Qt::Key_Tab, 1},     {Qt::Key_Backtab, 4}, {Qt::Key_Backtab, 3},
                        {Qt::Key_Backtab, 2}, {Qt::Key_Backtab, 1}};
  ASSERT_EQ(focusedButton(), 1);
  int index = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(index++);
    // The focus widget is looked up again for each key, because the previous key has moved the
    // focus.
    QTest::keyClick(QApplication::focusWidget(), step.key);
    EXPECT_EQ(focusedButton(), step.expected);
  }
}

TEST_F(FocusTest, TabOrderComesFromTheLayoutNotFromCreationOrder) {
  // Reversing the library's order must reverse Tab: the backend applies what it is given.
  const std::array<vcl::native::Button*, 4> reversed{
      form->Button4->NativeButton(), form->Button3->NativeButton(), form->Button2->NativeButton(),
      form->Button1->NativeButton()};
  qttest::Backend().SetTabOrder(*form->NativeWindow(), reversed);
  pushButton(4)->setFocus();
  // Starting on Button4, three Tabs walk down to Button1 and the fourth wraps to Button4.
  const int expected[] = {3, 2, 1, 4};
  for (int next : expected) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusedButton(), next);
  }
}

TEST_F(FocusTest, KeysActivateTheFocusedButtonExactlyOnce) {
  struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int expectedClicks;
  };
  const KeyCase cases[] = {
      {"Space", Qt::Key_Space, Qt::NoModifier, 1},
      {"Return", Qt::Key_Return, Qt::NoModifier, 1},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 1},
      {"a letter", Qt::Key_A, Qt::NoModifier, 0},
      {"Escape", Qt::Key_Escape, Qt::NoModifier, 0},
      {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, 0},
  };
  countClicks();
  for (int n = 1; n <= 4; ++n) {
    button(n)->SetFocus();
    ASSERT_EQ(focusedButton(), n);
    for (const KeyCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "Button" << n << ", " << c.name);
      // Cleared for every key, so a count cannot carry over and hide a key that did nothing.
      clicks = {};
      QTest::keyClick(pushButton(n), c.key, c.modifiers);
      qttest::ProcessEvents();
      // Comparing all the slots also proves that no other button reacted to the key.
      std::array<int, 5> expected{};
      expected[static_cast<std::size_t>(n)] = c.expectedClicks;
      EXPECT_EQ(clicks, expected);
    }
  }
}

TEST_F(FocusTest, AHeldEnterKeyActivatesOnlyOnItsFirstPress) {
  countClicks();
  QTest::keyPress(pushButton(1), Qt::Key_Return);
  // The last argument marks the event as an auto-repeat, which is how Qt reports a key held down.
  // It is sent between the press and the release, so a button that ignored the flag would count 2.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(pushButton(1), &repeat);
  QTest::keyRelease(pushButton(1), Qt::Key_Return);
  EXPECT_EQ(clicks[1], 1);
}

TEST_F(FocusTest, AMouseClickMovesTheFocusToTheClickedButton) {
  countClicks();
  QTest::mouseClick(pushButton(3), Qt::LeftButton);
  EXPECT_EQ(clicks[3], 1);
  EXPECT_EQ(focusedButton(), 3);
  // The second click comes from the keyboard, showing that the button focused by the mouse also
  // answers to Enter.
  QTest::keyClick(pushButton(3), Qt::Key_Return);
  EXPECT_EQ(clicks[3], 2);
}

}  // namespace
