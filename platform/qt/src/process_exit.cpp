#include "process_exit.h"

#include <cstdlib>

namespace vcl::qt {

namespace {

bool exiting = false;

void MarkExiting() {
  exiting = true;
}

}  // namespace

bool ProcessExiting() noexcept {
  return exiting;
}

void WatchProcessExit() noexcept {
  std::atexit(MarkExiting);
}

}  // namespace vcl::qt
