// Qt's event loop must never see an exception: a callback from Qt into the class library runs
// through Guarded(). The library already catches in its own dispatch and shows the error;
// this is the last line, which only reports.
#pragma once

#include <QtGlobal>
#include <exception>

namespace vcl::qt {

template <class F>
void Guarded(const char* where, F&& callback) noexcept {
  try {
    callback();
  } catch (const std::exception& e) {
    qCritical("%s: unhandled exception: %s", where, e.what());
  } catch (...) {
    qCritical("%s: unhandled exception of unknown type", where);
  }
}

}  // namespace vcl::qt
