// The backend on its own, below the class library: starting without a display, callbacks that
// throw, which messages reach standard error, and widgets that Qt deletes before their owners.
#include <unistd.h>

#include <QApplication>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "backend.h"
#include "exception_barrier.h"
#include "qt_support.h"
#include "vcl_qt/widgets.h"
#include "window.h"

namespace {

// Sets or clears an environment variable for one scope, then puts it back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(QtBackendStart, WithoutAnyDisplayItSaysHowToRunUnderXvfb) {
  struct Case {
    const char* platform;
    const char* x11;
    const char* wayland;
    bool starts;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, false},    {"", "", "", false},
      {"offscreen", nullptr, nullptr, true}, {nullptr, ":99", nullptr, true},
      {nullptr, nullptr, "wayland-0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.platform ? c.platform : "-") << " " << (c.x11 ? c.x11 : "-") << " "
                 << (c.wayland ? c.wayland : "-"));
    const ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
    const ScopedEnv x11("DISPLAY", c.x11);
    const ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
    if (c.starts) {
      EXPECT_NO_THROW(vcl::qt::RequireDisplay("some-program"));
      continue;
    }
    try {
      vcl::qt::RequireDisplay("some-program");
      ADD_FAILURE() << "no error without a display";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("No display"), std::string::npos) << message;
      EXPECT_NE(message.find("xvfb-run -a some-program"), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
    }
  }
}

// The program's identity comes from its version resource, through the application object.
TEST(QtBackendStart, TellsTheDesktopTheProgramsApplicationIdAndName) {
  qttest::Backend();
  EXPECT_EQ(QGuiApplication::desktopFileName(), "org.stretchblt.StretchBltTest");
  EXPECT_EQ(QCoreApplication::applicationName(), "stretchblt-test");
}

// Runs `write` with standard error going to a file, and returns what reached it.
template <class F>
std::string capturedStandardError(F&& write) {
  std::fflush(stderr);
  std::FILE* file = std::tmpfile();
  const int saved = ::dup(2);
  ::dup2(::fileno(file), 2);
  write();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::string text;
  std::rewind(file);
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
    text.push_back(static_cast<char>(c));
  std::fclose(file);
  return text;
}

// A normal run shows none of Qt's messages (such as the runtime-folder warning of a root
// session); the backend's own go through, one line each, named after the program.
TEST(QtBackendMessages, QtsOwnAreKeptFromStandardErrorTheBackendsGoThrough) {
  qttest::Backend();
  const std::string text = capturedStandardError([] {
    const QLoggingCategory qtCategory("qt.qpa.xcb");
    qCWarning(qtCategory, "a warning of Qt's");
    qWarning("a plain warning");
    qCCritical(vcl::qt::backendLog, "the backend's own");
  });
  EXPECT_EQ(text, "stretchblt-test: the backend's own\n");
}

// Callbacks that throw straight into the backend, as a library without its own guard would.
struct ThrowingEvents : vcl::native::WindowEvents, vcl::native::ButtonEvents {
  int paints = 0, activations = 0, closes = 0, clicks = 0;
  void Paint(vcl::native::Painter&, const TRect&) override {
    ++paints;
    throw std::runtime_error("paint");
  }
  void Activated() override {
    ++activations;
    throw std::runtime_error("activated");
  }
  void CloseRequested() override {
    ++closes;
    throw 42;  // not even a std::exception
  }
  void Destroyed() override {}
  void Clicked() override {
    ++clicks;
    throw std::runtime_error("clicked");
  }
};

int criticalMessages = 0;
void countCriticals(QtMsgType type, const QMessageLogContext&, const QString&) {
  if (type == QtCriticalMsg) ++criticalMessages;
}

TEST(QtBackendGuard, ExceptionsFromCallbacksNeverReachQtAndAreReported) {
  auto& backend = qttest::Backend();
  ThrowingEvents events;
  auto window = backend.CreateWindow(events);
  auto button = backend.CreateButton(*window, events);
  button->SetBounds({10, 10, 90, 35});
  window->SetGeometry(50, 50, 200, 100);
  criticalMessages = 0;
  const QtMessageHandler previous = qInstallMessageHandler(countCriticals);

  window->Show();
  QWidget* widget = vcl::qt::WidgetOf(*window);
  const bool active = QTest::qWaitForWindowActive(widget);
  widget->grab();
  QTest::mouseClick(vcl::qt::WidgetOf(*button), Qt::LeftButton);
  widget->close();

  qInstallMessageHandler(previous);
  EXPECT_TRUE(active);
  EXPECT_GE(events.activations, 1);
  EXPECT_GE(events.paints, 1);
  EXPECT_EQ(events.clicks, 1);
  EXPECT_EQ(events.closes, 1);
  EXPECT_EQ(criticalMessages, events.activations + events.paints + events.clicks + events.closes);
  EXPECT_FALSE(widget->isVisible()) << "a failed close handler still hides the window";
}

struct QuietEvents : vcl::native::WindowEvents, vcl::native::ButtonEvents {
  void Paint(vcl::native::Painter&, const TRect&) override {}
  void Activated() override {}
  void CloseRequested() override {}
  void Destroyed() override { ++destroyed; }
  void Clicked() override {}
  int destroyed = 0;
};

// A 100 x 50 window of the backend's, shown.
std::unique_ptr<vcl::native::Window> shownWindow(vcl::native::WindowEvents& events) {
  auto window = qttest::Backend().CreateWindow(events);
  window->SetGeometry(0, 0, 100, 50);
  window->Show();
  return window;
}

// What the X event watch does when another client destroys the window (the end-to-end test
// does it for real): the library hears of it once, and the window asks nothing more of Qt.
TEST(QtBackendLifetime, AWindowDestroyedOutsideIsReportedOnceAndLeftAlone) {
  QuietEvents events;
  auto window = shownWindow(events);
  auto* area = dynamic_cast<vcl::qt::ClientArea*>(vcl::qt::WidgetOf(*window));
  ASSERT_NE(area, nullptr);
  area->DestroyedOutside();
  area->DestroyedOutside();
  EXPECT_EQ(events.destroyed, 1);
  window->SetCaption("gone");
  window->SetGeometry(0, 0, 300, 200);
  EXPECT_EQ(area->windowTitle(), QString());
  EXPECT_EQ(area->size(), QSize(100, 50));
  EXPECT_FALSE(window->IsActive());
  EXPECT_FALSE(window->GrabClient().has_value());
}

TEST(QtBackendLifetime, AButtonOutlivingItsWindowIsHarmless) {
  auto& backend = qttest::Backend();
  QuietEvents events;
  auto window = backend.CreateWindow(events);
  auto button = backend.CreateButton(*window, events);
  ASSERT_NE(vcl::qt::WidgetOf(*button), nullptr);
  window.reset();  // Qt deletes the push button with its parent
  EXPECT_EQ(vcl::qt::WidgetOf(*button), nullptr);
  button->SetBounds({0, 0, 10, 10});
  button->SetCaption("gone");
  button->SetFont({});
  button->SetFocus();
  EXPECT_FALSE(button->HasFocus());
  button.reset();
}

TEST(QtBackendLifetime, AButtonMadeForAVisibleWindowIsShown) {
  QuietEvents events;
  auto window = shownWindow(events);
  auto button = qttest::Backend().CreateButton(*window, events);
  EXPECT_TRUE(vcl::qt::WidgetOf(*button)->isVisible());
}

}  // namespace
