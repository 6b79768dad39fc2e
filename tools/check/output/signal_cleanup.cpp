#include "check/output/signal_cleanup.h"

#include <signal.h>

#include <atomic>

namespace check {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct Slot {
  std::atomic<UndoAction> action{nullptr};
  std::atomic<void*> context{nullptr};
};

Slot slots[kMaxSignalCleanups];

extern "C" void onSignal(int signal) {
  for (Slot& slot : slots) {
    const UndoAction undo = slot.action.load();
    if (undo != nullptr) undo(slot.context.load());
  }
  // End as the signal says, so the caller sees the usual status (130 for Ctrl+C in a shell).
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  ::sigaction(signal, &standard, nullptr);
  ::raise(signal);
}

void installOnce() noexcept {
  static const bool installed = [] {
    for (const int signal : kSignals) {
      struct sigaction current {};
      ::sigaction(signal, nullptr, &current);
      if (current.sa_handler == SIG_IGN) continue;
      struct sigaction handler {};
      handler.sa_handler = onSignal;
      ::sigemptyset(&handler.sa_mask);
      for (const int other : kSignals) ::sigaddset(&handler.sa_mask, other);
      ::sigaction(signal, &handler, nullptr);
    }
    return true;
  }();
  (void)installed;
}

sigset_t theSignals() noexcept {
  sigset_t set;
  ::sigemptyset(&set);
  for (const int signal : kSignals) ::sigaddset(&set, signal);
  return set;
}

}  // namespace

bool AddSignalCleanup(UndoAction undo, void* context) noexcept {
  installOnce();
  const SignalBlock block;
  Slot* free = nullptr;
  for (Slot& slot : slots) {
    if (slot.action.load() != nullptr && slot.context.load() == context) free = &slot;
  }
  for (Slot& slot : slots) {
    if (free == nullptr && slot.action.load() == nullptr) free = &slot;
  }
  if (free == nullptr) return false;
  free->context.store(context);
  free->action.store(undo);
  return true;
}

void RemoveSignalCleanup(void* context) noexcept {
  const SignalBlock block;
  for (Slot& slot : slots) {
    if (slot.context.load() != context) continue;
    slot.action.store(nullptr);
    slot.context.store(nullptr);
  }
}

SignalBlock::SignalBlock() noexcept {
  const sigset_t set = theSignals();
  ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

SignalBlock::~SignalBlock() {
  ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace check
