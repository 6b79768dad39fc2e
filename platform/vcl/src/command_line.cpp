#include "vcl/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "vcl/printable.h"

namespace vcl {

namespace {

bool standardOptions = false;

// /proc/self/cmdline: the arguments as the process got them, each ended by a NUL byte.
std::vector<std::string> processArguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  for (std::size_t start = 0; start < all.size();) {
    const std::size_t end = all.find('\0', start);
    arguments.push_back(all.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return arguments;
}

const std::vector<std::string>& arguments() {
  static const std::vector<std::string> read = processArguments();
  return read;
}

std::string usage(const std::string& program) {
  return "Usage: " + program +
         " [--help | --version]\n"
         "Opens the test window: a stored 24-bit picture, four panes and the four buttons that\n"
         "copy it into them with StretchBlt, straight and mirrored. F2 opens a loupe over the\n"
         "panes. Closing the window ends the program.\n"
         "  --help     print this help and exit\n"
         "  --version  print the program's name and version and exit\n";
}

// Writes `text` whole, or says why it could not (a full disk, a closed pipe).
bool write(std::FILE* stream, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
         std::fflush(stream) == 0;
}

}  // namespace

int ParamCount() {
  return arguments().empty() ? 0 : static_cast<int>(arguments().size()) - 1;
}

std::string ParamStr(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= arguments().size()) return {};
  return arguments()[static_cast<std::size_t>(index)];
}

std::optional<TCommandLineAnswer> AnswerStandardOptions(std::span<const std::string> arguments,
                                                        const TVersionInfo& version) {
  const std::string& program = version.internalName;
  // Every argument is judged before one acts: a wrong one refuses the line wherever it stands.
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "--version") continue;
    const std::string what = argument.starts_with("-") ? "unknown option " : "unexpected argument ";
    return TCommandLineAnswer{"",
                              program + ": " + what + OneLine(argument) +
                                  " (the program takes --help and --version only)\n",
                              2};
  }
  if (arguments.empty()) return std::nullopt;
  if (arguments.front() == "--help") return TCommandLineAnswer{usage(program), "", 0};
  return TCommandLineAnswer{program + " " + version.fileVersion + "\n", "", 0};
}

void UseStandardOptions() noexcept {
  standardOptions = true;
}

void AnswerCommandLine() {
  if (!standardOptions) return;
  const std::vector<std::string>& all = arguments();
  const std::span<const std::string> rest =
      all.empty() ? std::span<const std::string>() : std::span(all).subspan(1);
  TVersionInfo version = ProgramVersionInfo();
  if (version.internalName.empty()) {
    version.internalName = std::filesystem::path(ParamStr(0)).filename().string();
  }
  const auto answer = AnswerStandardOptions(rest, version);
  if (!answer) return;
  if (!write(stdout, answer->out)) {
    const std::string reason = std::strerror(errno);
    write(stderr, version.internalName + ": cannot write to standard output: " + reason + "\n");
    std::exit(1);
  }
  write(stderr, answer->err);
  std::exit(answer->exitCode);
}

}  // namespace vcl
