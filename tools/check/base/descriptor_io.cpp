/*
 * Moves whole buffers through read and write, which may each handle only part of what is asked.
 * The plain functions loop until the buffer is done, and the versions with a deadline share one
 * loop that polls before each step. Both shrink or advance the buffer by what was moved, so a
 * retry never repeats bytes.
 */
#include "check/base/descriptor_io.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>

namespace check {

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return false;
    // A write of 0 bytes sets no errno, so one is supplied for the caller, and returning here
    // avoids looping for ever.
    if (done == 0) {
      errno = EIO;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(done));
  }
  return true;
}

bool WriteAll(int fd, std::string_view text) noexcept {
  return WriteAll(fd, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// An error after some bytes have arrived still gives -1, and the count so far is lost.
long long ReadFully(int fd, std::span<std::uint8_t> buffer) noexcept {
  std::size_t got = 0;
  while (got < buffer.size()) {
    const ssize_t done = ::read(fd, buffer.data() + got, buffer.size() - got);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return -1;
    if (done == 0) break;
    got += static_cast<std::size_t>(done);
  }
  return static_cast<long long>(got);
}

namespace {

// Whether `fd` became ready for `events` before `deadline`: kDone when it did.
Transfer awaitReady(int fd, short events, Clock::time_point deadline) noexcept {
  for (;;) {
    // Rounded up, so that 0.4 ms left waits 1 ms instead of counting as timed out.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return Transfer::kTimedOut;
    pollfd entry{.fd = fd, .events = events, .revents = 0};
    // Waits at most a second at a time, which keeps the value within int; the loop then works out
    // the time left again.
    const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready > 0) return Transfer::kDone;
    if (ready < 0 && errno != EINTR) return Transfer::kEnded;
  }
}

// Moves every byte of `bytes` with `step` (a read or a write), waiting for `events` between.
template <class Bytes, class Step>
Transfer moveAllBefore(int fd, Bytes bytes, short events, Clock::time_point deadline,
                       Step&& step) noexcept {
  // An empty buffer is done at once, even when the deadline has passed.
  while (!bytes.empty()) {
    if (const Transfer ready = awaitReady(fd, events, deadline); ready != Transfer::kDone) {
      return ready;
    }
    const ssize_t done = step(fd, bytes.data(), bytes.size());
    // Going round again polls first, so a descriptor that is not ready cannot outlast the deadline
    // by retrying.
    if (done < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (done <= 0) return Transfer::kEnded;
    bytes = bytes.subspan(static_cast<std::size_t>(done));
  }
  return Transfer::kDone;
}

}  // namespace

Transfer WriteAllBefore(int fd, std::span<const std::uint8_t> bytes,
                        Clock::time_point deadline) noexcept {
  return moveAllBefore(fd, bytes, POLLOUT, deadline, ::write);
}

Transfer ReadFullyBefore(int fd, std::span<std::uint8_t> bytes,
                         Clock::time_point deadline) noexcept {
  return moveAllBefore(fd, bytes, POLLIN, deadline, ::read);
}

}  // namespace check
