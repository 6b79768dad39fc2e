// A native::Button as a QPushButton child of its window, placed exactly where it is told.
#pragma once

#include <QPushButton>

#include "vcl/native.h"
#include "widget_owner.h"

namespace vcl::qt {

// Enter and Return activate the focused button, as the classic platform does for any push
// button; Qt does that only for a dialog's default button. Space is Qt's own, once the window
// has not taken it (the loupe's freeze while the loupe shows).
class PushButton final : public QPushButton {
 public:
  explicit PushButton(QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class Button final : public native::Button {
 public:
  Button(QWidget& parent, native::ButtonEvents& events);

  void SetBounds(const TRect& rect) override;
  void SetCaption(const std::string& text) override;
  void SetFont(const native::FontSpec& font) override;
  void SetFocus() override;
  bool HasFocus() const override;

  // nullptr once Qt has deleted the button with its window.
  QPushButton* widget() const noexcept { return button_.get(); }

 private:
  WidgetOwner<PushButton> button_;
};

}  // namespace vcl::qt
