/*
 * Wraps a push button placed on a window's widget and passes its clicks to the events object.
 * Plain Enter clicks at once, a plain first press of Space is offered to the parent, and other
 * keys go to Qt. Once the widget is gone, the setters do nothing and HasFocus() is false.
 */
#include "button.h"

#include <QKeyEvent>

#include "convert.h"
#include "device_scale.h"
#include "exception_barrier.h"
#include "window.h"

namespace vcl::qt {

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAutoDefault(false);
}

void PushButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The keypad's Enter carries KeypadModifier, so that bit is masked out; Shift+Enter is not plain
  // and goes on to Qt.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (enter && plain) {
    // One activation per press: a held key repeats nothing.
    if (!event->isAutoRepeat()) click();
    event->accept();
    return;
  }
  // Null under any other kind of parent, which leaves Space to Qt.
  auto* area = dynamic_cast<ClientArea*>(parentWidget());
  if (event->key() == Qt::Key_Space && plain && !event->isAutoRepeat() && area != nullptr &&
      area->OfferSpace()) {
    event->accept();
    return;
  }
  QPushButton::keyPressEvent(event);
}

Button::Button(QWidget& parent, native::ButtonEvents& events)
    : button_(std::make_unique<PushButton>(&parent)) {
  // `events` is captured by reference, so it must outlive the widget's clicks.
  QObject::connect(button_.get(), &QPushButton::clicked, button_.get(),
                   [&events] { WithoutExceptions("click", [&events] { events.Clicked(); }); });
  // A window already on screen shows a new child only when asked.
  if (parent.isVisible()) button_->show();
}

void Button::SetBounds(const TRect& rect) {
  if (button_) button_->setGeometry(ToQtRect(rect));
}

void Button::SetCaption(const std::string& text) {
  if (button_) button_->setText(ToQString(text));
}

void Button::SetFont(const native::FontSpec& font) {
  if (!button_) return;
  button_->setFont(ToQFont(font));
  // Changes a copy of the current palette, so the other colour roles stay.
  QPalette palette = button_->palette();
  palette.setColor(QPalette::ButtonText, ToQColor(font.color));
  button_->setPalette(palette);
}

void Button::SetFocus() {
  if (button_) button_->setFocus(Qt::OtherFocusReason);
}

bool Button::HasFocus() const {
  return button_ && button_->hasFocus();
}

}  // namespace vcl::qt
