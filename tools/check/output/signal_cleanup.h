// Clean-up when a run is ended by SIGINT, SIGTERM or SIGHUP: the undo actions of the outputs
// being written (the --save folder, a report file), run by the signal handler before the run
// ends with the status the signal gives. A signal that was
// ignored when the program started (nohup's SIGHUP, say) stays ignored.
#pragma once

#include <signal.h>

namespace check {

// The action must make only calls a signal handler may make (unlink, rename, rmdir) and read
// only state that changes under a SignalBlock.
using UndoAction = void (*)(void* context) noexcept;

// At most this many at once: one per output a run writes.
inline constexpr int kMaxSignalCleanups = 4;

// Installs the handlers (once) and adds `action` for `context`, or replaces the one `context`
// has. Returns false when kMaxSignalCleanups are set already (a program error).
bool AddSignalCleanup(UndoAction action, void* context) noexcept;

// Removes the action of `context`, if any.
void RemoveSignalCleanup(void* context) noexcept;

// Holds the three signals back for its lifetime, so that the action never sees state half
// changed; one that arrives meanwhile is handled at the end of the block.
class SignalBlock {
 public:
  SignalBlock() noexcept;
  ~SignalBlock();
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace check
