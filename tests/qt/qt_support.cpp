/*
 * Starts the Qt backend once and gives each test a new form, shown and active, whose controls can
 * be reached by number. SetUp needs the backend before it creates the form, and the layout before
 * it shows it. The accessors then go from the form's controls to their native objects and on to
 * the Qt widgets.
 */
#include "qt_support.h"

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <stdexcept>

#include "vcl_qt/widgets.h"

namespace qttest {

vcl::native::Backend& Backend() {
  static vcl::native::Backend* const backend = [] {
    // No real display in a test: Qt's offscreen platform renders into memory.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt picks its platform when the application object is constructed, so the variable must be
    // set first.
    vcl::Application->Initialize();
    vcl::native::Backend* started = vcl::native::CurrentBackend();
    if (started == nullptr) throw std::runtime_error("the Qt backend did not register itself");
    return started;
  }();
  return *backend;
}

void ProcessEvents(int milliseconds) {
  QApplication::processEvents();
  if (milliseconds > 0) QTest::qWait(milliseconds);
}

void WindowTest::SetUp() {
  Backend();
  owner_ = std::make_unique<vcl::TComponent>(nullptr);
  form = vcl::TComponent::Create<TForm1>(*owner_);
  form->ReadLayout(form->ClassName());
  form->Show();
  ASSERT_NE(window(), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
}

void WindowTest::TearDown() {
  // Destroying the owner takes the form with it, so form must not be used afterwards.
  owner_.reset();
  ProcessEvents();
}

QWidget* WindowTest::window() const {
  const vcl::native::Window* native = form->NativeWindow();
  return native != nullptr ? vcl::qt::WidgetOf(*native) : nullptr;
}

vcl::TButton* WindowTest::button(int number) const {
  const std::array buttons{form->Button1, form->Button2, form->Button3, form->Button4};
  // A number of 0 wraps to a huge index, so at() throws for it just as it does for 5.
  return buttons.at(static_cast<std::size_t>(number - 1));
}

QPushButton* WindowTest::pushButton(int number) const {
  const vcl::native::Button* native = button(number)->NativeButton();
  return native != nullptr ? vcl::qt::WidgetOf(*native) : nullptr;
}

vcl::TImage* WindowTest::image(int number) const {
  const std::array images{form->Image1, form->Image2, form->Image3, form->Image4, form->Image5};
  return images.at(static_cast<std::size_t>(number - 1));
}

}  // namespace qttest
