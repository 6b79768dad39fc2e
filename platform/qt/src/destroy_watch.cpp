#include "destroy_watch.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QWidget>

#include "window.h"

namespace vcl::qt {

bool DestroyWatch::nativeEventFilter(const QByteArray& eventType, void* message,
                                     qintptr* /*result*/) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return false;
  const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* area = dynamic_cast<ClientArea*>(widget);
    if (area != nullptr && widget->internalWinId() == destroyed->window) {
      area->DestroyedOutside();
    }
  }
  return false;  // Qt may look at it too
}

void WatchForOutsideDestruction() {
  // Never deleted: its destructor would call into Qt, which may be gone by then.
  static DestroyWatch* const watch = [] {
    auto* made = new DestroyWatch;
    QCoreApplication::instance()->installNativeEventFilter(made);
    return made;
  }();
  (void)watch;
}

}  // namespace vcl::qt
