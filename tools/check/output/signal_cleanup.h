// Clean-up when a run is ended by SIGINT, SIGTERM or SIGHUP: the undo actions of the outputs
// being written (the --save folder, a report file), run once, on a thread of their own, after
// the step the main thread was in has ended, before the run ends with the status the signal
// gives. A signal that was ignored when the program started (nohup's SIGHUP, say) stays ignored.
#pragma once

namespace check {

// The first thing main does, before any other thread (Qt's, say) exists: holds the three
// signals back in this thread, so that every thread made later inherits the mask and none of
// them is interrupted, and starts the one thread that waits for them. Once.
void HandleStopSignals();

// Only calls that undo names (unlink, rename, rmdir), reading state that changes under a
// SignalBlock only.
using UndoAction = void (*)(void* context) noexcept;

// At most this many at once: one per output a run writes, and the engine child running.
inline constexpr int kMaxSignalCleanups = 5;

// Adds `action` for `context`, or replaces the one `context` has. Returns false when
// kMaxSignalCleanups are set already (a program error).
bool AddSignalCleanup(UndoAction action, void* context) noexcept;

// Removes the action of `context`, if any.
void RemoveSignalCleanup(void* context) noexcept;

// A step that the undo must not see half made (a name created and recorded, a rename and its
// state): the undo waits for its end, and once the undo has begun, no step begins again.
class SignalBlock {
 public:
  SignalBlock() noexcept;
  ~SignalBlock();
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;
};

}  // namespace check
