// The one line for a Qt that could not start, from the messages Qt 6 gives while it tries its
// platform plugins (recorded from Debian 12's Qt 6.4).
#include "startup_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vcl::qt::DisplayNames;
using vcl::qt::StartupFailure;

// The list after the last colon supplies "installed: minimal, offscreen, xcb" in the two cases
// where the platform plugin is missing. The reinstall advice is not carried into any expected
// line.
constexpr const char* kFatal =
    "This application failed to start because no Qt platform plugin could be initialized. "
    "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: "
    "minimal, offscreen, xcb.";

// Each case replays one start: the names go to the constructor, the messages through Record in
// order, and Explain then has to return the expected text exactly.
TEST(StartupFailure, NamesWhatWasTriedWithWhichDisplayAndWhy) {
  struct Case {
    const char* what;
    // In order: the platform name, the Wayland display, the X display. An empty display is
    // reported as unset, so {"", "nope", ":65000"} gives "WAYLAND_DISPLAY=nope, DISPLAY=:65000".
    DisplayNames names;
    // Order matters: a plugin's reason comes before its "Could not load" line, as "could not
    // connect to display :65000" comes before the one for xcb.
    std::vector<std::string> messages;
    std::string expected;
  };
  // Ends in the program name handed to the constructor below. Cases where no display opened append
  // it; the two where QT_QPA_PLATFORM names a missing plugin do not, because there the platform
  // name is at fault and not the display.
  const std::string advice = ". To run without a desktop, use a virtual X server: xvfb-run -a prog";
  const Case cases[] = {
      {"an X display that does not answer",
       {"", "", ":65000"},
       {"could not connect to display :65000",
        "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found."},
       "no display could be opened (WAYLAND_DISPLAY unset, DISPLAY=:65000): the X display :65000 "
       "did not answer" +
           advice},
      {"both kinds named, neither answers",
       {"", "nope", ":65000"},
       {"Failed to create wl_display (No such file or directory)",
        "Could not load the Qt platform plugin \"wayland\" in \"\" even though it was found.",
        "could not connect to display :65000",
        "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found."},
       "no display could be opened (WAYLAND_DISPLAY=nope, DISPLAY=:65000): the Wayland display "
       "nope did not answer (No such file or directory); the X display :65000 did not answer" +
           advice},
      {"a Wayland session without Qt's Wayland plugin",
       {"", "wayland-0", ""},
       {"Could not find the Qt platform plugin \"wayland\" in \"\"",
        "could not connect to display ",
        "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found."},
       "no display could be opened (WAYLAND_DISPLAY=wayland-0, DISPLAY unset): Qt's Wayland "
       "plugin is not installed (Debian package qt6-wayland); no X display is named" +
           advice},
      {"a platform that is not installed, whatever the displays",
       {"bogus", "", ":57"},
       {"Could not find the Qt platform plugin \"bogus\" in \"\""},
       "QT_QPA_PLATFORM=bogus names a Qt platform plugin that is not installed; installed: "
       "minimal, offscreen, xcb"},
      {"Wayland asked for by name, not installed",
       {"wayland", "wayland-0", ""},
       {"Could not find the Qt platform plugin \"wayland\" in \"\""},
       "QT_QPA_PLATFORM=wayland names a Qt platform plugin that is not installed (Debian package "
       "qt6-wayland); installed: minimal, offscreen, xcb"},
      {"a plugin that fails for a reason of its own, and a display name with an escape",
       {"", "", "\x1b[2J"},
       {"qt.qpa.xcb: libxcb-cursor.so.0 missing",
        "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found."},
       "no display could be opened (WAYLAND_DISPLAY unset, DISPLAY=\\x1B[2J): Qt's platform "
       "plugin \"xcb\" could not start (qt.qpa.xcb: libxcb-cursor.so.0 missing)" +
           advice},
      {"nothing recognised",
       {"", "", ":1"},
       {},
       "no display could be opened (WAYLAND_DISPLAY "
       "unset, DISPLAY=:1)" +
           advice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new object for each case, so that messages recorded for one cannot colour the explanation
    // of the next.
    StartupFailure failure("prog", c.names);
    for (const std::string& message : c.messages) failure.Record(message);
    EXPECT_EQ(failure.Explain(kFatal), c.expected);
  }
}

}  // namespace
