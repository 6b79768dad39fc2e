// What reaches standard error from Qt. Qt's own messages are for Qt's developers: a normal
// run shows none of them (the runtime-folder warning of a root session, X errors about a
// window destroyed from outside, ...), unless the user asks for Qt's logging with
// QT_LOGGING_RULES. The backend's own category (backendLog) always goes through. A fatal
// message from Qt, after which Qt would abort, becomes one line of ours and exit status 1.
#pragma once

#include <string>

namespace vcl::qt {

// Installs the filter for the rest of the run. `program` starts every line it writes.
// `fatalAdvice` is the line for a fatal message while Qt starts (the display could not be
// opened); later fatal messages are reported with Qt's text.
void InstallMessageFilter(std::string program, std::string fatalAdvice);

// Qt has started: from now on a fatal message is not about opening the display.
void MessageFilterStarted() noexcept;

}  // namespace vcl::qt
