// The checker's command line: an optional picture, the pane size, where to save the pictures,
// and whether to report as JSON.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace check {

struct PaneSize {
  int width = 0;
  int height = 0;
};

struct Options {
  std::optional<std::filesystem::path> picture;  // none: the stored layout's picture
  std::optional<PaneSize> pane;                  // none: the stored layout's pane size
  std::optional<std::filesystem::path> saveDir;
  bool json = false;
  bool help = false;
  std::optional<PaneSize> stretch;   // also copy the four cases stretched onto this size
  std::optional<int> stretchMode;    // the target's stretch mode; none: BLACKONWHITE
  std::vector<std::string> engines;  // --engine, repeatable: names, or "all"
  bool listEngines = false;          // --engines
  bool time = false;                 // --time: each engine's copies timed against gdi's
};

// A command line that cannot be understood; the message says which argument and why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. Options take their value as the next argument
// or after '='; an option without one refuses '='; each option may be given once; "--" ends
// the options. Throws UsageError.
Options ParseOptions(std::span<const std::string_view> arguments);

// "W x H" as "WxH": two positive integers, each at most gdi::kMaxDimension, whose 32 bpp
// bitmap stays within gdi::kMaxImageBytes. Throws UsageError naming `option` and the text.
PaneSize ParsePaneSize(std::string_view text, std::string_view option = "--pane");

// One line: the synopsis. And the whole --help text, which ends with a newline.
std::string UsageLine(std::string_view program);
std::string HelpText(std::string_view program);

}  // namespace check
