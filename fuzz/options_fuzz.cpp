// The checker's command line on any bytes, split into arguments at NUL bytes: ParseOptions may
// only return options within their bounds or throw UsageError, every value made printable as
// the checker prints it is one line of valid UTF-8 that reads back to its bytes, and every
// message is such a line, and every call's rectangles are within the memory budget. Anything else
// (another exception, a crash, a sanitizer report, a failed check) is a finding. Seeds:
// fuzz/seeds/options.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/base/printable.h"
#include "check/cli/options.h"

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  std::abort();
}

// `printed` with OneLine's escapes (\\ and \xHH) read back; aborts on any other backslash.
std::string readBack(std::string_view printed) {
  std::string bytes;
  for (std::size_t i = 0; i < printed.size(); ++i) {
    if (printed[i] != '\\') {
      bytes += printed[i];
    } else if (printed.substr(i + 1, 1) == "\\") {
      bytes += '\\';
      i += 1;
    } else if (printed.substr(i + 1, 1) == "x" && i + 3 < printed.size()) {
      bytes += static_cast<char>(hexDigit(printed[i + 2]) * 16 + hexDigit(printed[i + 3]));
      i += 3;
    } else {
      std::abort();
    }
  }
  return bytes;
}

// Aborts unless `text` is one printable line: valid UTF-8 with no control character, which a
// message's last pass (MessageLine) leaves as it is.
void expectPrintable(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) std::abort();
  }
  if (check::MessageLine(text) != text) std::abort();
}

// What OneLine makes of a value: printable, and read back to the same bytes.
void expectOneLine(std::string_view text) {
  const std::string printed = check::OneLine(text);
  expectPrintable(printed);
  if (readBack(printed) != text) std::abort();
}

void expectWithinBounds(const check::Options& options) {
  if (options.maxMemory < check::kMinMaxMemory || options.maxMemory > check::kMaxMaxMemory) {
    std::abort();
  }
  for (const auto& size : {options.pane, options.stretch}) {
    if (size && (size->width < 1 || size->height < 1)) std::abort();
  }
  if (options.stretchMode && !options.stretch) std::abort();
  // A call's rectangles within the budget, at 4 bytes a pixel.
  for (const check::StretchCall& call : options.calls) {
    for (const auto& [w, h] : {std::pair{call.destWidth, call.destHeight},
                               std::pair{call.sourceWidth, call.sourceHeight}}) {
      if (4 * static_cast<std::uint64_t>(std::llabs(w)) *
              static_cast<std::uint64_t>(std::llabs(h)) >
          options.maxMemory) {
        std::abort();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> arguments;
  for (std::size_t start = 0; start <= bytes.size();) {
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    arguments.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  for (const std::string_view argument : arguments) expectOneLine(argument);
  try {
    expectWithinBounds(check::ParseOptions(arguments));
  } catch (const check::UsageError& error) {
    expectPrintable(error.what());
  }
  return 0;
}
