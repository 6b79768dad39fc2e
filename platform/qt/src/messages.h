// What reaches standard error from Qt. Qt's own messages are for Qt's developers: a normal
// run shows none of them (the runtime-folder warning of a root session, X errors about a
// window destroyed from outside, ...), unless the user asks for Qt's logging with
// QT_LOGGING_RULES. The backend's own category (backendLog) always goes through. A fatal
// message from Qt, after which Qt would abort, becomes one line of ours and exit status 1; so
// does a lost connection to the display, after which Qt ends the program itself.
#pragma once

#include <string>

#include "startup_failure.h"

namespace vcl::qt {

// Installs the filter for the rest of the run. `program` starts every line it writes. While Qt
// starts, its messages are gathered to explain, in one line, why no display could be opened
// (see startup_failure.h); later fatal messages are reported with Qt's text.
void InstallMessageFilter(std::string program, DisplayNames names);

// Qt has started: from now on a fatal message is not about opening the display.
void MessageFilterStarted() noexcept;

}  // namespace vcl::qt
