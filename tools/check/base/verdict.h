// A verdict a person and a script read alike, at every level of a run: a copy, an engine (or
// the window), a picture, the run. Each level's is the worst of its parts', and the run's
// gives the exit status, so that no output can say one thing and exit with another.
#pragma once

namespace check {

// In order from best to worst: a part's verdict is the worst of its parts'.
enum class Verdict {
  Skipped,   // an engine that cannot run here and was not named on its own: counts for nothing
  Right,     // every copy right as it is written naturally
  Mended,    // a natural idiom is wrong, a recipe of the same engine is right
  Failed,    // a copy with no right call, an engine that stopped or was named and cannot run
  Unusable,  // the picture could not be used
};

// "skipped", "right", "mended", "failed", "unusable".
const char* VerdictName(Verdict verdict) noexcept;

// The same in capitals where it is not a pass ("FAILED", "UNUSABLE"), as the terminal shows it.
const char* VerdictShout(Verdict verdict) noexcept;

constexpr Verdict Worst(Verdict a, Verdict b) noexcept {
  return a < b ? b : a;
}

// 0 for skipped, right and mended (a mended copy has a call that is right, and a run that passed
// before recipes were told apart still passes), 1 for failed, 2 for unusable.
constexpr int ExitStatusOf(Verdict verdict) noexcept {
  return verdict == Verdict::Unusable ? 2 : verdict == Verdict::Failed ? 1 : 0;
}

}  // namespace check
