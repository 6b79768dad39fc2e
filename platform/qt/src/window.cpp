#include "window.h"

#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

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
  setMouseTracking(true);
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

namespace {

// The class library's code of a key it answers, or 0.
WORD virtualKey(int key) {
  switch (key) {
    case Qt::Key_F2:
      return native::VK_F2;
    case Qt::Key_F3:
      return native::VK_F3;
    case Qt::Key_Escape:
      return native::VK_ESCAPE;
    case Qt::Key_Space:
      return native::VK_SPACE;
    default:
      return 0;
  }
}

}  // namespace

bool ClientArea::OfferSpace() {
  bool used = false;
  WithoutExceptions("key", [&] { used = events_.KeyDown(native::VK_SPACE); });
  return used;
}

void ClientArea::keyPressEvent(QKeyEvent* event) {
  // Alt+F4 closes, as the classic platform's system menu does. A window manager usually takes
  // the key first; without one (a bare X server) the window still honours it.
  if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
    close();
    return;
  }
  WORD key = 0;
  if (event->modifiers() == Qt::NoModifier) key = virtualKey(event->key());
  if (event->matches(QKeySequence::Copy)) key = native::CTRL_C;
  bool used = false;
  if (key != 0 && !event->isAutoRepeat()) {
    WithoutExceptions("key", [&] { used = events_.KeyDown(key); });
  }
  if (used) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool ClientArea::event(QEvent* event) {
  if (event->type() == QEvent::ChildAdded) {
    // A button on the window: the pointer over it is still over the window.
    if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
      child->setMouseTracking(true);
      child->installEventFilter(this);
    }
  }
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    std::string hint;
    const QPoint device = (QPointF(help->pos()) * DeviceScale()).toPoint();
    WithoutExceptions("hint", [&] { hint = events_.HintAt(device.x(), device.y()); });
    if (hint.empty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), ToQString(hint), this);
    }
    return true;
  }
  return QWidget::event(event);
}

bool ClientArea::eventFilter(QObject* watched, QEvent* event) {
  auto* child = qobject_cast<QWidget*>(watched);
  if (event->type() == QEvent::MouseMove && child != nullptr && child->parentWidget() == this) {
    pointerAt(child->mapToParent(static_cast<QMouseEvent*>(event)->position()));
  }
  return QWidget::eventFilter(watched, event);
}

void ClientArea::mouseMoveEvent(QMouseEvent* event) {
  pointerAt(event->position());
  QWidget::mouseMoveEvent(event);
}

void ClientArea::leaveEvent(QEvent* event) {
  WithoutExceptions("pointer", [this] { events_.PointerLeft(); });
  QWidget::leaveEvent(event);
}

void ClientArea::wheelEvent(QWheelEvent* event) {
  // 120 eighths of a degree to a notch; a touchpad sends them a few at a time.
  wheelEighths_ += event->angleDelta().y();
  const int notches = wheelEighths_ / 120;
  wheelEighths_ -= notches * 120;
  if (notches != 0) WithoutExceptions("wheel", [&] { events_.WheelTurned(notches); });
  event->accept();
}

void ClientArea::pointerAt(QPointF units) {
  // The device pixel the pointer is over.
  const double scale = DeviceScale();
  const int x = static_cast<int>(std::floor(units.x() * scale));
  const int y = static_cast<int>(std::floor(units.y() * scale));
  WithoutExceptions("pointer", [&] { events_.PointerMoved(x, y); });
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

void Window::ShowInactive() {
  if (live() == nullptr) return;
  QWidget* active = QApplication::activeWindow();
  widget_->setAttribute(Qt::WA_ShowWithoutActivating);
  widget_->show();
  // A platform that activates every window it shows (offscreen) gives the keyboard back.
  if (active != nullptr && active != widget_.get()) active->activateWindow();
}

void Window::Activate() {
  if (live() != nullptr) widget_->activateWindow();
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

namespace {

// A grab Qt made as 0xffRRGGBB words (what its raster backing store holds), whole: each pixel's
// blue, green and red bytes and a zero fourth byte, as the core's widening of 24-bit rows gives
// them, without the 24-bit copy between (a checker's batch grabs a whole window per picture).
gdi::Dib fromRgb32(const QImage& image) {
  const int width = image.width();
  const int height = image.height();
  gdi::Dib out(width, height, 32, true);
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::uint8_t* row = out.row(y);
    if constexpr (std::endian::native == std::endian::little) {
      // The words' bytes are blue, green, red, 0xff already: each word without its top byte.
      auto* words = reinterpret_cast<std::uint32_t*>(row);  // a DIB's rows are 4-byte aligned
      for (int x = 0; x < width; ++x) words[x] = in[x] & 0x00FFFFFFu;
    } else {
      for (int x = 0; x < width; ++x) {
        const QRgb colour = in[x];
        std::uint8_t* pixel = row + std::size_t{4} * x;
        pixel[0] = static_cast<std::uint8_t>(qBlue(colour));
        pixel[1] = static_cast<std::uint8_t>(qGreen(colour));
        pixel[2] = static_cast<std::uint8_t>(qRed(colour));
        pixel[3] = 0;
      }
    }
  }
  return out;
}

// What `widget` shows in `units` (its own units), one pixel for one device pixel, as a 32 bpp
// top-down bitmap: all of it, or the part `crop` (device pixels, relative to the grab).
std::optional<gdi::Dib> grabbed(QWidget& widget, const QRect& units,
                                std::optional<TRect> crop = std::nullopt) {
  const QImage shown = widget.grab(units).toImage();
  if (!crop && shown.format() == QImage::Format_RGB32 && !shown.isNull()) return fromRgb32(shown);
  // Rows of blue, green, red bytes whatever the processor's byte order: a 24-bit DIB's rows but
  // for their padding. The core widens them to the display's format.
  const QImage image = shown.convertToFormat(QImage::Format_BGR888);
  if (image.isNull()) return std::nullopt;
  const int width = image.width();
  const int height = image.height();
  const gdi::DibSurface grab(gdi::Dib(width, height, 24, true));
  for (int y = 0; y < height; ++y) {
    std::memcpy(grab.dib().row(y), image.constScanLine(y), std::size_t{3} * width);
  }
  const TRect part = crop.value_or(TRect(0, 0, width, height));
  const gdi::DibSurface kept(gdi::Dib(part.Width(), part.Height(), 32, true));
  BitBlt(kept.dc(), 0, 0, part.Width(), part.Height(), grab.dc(), part.left, part.top, SRCCOPY);
  // Its pixels handed over rather than copied (a whole window's, for every picture of a
  // batch): the surface then deletes a bitmap of no pixels.
  return std::move(kept.dib());
}

}  // namespace

std::optional<gdi::Dib> Window::GrabClient() {
  if (live() == nullptr || widget_->width() < 1 || widget_->height() < 1) return std::nullopt;
  return grabbed(*widget_.get(), widget_->rect());
}

std::optional<gdi::Dib> Window::GrabClientArea(const TRect& area) {
  if (live() == nullptr || area.Width() < 1 || area.Height() < 1) return std::nullopt;
  // Whole Qt units around the area; the pixels outside it are cut off again.
  const double scale = DeviceScale();
  const QPoint first(static_cast<int>(std::floor(area.left / scale)),
                     static_cast<int>(std::floor(area.top / scale)));
  const QPoint end(static_cast<int>(std::ceil(area.right / scale)),
                   static_cast<int>(std::ceil(area.bottom / scale)));
  const QRect units(first, QSize(end.x() - first.x(), end.y() - first.y()));
  const TRect grabbedArea = ToDeviceRect(units);
  return grabbed(*widget_.get(), units,
                 TRect(area.left - grabbedArea.left, area.top - grabbedArea.top,
                       area.right - grabbedArea.left, area.bottom - grabbedArea.top));
}

}  // namespace vcl::qt
