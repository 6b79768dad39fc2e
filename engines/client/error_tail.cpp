/*
 * Collects what arrives on a pipe into a fixed ring on its own thread, while callers ask for the
 * last line under the same mutex. drain() hands each read to add(), and LastLine() unrolls the
 * ring into text. Stop() wakes the thread through a second pipe and joins it.
 */
#include "engines/client/error_tail.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace check {

ErrorTail::ErrorTail(int fd) : fd_(fd), ring_(kErrorTailBytes) {
  if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
  thread_ = std::thread([this] { drain(); });
}

ErrorTail::~ErrorTail() {
  Stop();
  // Closed only after the join, since drain() polls these descriptors until it returns.
  for (const int fd : {fd_, wake_[0], wake_[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

void ErrorTail::Stop() {
  if (!thread_.joinable()) return;
  if (wake_[1] >= 0) {
    const char byte = 0;
    while (::write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
    }
  }
  thread_.join();
}

void ErrorTail::drain() {
  char buffer[4096];
  bool stopping = false;
  for (;;) {
    pollfd fds[2] = {{.fd = fd_, .events = POLLIN, .revents = 0},
                     {.fd = wake_[0], .events = POLLIN, .revents = 0}};
    const int ready = ::poll(fds, wake_[0] >= 0 ? 2 : 1, stopping ? 0 : -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;  // stopping and nothing left, or poll failed
    stopping = stopping || fds[1].revents != 0;
    if (fds[0].revents == 0) {
      // The wake byte is never read, so poll keeps reporting it; an empty pipe while stopping is
      // caught here.
      if (stopping) return;
      continue;
    }
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;  // every writer has gone
    add(buffer, static_cast<std::size_t>(got));
  }
}

void ErrorTail::add(const char* bytes, std::size_t size) {
  const std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < size; ++i) {
    ring_[next_] = bytes[i];
    next_ = (next_ + 1) % ring_.size();
    // Set once the 65536th byte wraps next_ to 0, and never cleared.
    full_ = full_ || next_ == 0;
  }
}

std::string ErrorTail::LastLine() {
  std::string text;
  {
    const std::lock_guard lock(mutex_);
    // In a full ring the oldest byte sits at next_.
    if (full_) text.assign(ring_.begin() + static_cast<std::ptrdiff_t>(next_), ring_.end());
    text.append(ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(next_));
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const std::size_t start = text.rfind('\n');
  if (start != std::string::npos) text.erase(0, start + 1);
  // A 301-byte line comes back as 303, dots included.
  return text.size() > 300 ? text.substr(0, 300) + "..." : text;
}

}  // namespace check
