#include "backend.h"

#include <QFont>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "button.h"
#include "convert.h"
#include "exit_guard.h"
#include "vcl_qt/widgets.h"
#include "window.h"

namespace vcl::qt {

namespace {

bool EnvironmentHas(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// QApplication keeps references to argc and argv for its whole life: static storage.
int argumentCount = 1;
std::string programName;
char* arguments[] = {nullptr, nullptr};

void PrepareArguments() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  programName = error ? std::string("stretchblt-test") : exe.filename().string();
  arguments[0] = programName.data();
}

// The classic bitmap font is not on Linux. Liberation Sans has Arial's metrics, which are
// close to it at small sizes; fontconfig's default (DejaVu Sans) is much wider.
void SubstituteFonts() {
  QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
}

// Qt ends the process with abort() when no platform plugin can start, as with a display that
// is set but cannot be reached. While Qt starts, such a fatal message becomes one line that
// says what to do, and exit status 1; other messages go on as before.
QtMessageHandler previousHandler = nullptr;

void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
  if (type == QtFatalMsg) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr,
                 "%s: no display could be opened (DISPLAY=%s). To run without a desktop, use a "
                 "virtual X server: xvfb-run -a build/bin/stretchblt-test\n",
                 programName.c_str(), display != nullptr ? display : "");
    std::fflush(stderr);
    std::_Exit(1);  // nothing of the program has started that needs ending
  }
  if (previousHandler != nullptr) {
    previousHandler(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
}

// Where the QApplication stays when the program exits (see exit_guard.h): still referenced,
// so that leak checkers do not count it.
QApplication* applicationLeftToTheSystem = nullptr;

}  // namespace

void RequireDisplay() {
  if (EnvironmentHas("QT_QPA_PLATFORM") || EnvironmentHas("DISPLAY") ||
      EnvironmentHas("WAYLAND_DISPLAY")) {
    return;
  }
  throw std::runtime_error(
      "No display: neither DISPLAY nor WAYLAND_DISPLAY is set. To run without a desktop, use "
      "a virtual X server: xvfb-run -a build/bin/stretchblt-test");
}

Backend::Backend() {
  RequireDisplay();
  // The library scales the layout itself from LogicalDpi(); Qt's own scaling would
  // interpolate every pane, and this tool is for looking at pixels.
  ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  PrepareArguments();
  previousHandler = qInstallMessageHandler(StartupMessageHandler);
  application_ = std::make_unique<QApplication>(argumentCount, arguments);
  qInstallMessageHandler(previousHandler);
  // The library decides when the loop ends: it calls Quit() when the main form closes.
  QApplication::setQuitOnLastWindowClosed(false);
  SubstituteFonts();
  ArmExitGuard();
}

Backend::~Backend() {
  if (Exiting()) applicationLeftToTheSystem = application_.release();
}

std::unique_ptr<native::Window> Backend::CreateWindow(native::WindowEvents& events) {
  return std::make_unique<Window>(events);
}

std::unique_ptr<native::Button> Backend::CreateButton(native::Window& parent,
                                                      native::ButtonEvents& events) {
  QWidget* window = WidgetOf(parent);
  if (window == nullptr) {
    throw std::invalid_argument("CreateButton: the parent window was not made by the Qt backend");
  }
  return std::make_unique<Button>(*window, events);
}

void Backend::SetTabOrder(native::Window& /*window*/, std::span<native::Button* const> order) {
  QWidget* previous = nullptr;
  for (native::Button* button : order) {
    QWidget* current = button != nullptr ? WidgetOf(*button) : nullptr;
    if (current == nullptr) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, current);
    previous = current;
  }
}

int Backend::Run() {
  return QApplication::exec();
}

// exit() ends the loop directly; quit() in Qt 6 would first offer every window a close.
void Backend::Quit() {
  QApplication::exit(0);
}

void Backend::ShowError(const std::string& title, const std::string& message) {
  QMessageBox box(QMessageBox::Critical, ToQString(title), ToQString(message), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

int Backend::LogicalDpi() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
}

COLORREF Backend::ButtonFaceColor() const {
  return ToColorRef(QApplication::palette().color(QPalette::Button));
}

}  // namespace vcl::qt
