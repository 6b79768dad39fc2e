// Qt must not be called once the program is exiting. The class library's application object
// is a static that takes its windows (and this backend) down after main returns, and by then
// Qt's own global objects may already be destroyed: deleting a widget or the QApplication
// then crashes. So from the moment exit begins, the backend leaves its widgets and Qt to the
// operating system, which reclaims them with the process.
#pragma once

namespace vcl::qt {

// True once exit has begun.
bool ProcessExiting() noexcept;

// Arms the flag for exit. Handlers registered with atexit run before the destructors of
// statics made earlier, so calling this after Qt has made its global objects puts the flag
// ahead of their destruction; Qt makes some lazily, so call it again later (when the loop
// ends) to stay ahead of those too.
void WatchProcessExit() noexcept;

}  // namespace vcl::qt
