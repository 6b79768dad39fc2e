// Which picture a long run of many is at, for a person watching the terminal: one line on
// standard error, overwritten in place and erased at the end; nothing when standard error is
// not a terminal (a log, a pipe) or the run is quick.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace check {

class ProgressLine {
 public:
  // Shown on `fd` only when it is a terminal.
  explicit ProgressLine(int fd = 2);
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // "picture 3 of 12: NAME" (index from 0; `name` printable already), cut to the terminal's
  // width; shown once the run has taken more than a second, for runs of more than one.
  void Show(std::size_t index, std::size_t count, const std::string& name);

  // Erases the line, if it is shown, so that another message starts on a clean line.
  void Clear();

 private:
  int fd_;
  bool terminal_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace check
