#include "messages.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

#include "exception_barrier.h"

namespace vcl::qt {

Q_LOGGING_CATEGORY(backendLog, "vcl.qt")

namespace {

std::string programName;
DisplayNames displayNames;
std::unique_ptr<StartupFailure> startup;  // while Qt starts
bool qtLoggingWanted = false;

void writeLine(const QString& text) {
  std::fprintf(stderr, "%s: %s\n", programName.c_str(), qPrintable(text));
  std::fflush(stderr);
}

// Qt's words when the display goes away under a running program (xdotool windowkill, a server
// or compositor that ended); Qt then ends the program with status 1.
constexpr QLatin1String kX11Lost("The X11 connection broke");
constexpr QLatin1String kWaylandLost("The Wayland connection");

void lostLine(const QString& message) {
  const std::string display = message.startsWith(kX11Lost)
                                  ? "DISPLAY=" + Printable(displayNames.x11)
                                  : "WAYLAND_DISPLAY=" + Printable(displayNames.wayland);
  writeLine(QStringLiteral("the connection to the display (%1) was lost: %2")
                .arg(QString::fromStdString(display), message));
}

void filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    writeLine(startup ? QString::fromStdString(startup->Explain(message.toStdString()))
                      : QStringLiteral("the toolkit stopped: ") + message);
    std::_Exit(1);  // Qt would abort; nothing of ours needs ending
  }
  const bool ours =
      context.category != nullptr && qstrcmp(context.category, backendLog().categoryName()) == 0;
  if (startup && !ours) startup->Record(message.toStdString());
  if (!startup && (message.startsWith(kX11Lost) || message.startsWith(kWaylandLost))) {
    // Qt's Wayland plugin says it on each thread that notices, and each thread then ends the
    // process: the others wait here until the line is out.
    static std::mutex saying;
    static bool said = false;
    const std::lock_guard<std::mutex> lock(saying);
    if (!std::exchange(said, true)) lostLine(message);
    return;
  }
  if (ours || qtLoggingWanted) writeLine(message);
}

}  // namespace

void InstallMessageFilter(std::string program, DisplayNames names) {
  programName = program;
  displayNames = names;
  startup = std::make_unique<StartupFailure>(std::move(program), std::move(names));
  const char* rules = std::getenv("QT_LOGGING_RULES");
  qtLoggingWanted = rules != nullptr && *rules != '\0';
  qInstallMessageHandler(filter);
}

void MessageFilterStarted() noexcept {
  startup.reset();
}

}  // namespace vcl::qt
