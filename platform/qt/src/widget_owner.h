// Owns a widget that Qt may delete first (Qt deletes children with their parent). The owner
// holds a guarded pointer and deletes only what is still alive; once the program is exiting
// it lets go of the widget altogether (see process_exit.h).
#pragma once

#include <QPointer>
#include <memory>

#include "process_exit.h"

namespace vcl::qt {

template <class T>
class WidgetOwner {
 public:
  explicit WidgetOwner(std::unique_ptr<T> widget) : widget_(widget.release()) {}
  WidgetOwner(const WidgetOwner&) = delete;
  WidgetOwner& operator=(const WidgetOwner&) = delete;
  ~WidgetOwner() {
    if (!ProcessExiting()) std::unique_ptr<T> alive(widget_.data());
  }

  // nullptr once the widget has been deleted elsewhere, or the program is exiting.
  T* get() const noexcept { return ProcessExiting() ? nullptr : widget_.data(); }
  T* operator->() const noexcept { return get(); }
  explicit operator bool() const noexcept { return get() != nullptr; }

 private:
  QPointer<T> widget_;
};

}  // namespace vcl::qt
