/*
 * Reads the process's own arguments and answers them before the program opens a window.
 * AnswerCommandLine first has AnswerStandardOptions judge the whole line, which yields help, a
 * version, a usage error or nothing. If nothing, takeValues hands the value options their
 * arguments, and a refusal there becomes a usage error too. An answer is printed and ends the
 * process; without one the program goes on. Options have to be registered before AnswerCommandLine
 * runs, as static initialisers do.
 */
#include "vcl/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "vcl/printable.h"

namespace vcl {

namespace {

// While this is false AnswerCommandLine does nothing, which leaves the arguments to a program that
// reads its own.
bool standardOptions = false;

std::vector<TValueOption>& valueOptions() {
  // A local static is built at first use, so initialisers in other objects can add options
  // whatever order they run in.
  static std::vector<TValueOption> added;
  return added;
}

// /proc/self/cmdline: the arguments as the process got them, each ended by a NUL byte.
std::vector<std::string> processArguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  // For "prog", NUL, "--help", NUL the ends are 4 and 11, and start goes 0, 5, 12, which is the
  // size. Two NULs in a row give an empty argument, which is kept.
  for (std::size_t start = 0; start < all.size();) {
    const std::size_t end = all.find('\0', start);
    arguments.push_back(all.substr(start, end - start));
    // Without this, a last argument with no NUL would wrap start round to 0 and the loop would
    // begin again.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return arguments;
}

const std::vector<std::string>& arguments() {
  static const std::vector<std::string> read = processArguments();
  return read;
}

std::string usage(const std::string& program, std::span<const TValueOption> options) {
  std::string synopsis;
  std::string lines;
  for (const TValueOption& option : options) {
    synopsis += " [" + option.name + " " + option.value + "]";
    lines += "  " + option.name + " " + option.value + "  " + option.help + "\n";
  }
  return "Usage: " + program + " [--help | --version]" + synopsis +
         "\n"
         "Opens the test window: a stored 24-bit picture, four panes and the four buttons that\n"
         "copy it into them with StretchBlt, straight and mirrored. F2 opens a loupe over the\n"
         "panes. Closing the window ends the program.\n"
         "  --help     print this help and exit\n"
         "  --version  print the program's name and version and exit\n" +
         lines;
}

// What the program takes, for a usage error: "--help and --version", "--help, --version and
// --engine NAME".
std::string taken(std::span<const TValueOption> options) {
  std::string names = "--help";
  // Runs once more than there are options, since "--version" takes the first turn. With no options
  // that turn is also the last: "--help and --version".
  for (std::size_t i = 0; i <= options.size(); ++i) {
    const bool last = i == options.size();
    names += last ? " and " : ", ";
    names += i == 0 ? "--version" : options[i - 1].name + " " + options[i - 1].value;
    if (last) break;
  }
  return names;
}

// Matches the whole argument, so NAME=VALUE in one word is not found. The pointer goes into
// `options`, and valueError compares such pointers to spot a repeat.
const TValueOption* optionNamed(std::span<const TValueOption> options, const std::string& name) {
  for (const TValueOption& option : options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// The value options' arguments judged: a usage error's text, or empty.
std::string valueError(std::span<const std::string> arguments,
                       std::span<const TValueOption> options) {
  std::vector<const TValueOption*> seen;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const TValueOption* option = optionNamed(options, arguments[i]);
    if (option == nullptr) continue;
    if (i + 1 == arguments.size()) return option->name + " needs a " + option->value;
    if (std::find(seen.begin(), seen.end(), option) != seen.end()) {
      return option->name + " is given twice";
    }
    seen.push_back(option);
    // Steps over the value, so one that looks like an option is still a value: in "--engine
    // --engine" the second word is the name, not a repeat.
    ++i;
  }
  return {};
}

// Writes `text` whole, or says why it could not (a full disk, a closed pipe).
bool write(std::FILE* stream, const std::string& text) {
  // The flush matters: buffered output may meet a full disk only when it is really written.
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
         std::fflush(stream) == 0;
}

// Hands each value option its value; a refusal is a usage error.
std::optional<TCommandLineAnswer> takeValues(std::span<const std::string> arguments,
                                             const std::string& program) {
  // AnswerStandardOptions has already refused a line whose last option lacks its value, so the
  // bound cuts off no option here.
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
    const TValueOption* option = optionNamed(valueOptions(), arguments[i]);
    if (option == nullptr) continue;
    try {
      option->take(arguments[++i]);
    } catch (const std::invalid_argument& refused) {
      return TCommandLineAnswer{"",
                                program + ": " + option->name + " " + OneLine(arguments[i]) + ": " +
                                    refused.what() + "\n",
                                2};
    }
  }
  return std::nullopt;
}

}  // namespace

int ParamCount() {
  // The program's own name is not counted; an argument list that could not be read counts as 0.
  return arguments().empty() ? 0 : static_cast<int>(arguments().size()) - 1;
}

std::string ParamStr(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= arguments().size()) return {};
  return arguments()[static_cast<std::size_t>(index)];
}

std::optional<TCommandLineAnswer> AnswerStandardOptions(std::span<const std::string> arguments,
                                                        const TVersionInfo& version,
                                                        std::span<const TValueOption> options) {
  const std::string& program = version.internalName;
  // Every argument is judged before one acts: a wrong one refuses the line wherever it stands.
  std::vector<std::string> standard;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionNamed(options, argument) != nullptr) {
      // Skips the value unjudged, so "--engine --help" asks for no help. A missing value just ends
      // the loop, and valueError reports it below.
      ++i;
      continue;
    }
    if (argument == "--help" || argument == "--version") {
      standard.push_back(argument);
      continue;
    }
    const std::string what = argument.starts_with("-") ? "unknown option " : "unexpected argument ";
    return TCommandLineAnswer{"",
                              program + ": " + what + OneLine(argument) + " (the program takes " +
                                  taken(options) + " only)\n",
                              2};
  }
  if (const std::string error = valueError(arguments, options); !error.empty()) {
    return TCommandLineAnswer{"", program + ": " + error + "\n", 2};
  }
  if (standard.empty()) return std::nullopt;
  // The first standard option wins: "--version --help" prints the version.
  if (standard.front() == "--help") return TCommandLineAnswer{usage(program, options), "", 0};
  return TCommandLineAnswer{program + " " + version.fileVersion + "\n", "", 0};
}

void AddValueOption(TValueOption option) {
  valueOptions().push_back(std::move(option));
}

const std::vector<TValueOption>& ValueOptions() {
  return valueOptions();
}

void UseStandardOptions() noexcept {
  standardOptions = true;
}

void AnswerCommandLine() {
  if (!standardOptions) return;
  const std::vector<std::string>& all = arguments();
  // subspan(1) needs at least one element, hence the separate case for an empty list.
  const std::span<const std::string> rest =
      all.empty() ? std::span<const std::string>() : std::span(all).subspan(1);
  TVersionInfo version = ProgramVersionInfo();
  if (version.internalName.empty()) {
    version.internalName = std::filesystem::path(ParamStr(0)).filename().string();
  }
  auto answer = AnswerStandardOptions(rest, version, valueOptions());
  // Values are handed over only when nothing has been answered yet, so a line with --help or a
  // usage error sets no option.
  if (!answer) answer = takeValues(rest, version.internalName);
  if (!answer) return;
  if (!write(stdout, answer->out)) {
    const std::string reason = std::strerror(errno);
    write(stderr, version.internalName + ": cannot write to standard output: " + reason + "\n");
    // Status 1 sets failed output apart from a usage error's 2.
    std::exit(1);
  }
  write(stderr, answer->err);
  std::exit(answer->exitCode);
}

}  // namespace vcl
