#include "engines/gl/driver_words.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace gl_engine {

namespace {

constexpr std::size_t kMaxKept = 64 * 1024;  // of what the driver wrote, the start
constexpr std::string_view kMesaPrefix = "MESA: ";

std::string lastMesaLine(std::string_view text) {
  std::string_view last;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    if (line.starts_with(kMesaPrefix)) last = line.substr(kMesaPrefix.size());
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return std::string(last);
}

}  // namespace

DriverWords::DriverWords() {
  std::fflush(stderr);
  saved_ = ::dup(2);
  file_ = ::memfd_create("driver-words", MFD_CLOEXEC);
  if (saved_ < 0 || file_ < 0 || ::dup2(file_, 2) < 0) restore();
}

DriverWords::~DriverWords() {
  restore();
}

std::string DriverWords::Last() {
  restore();
  return last_;
}

// Standard error back, and what was written meanwhile passed on to it.
void DriverWords::restore() {
  if (saved_ >= 0 && file_ >= 0) {
    std::fflush(stderr);
    ::dup2(saved_, 2);
    std::string text(kMaxKept, '\0');
    const ssize_t got = ::pread(file_, text.data(), text.size(), 0);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    if (!text.empty() && ::write(2, text.data(), text.size()) < 0) {
      // the checker keeps only the end of the child's standard error anyway
    }
    last_ = lastMesaLine(text);
  }
  for (int* fd : {&saved_, &file_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

}  // namespace gl_engine
