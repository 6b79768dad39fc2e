// Qt's event loop must never see an exception: a callback from Qt into the class library runs
// through WithoutExceptions(). The library already catches in its own dispatch and shows the
// error; this is the last line, which only reports, in the backend's own logging category
// (which the backend's message filter lets through; see messages.h).
#pragma once

#include <QLoggingCategory>
#include <exception>

namespace vcl::qt {

Q_DECLARE_LOGGING_CATEGORY(backendLog)

template <class F>
void WithoutExceptions(const char* where, F&& callback) noexcept {
  try {
    callback();
  } catch (const std::exception& e) {
    qCCritical(backendLog, "%s: unhandled exception: %s", where, e.what());
  } catch (...) {
    qCCritical(backendLog, "%s: unhandled exception of unknown type", where);
  }
}

}  // namespace vcl::qt
