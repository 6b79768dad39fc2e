#include "check/cli/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "check/base/descriptor_io.h"

namespace check {

namespace {

constexpr auto kQuiet = std::chrono::seconds(1);
constexpr std::string_view kErase = "\r\x1b[K";  // to the line's start, then clear to its end

// A progress line is not worth failing the run for: a write that fails is let go.
void put(int fd, std::string_view text) {
  static_cast<void>(WriteAll(fd, text));
}

std::size_t columns(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// `text` cut to `width` characters (UTF-8 sequences kept whole), so that it never wraps.
std::string cut(const std::string& text, std::size_t width) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts && ++characters > width) return text.substr(0, i);
  }
  return text;
}

}  // namespace

ProgressLine::ProgressLine(int fd) : fd_(fd), terminal_(::isatty(fd) == 1) {}

void ProgressLine::Show(std::size_t index, std::size_t count, const std::string& name) {
  if (!terminal_ || count < 2 || std::chrono::steady_clock::now() - start_ < kQuiet) return;
  const std::string line =
      "picture " + std::to_string(index + 1) + " of " + std::to_string(count) + ": " + name;
  put(fd_, std::string(kErase) + cut(line, columns(fd_) - 1));
  shown_ = true;
}

void ProgressLine::Clear() {
  if (!shown_) return;
  put(fd_, kErase);
  shown_ = false;
}

}  // namespace check
