// Clicking the buttons: each fills only its own pane, once; a handler that throws shows an
// error box and the loop goes on.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <stdexcept>
#include <vector>

#include "qt_support.h"

namespace {

using qttest::WindowTest;

class ClickTest : public WindowTest {
 protected:
  // The pane (2..5) whose bitmaps exist, by number; Image1 always has its picture.
  std::vector<int> filledPanes() const {
    std::vector<int> filled;
    for (int n = 2; n <= 5; ++n) {
      if (image(n)->Picture()->Graphic() != nullptr) filled.push_back(n);
    }
    return filled;
  }

  std::vector<std::uint8_t> panePixels(int n) const {
    const gdi::Dib* dib = image(n)->Picture()->Bitmap()->Pixels();
    return {dib->bits().begin(), dib->bits().end()};
  }
};

TEST_F(ClickTest, EachButtonFillsOnlyItsOwnPaneWithAPaneSizedBitmap) {
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(testing::Message() << "Button" << n);
    QTest::mouseClick(pushButton(n), Qt::LeftButton);
    qttest::ProcessEvents();
    std::vector<int> expected;
    for (int pane = 2; pane <= n + 1; ++pane) expected.push_back(pane);
    ASSERT_EQ(filledPanes(), expected);
    const vcl::TBitmap* bitmap = image(n + 1)->Picture()->Bitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 273);
    EXPECT_EQ(bitmap->Height(), 57);
  }
}

TEST_F(ClickTest, ASecondClickChangesNothing) {
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(testing::Message() << "Button" << n);
    QTest::mouseClick(pushButton(n), Qt::LeftButton);
    const auto once = panePixels(n + 1);
    const vcl::TGraphic* graphic = image(n + 1)->Picture()->Graphic();
    QTest::mouseClick(pushButton(n), Qt::LeftButton);
    EXPECT_EQ(image(n + 1)->Picture()->Graphic(), graphic) << "the pane got a new bitmap";
    EXPECT_EQ(panePixels(n + 1), once);
  }
  // The source pane is read, never written.
  EXPECT_EQ(form->Image1->Picture()->Bitmap()->Width(), 271);
  EXPECT_EQ(form->Image1->Picture()->Bitmap()->Height(), 42);
}

TEST_F(ClickTest, AClickOutsideEveryButtonDoesNothing) {
  QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
  QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 90));
  qttest::ProcessEvents();
  EXPECT_TRUE(filledPanes().empty());
}

// What the error box showed, noted while it was up.
struct SeenBox {
  int count = 0;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  QString text;
  QList<QAbstractButton*>::size_type buttons = 0;
  bool okIsTheButton = false;
};

// While an error box is up, notes what it shows and presses its OK button.
void answerErrorBoxes(SeenBox& seen) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box == nullptr || !box->isVisible()) continue;
    ++seen.count;
    seen.icon = box->icon();
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.buttons = box->buttons().size();
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    seen.okIsTheButton = ok != nullptr;
    if (ok != nullptr) ok->click();
  }
}

TEST_F(ClickTest, AThrowingHandlerShowsAnErrorBoxAndTheLoopGoesOn) {
  form->Button1->OnClick = [](vcl::TObject*) {
    throw std::runtime_error("Image2: the copy failed on purpose");
  };
  SeenBox seen;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&seen] { answerErrorBoxes(seen); });
  poll.start();

  bool clickReturned = false;
  QTimer::singleShot(0, [&] {
    // The box runs its own loop: the click returns once OK is pressed.
    QTest::mouseClick(pushButton(1), Qt::LeftButton);
    clickReturned = true;
    // The loop still serves the window: a normal handler still works.
    QTest::mouseClick(pushButton(2), Qt::LeftButton);
    qttest::Backend().Quit();
  });
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, [] { qttest::Backend().Quit(); });
  bound.start(10000);

  const int exitCode = qttest::Backend().Run();
  EXPECT_TRUE(bound.isActive()) << "the loop ended only by the time limit";
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(clickReturned);
  EXPECT_EQ(seen.count, 1);
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.title.toStdString(), vcl::Application->Title());
  EXPECT_EQ(seen.text, "Image2: the copy failed on purpose");
  EXPECT_EQ(seen.buttons, 1);
  EXPECT_TRUE(seen.okIsTheButton);
  EXPECT_EQ(filledPanes(), std::vector<int>{3});
  EXPECT_TRUE(window()->isVisible());
}

}  // namespace
