// The Qt widgets behind the native windows and buttons that the Qt backend made, for code that
// looks at them from outside (the tests).
#pragma once

#include "vcl/native.h"

class QPushButton;
class QWidget;

namespace vcl::qt {

// The top-level widget of `window`, or nullptr when another backend made it.
QWidget* WidgetOf(const native::Window& window) noexcept;
// The push button of `button`, or nullptr when another backend made it or Qt deleted it.
QPushButton* WidgetOf(const native::Button& button) noexcept;

}  // namespace vcl::qt
