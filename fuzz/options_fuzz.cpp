// The checker's command line on any bytes, split into arguments at NUL bytes: ParseOptions may
// only return options within their bounds or throw UsageError, and every value and message,
// made printable as the checker prints them, is one line of valid UTF-8. Anything else (another
// exception, a crash, a sanitizer report, a failed check) is a finding. Seeds: fuzz/seeds/options.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "check/base/printable.h"
#include "check/cli/options.h"

namespace {

// Aborts unless `text` is valid UTF-8 with no control character: what OneLine must give.
void expectOneLine(std::string_view text) {
  const std::string printed = check::OneLine(text);
  if (check::ValidUtf8(printed) != printed) std::abort();
  for (const char c : printed) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) std::abort();
  }
  if (check::OneLine(printed) != printed) std::abort();  // printable text stays as it is
}

void expectWithinBounds(const check::Options& options) {
  if (options.maxMemory < check::kMinMaxMemory || options.maxMemory > check::kMaxMaxMemory) {
    std::abort();
  }
  for (const auto& size : {options.pane, options.stretch}) {
    if (size && (size->width < 1 || size->height < 1)) std::abort();
  }
  if (options.stretchMode && !options.stretch) std::abort();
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
    expectOneLine(error.what());
  }
  return 0;
}
