// A native::Window as a Qt top-level widget: the client area is the widget itself, painted by
// the class library; children are placed where they are told and never moved.
#pragma once

#include <QWidget>
#include <memory>

#include "vcl/native.h"
#include "widget_owner.h"

namespace vcl::qt {

// The widget that is the window. Exposed to Window only.
class ClientArea final : public QWidget {
 public:
  explicit ClientArea(native::WindowEvents& events);

  // The X server destroyed this window for another client: tells the library, once.
  void DestroyedOutside();
  // True once that has happened: nothing may be asked of the window any more.
  bool Gone() const noexcept { return gone_; }
  // A focused button's Space, offered to the library first (the loupe's freeze while it
  // shows); true: taken, and the button does not click.
  bool OfferSpace();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The pointer over the client area and over the buttons on it, the wheel, tooltips.
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void pointerAt(QPointF units);

  native::WindowEvents& events_;
  bool gone_ = false;
  int wheelEighths_ = 0;  // of a degree, turned but not yet a whole notch
};

class Window final : public native::Window {
 public:
  explicit Window(native::WindowEvents& events);
  ~Window() override;

  void SetCaption(const std::string& text) override;
  void SetGeometry(int outerLeft, int outerTop, int clientWidth, int clientHeight) override;
  void SetIcon(std::span<const std::uint8_t> icoFile) override;
  void Show() override;
  void ShowInactive() override;
  void Activate() override;
  void Hide() override;
  void Invalidate(const TRect& rect) override;
  bool IsActive() const override;
  std::optional<gdi::Dib> GrabClient() override;
  std::optional<gdi::Dib> GrabClientArea(const TRect& area) override;

  // nullptr once the backend has deleted the window at exit.
  QWidget* widget() const noexcept { return widget_.get(); }

 private:
  // The widget while it may still be used: nullptr once deleted or destroyed from outside.
  ClientArea* live() const noexcept;

  WidgetOwner<ClientArea> widget_;
};

}  // namespace vcl::qt
