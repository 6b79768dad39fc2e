// A native::Window as a Qt top-level widget: the client area is the widget itself, painted by
// the class library; children are placed where they are told and never moved.
#pragma once

#include <QWidget>
#include <memory>

#include "owned.h"
#include "vcl/native.h"

namespace vcl::qt {

// The widget that is the window. Exposed to Window only.
class ClientArea final : public QWidget {
 public:
  explicit ClientArea(native::WindowEvents& events);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  native::WindowEvents& events_;
};

class Window final : public native::Window {
 public:
  explicit Window(native::WindowEvents& events);
  ~Window() override;

  void SetCaption(const std::string& text) override;
  void SetGeometry(int outerLeft, int outerTop, int clientWidth, int clientHeight) override;
  void SetIcon(std::span<const std::uint8_t> icoFile) override;
  void Show() override;
  void Hide() override;
  void Invalidate(const TRect& rect) override;
  bool IsActive() const override;
  std::optional<gdi::Dib> GrabClient() override;

  // nullptr once the backend has deleted the window at exit.
  QWidget* widget() const noexcept { return widget_.get(); }

 private:
  GuardedWidget<ClientArea> widget_;
};

}  // namespace vcl::qt
