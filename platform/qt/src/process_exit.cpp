/*
 * An atexit handler sets one flag that nothing clears, so arming it repeatedly changes nothing.
 */
#include "process_exit.h"

#include <cstdlib>

namespace vcl::qt {

namespace {

bool exiting = false;

void markExiting() {
  exiting = true;
}

}  // namespace

bool ProcessExiting() noexcept {
  return exiting;
}

void WatchProcessExit() noexcept {
  std::atexit(markExiting);
}

}  // namespace vcl::qt
