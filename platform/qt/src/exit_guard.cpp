/*
 * An atexit handler sets a flag during normal process exit, which Exiting() reports.
 */
#include "exit_guard.h"

#include <cstdlib>

namespace vcl::qt {

namespace {

bool exiting = false;

void MarkExiting() {
  exiting = true;
}

}  // namespace

bool Exiting() noexcept {
  return exiting;
}

void ArmExitGuard() noexcept {
  std::atexit(MarkExiting);
}

}  // namespace vcl::qt
