/*
 * Finds the Qt widget behind a library window or button; an object that is not this backend's own
 * class gives nullptr.
 */
#include "vcl_qt/widgets.h"

#include "button.h"
#include "window.h"

namespace vcl::qt {

QWidget* WidgetOf(const native::Window& window) noexcept {
  const auto* own = dynamic_cast<const Window*>(&window);
  return own != nullptr ? own->widget() : nullptr;
}

QPushButton* WidgetOf(const native::Button& button) noexcept {
  const auto* own = dynamic_cast<const Button*>(&button);
  return own != nullptr ? own->widget() : nullptr;
}

}  // namespace vcl::qt
