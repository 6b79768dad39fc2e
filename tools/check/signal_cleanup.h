// Clean-up when a run is ended by SIGINT, SIGTERM or SIGHUP: one undo action, run by the
// signal handler before the run ends with the status the signal gives. A signal that was
// ignored when the program started (nohup's SIGHUP, say) stays ignored.
#pragma once

#include <signal.h>

namespace check {

// The action must make only calls a signal handler may make (unlink, rename, rmdir) and read
// only state that changes under a SignalBlock.
using UndoAction = void (*)(void* context) noexcept;

// Installs the handlers (once) and sets the action; nullptr clears it.
void SetSignalCleanup(UndoAction action, void* context) noexcept;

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
