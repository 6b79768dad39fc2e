// Why Qt could not start, in one line for a person. Qt tries its platform plugins in turn
// (QT_QPA_PLATFORM, or Wayland and X11 by default) and says for each what went wrong before it
// gives up with a fatal message that only speaks of reinstalling. The backend's message filter
// hands those messages here, and the line names what was tried, with which display, and why
// it failed: a plugin that is not installed is not a display that cannot be reached.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vcl::qt {

// What the environment named when the program started.
struct DisplayNames {
  std::string platform;  // QT_QPA_PLATFORM, empty when unset
  std::string wayland;   // WAYLAND_DISPLAY
  std::string x11;       // DISPLAY
};

class StartupFailure {
 public:
  StartupFailure(std::string program, DisplayNames names);

  // A message Qt gave while it started.
  void Record(std::string_view message);
  // The line (without the program's name) for Qt's final fatal message `fatal`.
  std::string Explain(std::string_view fatal) const;

 private:
  struct Attempt {
    std::string plugin;
    bool installed = true;
    std::string reason;  // what Qt said just before the plugin failed, if anything
  };

  std::string pluginMissingLine(std::string_view fatal) const;
  std::string reasonFor(const Attempt& attempt) const;

  std::string program_;
  DisplayNames names_;
  std::vector<Attempt> attempts_;
  std::string pending_;  // the last message that was not about a plugin
};

// `text` with control characters and bytes of 0x7F and above written as \xNN, so that a value
// from the environment cannot break or spoof the line it is shown in.
std::string Printable(std::string_view text);

}  // namespace vcl::qt
