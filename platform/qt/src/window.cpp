#include "window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <cstring>
#include <limits>

#include "convert.h"
#include "device_scale.h"
#include "exception_barrier.h"
#include "gdi/bitmap_access.h"
#include "gdi/gdi.h"
#include "painter.h"

namespace vcl::qt {

ClientArea::ClientArea(native::WindowEvents& events) : QWidget(nullptr), events_(events) {
  // The library paints every pixel of the dirty area (background first), so Qt need not clear.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void ClientArea::paintEvent(QPaintEvent* event) {
  QPainter qpainter(this);
  Painter painter(qpainter);
  const TRect dirty = ToDeviceRect(event->rect());
  WithoutExceptions("paint", [&] { events_.Paint(painter, dirty); });
}

void ClientArea::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    WithoutExceptions("activation", [this] { events_.Activated(); });
  }
}

void ClientArea::resizeEvent(QResizeEvent* event) {
  // Without a window manager nothing holds another client to the maximum size: the window
  // takes it back before anything is painted at the size it was given.
  const QSize bounded = event->size().boundedTo(maximumSize());
  if (bounded != event->size()) {
    resize(bounded);
    return;
  }
  QWidget::resizeEvent(event);
}

void ClientArea::closeEvent(QCloseEvent* event) {
  // Accepted: Qt hides the window, as the close contract says, whatever the library does.
  WithoutExceptions("close", [this] { events_.CloseRequested(); });
  event->accept();
}

void ClientArea::keyPressEvent(QKeyEvent* event) {
  // Alt+F4 closes, as the classic platform's system menu does. A window manager usually takes
  // the key first; without one (a bare X server) the window still honours it.
  if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ClientArea::DestroyedOutside() {
  if (gone_) return;
  gone_ = true;
  WithoutExceptions("destroyed", [this] { events_.Destroyed(); });
}

namespace {

// No client may make the window cost gigabytes (xdotool windowsize 32767 32767): its client
// area stays within twice the largest screen's work area, and 16384 device pixels a side.
QSize largestClientArea() {
  constexpr double kLargestSide = 16384;
  double width = 0;
  double height = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    width = std::max(width, area.width() * screen->devicePixelRatio());
    height = std::max(height, area.height() * screen->devicePixelRatio());
  }
  if (width < 1 || height < 1) width = height = kLargestSide;
  return QSize(ToQtUnits(static_cast<int>(std::min(2 * width, kLargestSide))),
               ToQtUnits(static_cast<int>(std::min(2 * height, kLargestSide))));
}

}  // namespace

Window::Window(native::WindowEvents& events) : widget_(std::make_unique<ClientArea>(events)) {
  widget_->setMaximumSize(largestClientArea());
}

Window::~Window() = default;

ClientArea* Window::live() const noexcept {
  ClientArea* area = widget_.get();
  return area != nullptr && !area->Gone() ? area : nullptr;
}

void Window::SetCaption(const std::string& text) {
  if (live() != nullptr) widget_->setWindowTitle(ToQString(text));
}

void Window::SetGeometry(int outerLeft, int outerTop, int clientWidth, int clientHeight) {
  if (live() == nullptr) return;
  // For a top-level widget, move() places the frame and resize() sizes the client area.
  widget_->move(ToQtUnits(outerLeft), ToQtUnits(outerTop));
  widget_->resize(ToQtUnits(clientWidth), ToQtUnits(clientHeight));
}

void Window::SetIcon(std::span<const std::uint8_t> icoFile) {
  if (live() == nullptr || icoFile.empty() || icoFile.size() > std::numeric_limits<int>::max())
    return;
  QPixmap pixmap;
  if (!pixmap.loadFromData(icoFile.data(), static_cast<uint>(icoFile.size()), "ICO")) return;
  widget_->setWindowIcon(QIcon(pixmap));
}

void Window::Show() {
  if (live() == nullptr) return;
  widget_->show();
  // Without a window manager nothing else gives the window the keyboard.
  widget_->activateWindow();
}

void Window::Hide() {
  if (live() != nullptr) widget_->hide();
}

void Window::Invalidate(const TRect& rect) {
  if (live() != nullptr) widget_->update(ToQtRect(rect));
}

bool Window::IsActive() const {
  return live() != nullptr && widget_->isActiveWindow();
}

std::optional<gdi::Dib> Window::GrabClient() {
  if (live() == nullptr || widget_->width() < 1 || widget_->height() < 1) return std::nullopt;
  // Rows of blue, green, red bytes whatever the processor's byte order: a 24-bit DIB's rows but
  // for their padding. The core widens them to the display's format.
  const QImage image = widget_->grab().toImage().convertToFormat(QImage::Format_BGR888);
  if (image.isNull()) return std::nullopt;
  const int width = image.width();
  const int height = image.height();
  const gdi::DibSurface grabbed(gdi::Dib(width, height, 24, true));
  for (int y = 0; y < height; ++y) {
    std::memcpy(grabbed.dib().row(y), image.constScanLine(y), std::size_t{3} * width);
  }
  const gdi::DibSurface client(gdi::Dib(width, height, 32, true));
  BitBlt(client.dc(), 0, 0, width, height, grabbed.dc(), 0, 0, SRCCOPY);
  return client.dib();
}

}  // namespace vcl::qt
