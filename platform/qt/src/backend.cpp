#include "backend.h"

#include <unistd.h>

#include <QClipboard>
#include <QFont>
#include <QMessageBox>
#include <QPalette>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "button.h"
#include "convert.h"
#include "density.h"
#include "destroy_watch.h"
#include "device_scale.h"
#include "fonts.h"
#include "messages.h"
#include "process_exit.h"
#include "vcl_qt/widgets.h"
#include "window.h"

namespace vcl::qt {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool environmentHas(const char* name) {
  return !environment(name).empty();
}

std::string xvfbAdvice(const std::string& program) {
  return "To run without a desktop, use a virtual X server: xvfb-run -a " + program;
}

// QApplication keeps references to argc and argv for its whole life: static storage.
int argumentCount = 1;
std::string argumentZero;
char* arguments[] = {nullptr, nullptr};

// The density the layout is rescaled for, by the one rule of density.h; each value that made
// no sense is named in a line. Fixes the device scale with it.
int screenDensity(const std::string& program, ScaleSources sources) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    sources.screenDpi = screen->logicalDotsPerInch();
    sources.screenName = screen->name().toStdString();
    sources.screenIndex = static_cast<int>(QGuiApplication::screens().indexOf(screen));
    sources.deviceScale = screen->devicePixelRatio();
  }
  SetDeviceScale(sources.deviceScale);
  const Density density = ResolveDensity(sources);
  for (const std::string& line : density.complaints) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), line.c_str());
  }
  return density.dpi;
}

// Qt's platforms that show no window anywhere: the loop runs until a signal ends it.
bool windowless(const QString& platform) {
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// Qt's VNC platform serves the window to VNC viewers; its port is 5900 unless
// QT_QPA_PLATFORM says "vnc:port=N".
int vncPort() {
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("(?:^|:)port=(\\d+)"))
          .match(QString::fromStdString(environment("QT_QPA_PLATFORM")));
  return match.hasMatch() ? match.captured(1).toInt() : 5900;
}

// A platform where no window appears on a screen, said once before the loop runs; true where
// no window appears at all.
bool reportWindowless(const std::string& program) {
  const QString platform = QGuiApplication::platformName();
  if (windowless(platform)) {
    std::fprintf(stderr,
                 "%s: Qt's \"%s\" platform (QT_QPA_PLATFORM) shows no window; the program runs "
                 "until it is interrupted (Ctrl+C) or ended (kill %ld)\n",
                 program.c_str(), qPrintable(platform), static_cast<long>(::getpid()));
    return true;
  }
  if (platform == QLatin1String("vnc")) {
    std::fprintf(stderr,
                 "%s: Qt's \"vnc\" platform shows the window to VNC viewers on port %d of every "
                 "network address, without a password; closing it there ends the program\n",
                 program.c_str(), vncPort());
  }
  return false;
}

// Where the QApplication stays when the program exits (see process_exit.h): still referenced,
// so that leak checkers do not count it.
QApplication* applicationLeftToTheSystem = nullptr;

}  // namespace

void RequireDisplay(const std::string& program) {
  if (environmentHas("QT_QPA_PLATFORM") || environmentHas("DISPLAY") ||
      environmentHas("WAYLAND_DISPLAY")) {
    return;
  }
  throw std::runtime_error("No display: neither DISPLAY nor WAYLAND_DISPLAY is set. " +
                           xvfbAdvice(program));
}

Backend::Backend(const native::ProgramInfo& program) {
  RequireDisplay(program.name);
  programName_ = program.name;
  // The library scales the layout itself from LogicalDpi(); Qt's own scaling would
  // interpolate every pane, and this tool is for looking at pixels.
  ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  ScaleSources scale;
  TakeScaleVariables(scale);
  InstallMessageFilter(program.name, {environment("QT_QPA_PLATFORM"),
                                      environment("WAYLAND_DISPLAY"), environment("DISPLAY")});
  argumentZero = program.name;
  arguments[0] = argumentZero.data();
  application_ = std::make_unique<QApplication>(argumentCount, arguments);
  MessageFilterStarted();
  if (!program.applicationId.empty()) {
    QGuiApplication::setDesktopFileName(ToQString(program.applicationId));
  }
  // The library decides when the loop ends: it calls Quit() when the main form closes.
  QApplication::setQuitOnLastWindowClosed(false);
  // The style keeps the bevels it draws in this cache, keyed to each window's palette: a run
  // that makes a window per picture (the checker's) would fill Qt's 10 MiB with bevels of
  // windows long gone, where one window needs a few dozen KiB.
  QPixmapCache::setCacheLimit(1024);
  SubstituteFonts();
  WatchForOutsideDestruction();
  density_ = screenDensity(program.name, scale);
  WatchProcessExit();
}

Backend::~Backend() {
  if (ProcessExiting()) applicationLeftToTheSystem = application_.release();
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
  // Fonts matter only where captions are seen.
  if (!reportWindowless(programName_)) ReportMissingFonts(programName_);
  const int status = QApplication::exec();
  WatchProcessExit();  // ahead of what Qt made lazily while it ran
  return status;
}

// exit() ends the loop directly; quit() in Qt 6 would first offer every window a close.
void Backend::Quit() {
  QApplication::exit(0);
}

// The window system's events too (exposures, activations of windows gone since), which Qt
// queues apart from the posted ones.
void Backend::ProcessMessages() {
  QCoreApplication::processEvents();
}

void Backend::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(ToQString(text));
}

void Backend::ShowError(const std::string& title, const std::string& message) {
  QMessageBox box(QMessageBox::Critical, ToQString(title), ToQString(message), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

int Backend::LogicalDpi() const {
  return density_;
}

COLORREF Backend::ButtonFaceColor() const {
  return ToColorRef(QApplication::palette().color(QPalette::Button));
}

}  // namespace vcl::qt
