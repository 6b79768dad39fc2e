// Tells a window that the X server destroyed it at another client's request (xdotool
// windowclose, a window manager that took its frames down with it). Qt takes no notice of
// that and would go on running a program with no window.
#pragma once

#include <QAbstractNativeEventFilter>

namespace vcl::qt {

class DestroyWatch final : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
};

// Watches the application's X events from now on; nothing happens on other platforms. The
// watch stays installed for the rest of the process.
void WatchForOutsideDestruction();

}  // namespace vcl::qt
