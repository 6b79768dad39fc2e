#include "messages.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "exception_barrier.h"

namespace vcl::qt {

Q_LOGGING_CATEGORY(backendLog, "vcl.qt")

namespace {

std::string programName;
std::string startupAdvice;
bool started = false;
bool qtLoggingWanted = false;

void writeLine(const QString& text) {
  std::fprintf(stderr, "%s: %s\n", programName.c_str(), qPrintable(text));
  std::fflush(stderr);
}

void filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    writeLine(started ? QStringLiteral("the toolkit stopped: ") + message
                      : QString::fromStdString(startupAdvice));
    std::_Exit(1);  // Qt would abort; nothing of ours needs ending
  }
  const bool ours =
      context.category != nullptr && qstrcmp(context.category, backendLog().categoryName()) == 0;
  if (ours || qtLoggingWanted) writeLine(message);
}

}  // namespace

void InstallMessageFilter(std::string program, std::string fatalAdvice) {
  programName = std::move(program);
  startupAdvice = std::move(fatalAdvice);
  const char* rules = std::getenv("QT_LOGGING_RULES");
  qtLoggingWanted = rules != nullptr && *rules != '\0';
  qInstallMessageHandler(filter);
}

void MessageFilterStarted() noexcept {
  started = true;
}

}  // namespace vcl::qt
