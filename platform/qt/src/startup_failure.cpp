/*
 * Turns the messages Qt gives while starting into one line of explanation. Record runs for each
 * message in the order Qt gave them, pairing a plugin that failed to load with the message just
 * before it. Explain then reads the collected attempts without changing them, and either reports a
 * named platform as missing or lists a reason for each attempt. Matching is by the literal start
 * of Qt's text, so a message worded otherwise counts as a possible reason.
 */
#include "startup_failure.h"

#include <cstdio>
#include <utility>

namespace vcl::qt {

namespace {

// Qt 6's wording for its plugin attempts and for the displays its plugins could not open.
constexpr std::string_view kNotFound = "Could not find the Qt platform plugin \"";
constexpr std::string_view kNotLoaded = "Could not load the Qt platform plugin \"";
constexpr std::string_view kAvailable = "Available platform plugins are: ";
constexpr std::string_view kX11Refused = "could not connect to display";
constexpr std::string_view kWaylandRefused = "Failed to create wl_display";

// substr cuts at the end of a short text, so a text shorter than the prefix compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The quoted plugin name that follows `prefix` in `message`.
std::string pluginName(std::string_view message, std::string_view prefix) {
  // The caller has already matched the prefix; substr would throw on a message shorter than it.
  const std::string_view rest = message.substr(prefix.size());
  return std::string(rest.substr(0, rest.find('"')));
}

// The list at the end of Qt's fatal message, without its full stop; empty when it has none.
std::string availablePlugins(std::string_view fatal) {
  const std::size_t at = fatal.find(kAvailable);
  if (at == std::string_view::npos) return {};
  std::string_view list = fatal.substr(at + kAvailable.size());
  // Without a newline, find gives npos and the list runs to the end of the message.
  list = list.substr(0, list.find('\n'));
  while (!list.empty() && (list.back() == '.' || list.back() == ' ')) list.remove_suffix(1);
  return std::string(list);
}

// A variable that is set but empty also reads as unset.
std::string named(std::string_view variable, const std::string& value) {
  return value.empty() ? std::string(variable) + " unset"
                       : std::string(variable) + "=" + Printable(value);
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Where char is signed, a byte such as 0xE9 would be negative and print as more than two
    // digits.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(c);
    } else {
      // Backslash, x, two digits and the terminating null: a newline becomes \x0A.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return out;
}

StartupFailure::StartupFailure(std::string program, DisplayNames names)
    : program_(std::move(program)), names_(std::move(names)) {}

void StartupFailure::Record(std::string_view message) {
  if (startsWith(message, kNotFound)) {
    attempts_.push_back({pluginName(message, kNotFound), false, {}});
    // An earlier message must not become the reason for the next plugin that fails to load.
    pending_.clear();
  } else if (startsWith(message, kNotLoaded)) {
    // The exchange empties pending_, so one message explains one attempt only.
    attempts_.push_back({pluginName(message, kNotLoaded), true, std::exchange(pending_, {})});
  } else {
    pending_ = std::string(message);
  }
}

std::string StartupFailure::Explain(std::string_view fatal) const {
  bool anyInstalled = false;
  for (const Attempt& attempt : attempts_) anyInstalled = anyInstalled || attempt.installed;
  // Only a platform the user named can be missing altogether: Qt's default list always
  // holds a plugin that Qt's own packages install.
  if (!names_.platform.empty() && !attempts_.empty() && !anyInstalled) {
    return pluginMissingLine(fatal);
  }
  std::string line = "no display could be opened (" + named("WAYLAND_DISPLAY", names_.wayland) +
                     ", " + named("DISPLAY", names_.x11) + ")";
  // The first reason follows a colon, later ones a semicolon; with no attempts the line goes
  // straight on to the advice.
  std::string separator = ": ";
  for (const Attempt& attempt : attempts_) {
    line += separator + reasonFor(attempt);
    separator = "; ";
  }
  return line + ". To run without a desktop, use a virtual X server: xvfb-run -a " + program_;
}

std::string StartupFailure::pluginMissingLine(std::string_view fatal) const {
  std::string line = "QT_QPA_PLATFORM=" + Printable(names_.platform) +
                     " names a Qt platform plugin that is not installed";
  if (startsWith(names_.platform, "wayland")) line += " (Debian package qt6-wayland)";
  const std::string available = availablePlugins(fatal);
  if (!available.empty()) line += "; installed: " + Printable(available);
  return line;
}

std::string StartupFailure::reasonFor(const Attempt& attempt) const {
  const bool wayland = startsWith(attempt.plugin, "wayland");
  if (!attempt.installed) {
    return wayland ? "Qt's Wayland plugin is not installed (Debian package qt6-wayland)"
                   : "Qt's platform plugin \"" + Printable(attempt.plugin) + "\" is not installed";
  }
  // A plugin that failed for another reason falls through to the general wording below.
  if (attempt.plugin == "xcb" && startsWith(attempt.reason, kX11Refused)) {
    return names_.x11.empty() ? "no X display is named"
                              : "the X display " + Printable(names_.x11) + " did not answer";
  }
  // An unset WAYLAND_DISPLAY means wayland-0, the Wayland client library's default. What follows
  // the matched text keeps its leading space, giving "did not answer (No such file or directory)".
  if (wayland && startsWith(attempt.reason, kWaylandRefused)) {
    // Qt's text goes on with the system's reason in brackets: "(No such file or directory)".
    return "the Wayland display " +
           Printable(names_.wayland.empty() ? "wayland-0" : names_.wayland) + " did not answer" +
           Printable(attempt.reason.substr(kWaylandRefused.size()));
  }
  std::string reason = "Qt's platform plugin \"" + Printable(attempt.plugin) + "\" could not start";
  if (!attempt.reason.empty()) reason += " (" + Printable(attempt.reason) + ")";
  return reason;
}

}  // namespace vcl::qt
