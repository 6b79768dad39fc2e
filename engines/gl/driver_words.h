// What Mesa's driver says on standard error while a display is set up: why a driver did not
// load (zink: "ZINK: vkCreateInstance failed (VK_ERROR_INCOMPATIBLE_DRIVER)") is said there
// and nowhere in EGL's error. Standard error goes to a file meanwhile and is passed on after,
// so that the checker still keeps the child's own.
#pragma once

#include <string>

namespace gl_engine {

class DriverWords {
 public:
  DriverWords();
  ~DriverWords();
  DriverWords(const DriverWords&) = delete;
  DriverWords& operator=(const DriverWords&) = delete;

  // Ends the capture; the last of Mesa's own log lines ("MESA: ..."), without the prefix, or
  // empty.
  std::string Last();

 private:
  void restore();
  int saved_ = -1;
  int file_ = -1;
  std::string last_;
};

}  // namespace gl_engine
