// The Qt backend: owns the QApplication and makes windows and buttons.
#pragma once

#include <QApplication>
#include <memory>
#include <string>

#include "vcl/native.h"

namespace vcl::qt {

class Backend final : public native::Backend {
 public:
  // Starts Qt for `program`; throws std::runtime_error when there is no display to start on.
  explicit Backend(const native::ProgramInfo& program);
  ~Backend() override;

  std::unique_ptr<native::Window> CreateWindow(native::WindowEvents& events) override;
  std::unique_ptr<native::Button> CreateButton(native::Window& parent,
                                               native::ButtonEvents& events) override;
  void SetTabOrder(native::Window& window, std::span<native::Button* const> order) override;
  int Run() override;
  void Quit() override;
  void ProcessMessages() override;
  void ShowError(const std::string& title, const std::string& message) override;
  void SetClipboardText(const std::string& text) override;
  int LogicalDpi() const override;
  COLORREF ButtonFaceColor() const override;

 private:
  std::string programName_;
  std::unique_ptr<QApplication> application_;
  int density_ = 96;  // the screen's, within sane bounds, as it was at the start
};

// Throws std::runtime_error, saying how to run `program` under Xvfb, when Qt would find no
// display: no platform chosen and neither an X nor a Wayland display named in the environment.
void RequireDisplay(const std::string& program);

}  // namespace vcl::qt
