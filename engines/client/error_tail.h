// The end of a child's standard error, kept as it is written: a thread drains the pipe into a
// ring of the last 64 KiB, so that a driver that writes without end costs neither memory nor
// disk, and never blocks on a full pipe.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace check {

inline constexpr std::size_t kErrorTailBytes = std::size_t{1} << 16;

class ErrorTail {
 public:
  // Takes `fd`, the read end of the pipe.
  explicit ErrorTail(int fd);
  ~ErrorTail();
  ErrorTail(const ErrorTail&) = delete;
  ErrorTail& operator=(const ErrorTail&) = delete;

  // Drains what the pipe holds now and stops: a grandchild that escaped with the write end
  // cannot hold the checker.
  void Stop();
  // The last line kept, at most 300 bytes.
  std::string LastLine();

 private:
  void drain();
  void add(const char* bytes, std::size_t size);

  int fd_;
  int wake_[2] = {-1, -1};  // a byte on wake_[1] stops the drain
  std::mutex mutex_;
  std::vector<char> ring_;
  std::size_t next_ = 0;  // where the next byte goes
  bool full_ = false;
  std::thread thread_;
};

}  // namespace check
