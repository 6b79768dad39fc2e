#include "check/output/signal_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <mutex>
#include <system_error>
#include <thread>

namespace check {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct Slot {
  UndoAction action = nullptr;
  void* context = nullptr;
};

// Held by each step of the outputs and, from a signal on, by the undo until the process ends.
// Recursive: a step may hold it within another.
std::recursive_mutex& steps() {
  static std::recursive_mutex held;
  return held;
}

Slot slots[kMaxSignalCleanups];

// The signals not ignored from the start.
sigset_t handledSignals() {
  sigset_t set;
  ::sigemptyset(&set);
  for (const int signal : kSignals) {
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    if (current.sa_handler != SIG_IGN) ::sigaddset(&set, signal);
  }
  return set;
}

// End as the signal says, so the caller sees the usual status (130 for Ctrl+C in a shell).
[[noreturn]] void endBy(int signal) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  ::sigaction(signal, &standard, nullptr);
  sigset_t only;
  ::sigemptyset(&only);
  ::sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

[[noreturn]] void waitForSignal(sigset_t set) {
  int signal = 0;
  while (::sigwait(&set, &signal) != 0) {
  }
  steps().lock();  // never unlocked: the main thread's next step waits for the end
  for (const Slot& slot : slots) {
    if (slot.action != nullptr) slot.action(slot.context);
  }
  endBy(signal);
}

}  // namespace

void HandleStopSignals() {
  static const bool started = [] {
    const sigset_t set = handledSignals();
    if (const int error = ::pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0) {
      throw std::system_error(error, std::generic_category(), "cannot hold the stop signals");
    }
    std::thread(waitForSignal, set).detach();
    return true;
  }();
  (void)started;
}

bool AddSignalCleanup(UndoAction undo, void* context) noexcept {
  const SignalBlock block;
  Slot* free = nullptr;
  for (Slot& slot : slots) {
    if (slot.action != nullptr && slot.context == context) free = &slot;
  }
  for (Slot& slot : slots) {
    if (free == nullptr && slot.action == nullptr) free = &slot;
  }
  if (free == nullptr) return false;
  *free = {undo, context};
  return true;
}

void RemoveSignalCleanup(void* context) noexcept {
  const SignalBlock block;
  for (Slot& slot : slots) {
    if (slot.context == context) slot = {};
  }
}

SignalBlock::SignalBlock() noexcept {
  steps().lock();
}

SignalBlock::~SignalBlock() {
  steps().unlock();
}

}  // namespace check
