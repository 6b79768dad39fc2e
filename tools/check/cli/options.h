// The checker's command line: the pictures (none, files or folders), the pane size, the
// stretched copies, where to save the pictures, the run's memory budget, and the reports.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "check/base/pane_size.h"

namespace check {

// What a run may hold at once unless --max-memory says otherwise, and the bounds of that option.
inline constexpr std::uint64_t kDefaultMaxMemory = std::uint64_t{1} << 30;
inline constexpr std::uint64_t kMinMaxMemory = std::uint64_t{1} << 20;
inline constexpr std::uint64_t kMaxMaxMemory = std::uint64_t{1} << 40;

struct Options {
  // Files and folders as given; none: the stored layout's picture (see picture_list.h).
  std::vector<std::filesystem::path> pictures;
  std::optional<PaneSize> pane;  // none: the stored layout's pane size
  std::optional<std::filesystem::path> saveDir;
  std::optional<std::filesystem::path> reportDir;  // --report: the page and its pictures
  std::optional<std::filesystem::path> junit;      // --junit FILE
  bool json = false;
  bool help = false;
  bool version = false;             // --version
  std::optional<PaneSize> stretch;  // also copy the four cases stretched onto this size
  std::optional<int> stretchMode;   // the target's stretch mode; none: BLACKONWHITE
  std::uint64_t maxMemory = kDefaultMaxMemory;
  std::vector<std::string> engines;  // --engine, repeatable: names, or "all"
  bool listEngines = false;          // --engines
  bool time = false;                 // --time: each engine's copies timed against gdi's
  bool verbose = false;              // --verbose: every call in the engines' tables
  bool probe = false;                // --probe: each engine's copies diagnosed on the probe
};

// A command line that cannot be understood; the message says which argument and why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program name. Options take their value as the next argument
// or after '='; an option without one refuses '='; each option may be given once; an option
// that needs another (--mode needs --stretch) refuses to come alone; "--" ends the options.
// Throws UsageError, whose message is one line (values are echoed through OneLine; print it
// through MessageLine).
Options ParseOptions(std::span<const std::string_view> arguments);

// "W x H" as "WxH": two positive integers, each at most gdi::kMaxDimension, whose 32 bpp
// bitmap stays within gdi::kMaxImageBytes. Throws UsageError naming `option`, the text and
// `what` the bitmap is for.
PaneSize ParsePaneSize(std::string_view text, std::string_view option = "--pane",
                       std::string_view what = "a pane's bitmap");

// A number of bytes, or of K, M, G or T (1024, 1024^2, ...; either case, "MiB" and "MB" read
// as "M"), from kMinMaxMemory to kMaxMaxMemory. Throws UsageError naming `option`.
std::uint64_t ParseMemorySize(std::string_view text, std::string_view option = "--max-memory");

}  // namespace check
