// What the window tests share: the Qt backend on Qt's offscreen platform, started once per
// test binary, and a fixture holding the program's window built from its stored layout.
#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "Unit1.h"
#include "vcl/native.h"

namespace qttest {

// Starts the backend through the application object, as the program does, on the offscreen
// platform. Safe to call from every test.
vcl::native::Backend& Backend();

// Runs Qt's queued events, timers included, for `milliseconds`.
void ProcessEvents(int milliseconds = 0);

// TForm1 from the stored layout, shown and active. The form belongs to the fixture (not to the
// application object), so each test starts from a fresh window.
class WindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QWidget* window() const;
  // Button1..Button4 by number.
  vcl::TButton* button(int number) const;
  QPushButton* pushButton(int number) const;
  // Image1..Image5 by number.
  vcl::TImage* image(int number) const;

  TForm1* form = nullptr;

 private:
  std::unique_ptr<vcl::TComponent> owner_;
};

}  // namespace qttest
