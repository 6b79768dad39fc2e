/*
 * Gives each verdict its word for output; VerdictShout replaces two of them with capitals and
 * takes the rest from VerdictName.
 */
#include "check/base/verdict.h"

namespace check {

const char* VerdictName(Verdict verdict) noexcept {
  switch (verdict) {
    case Verdict::Skipped:
      return "skipped";
    case Verdict::Right:
      return "right";
    case Verdict::Mended:
      return "mended";
    case Verdict::Failed:
      return "failed";
    case Verdict::Unusable:
      return "unusable";
  }
  // Reached only by a value outside the enumeration, which then does not read as a pass.
  return "failed";
}

const char* VerdictShout(Verdict verdict) noexcept {
  switch (verdict) {
    case Verdict::Failed:
      return "FAILED";
    case Verdict::Unusable:
      return "UNUSABLE";
    default:
      return VerdictName(verdict);
  }
}

}  // namespace check
