// The run's verdict as every output reads it (the text, the JSON, JUnit, the page) and as the
// exit status gives it: one model, made from the pictures' results, so that no two outputs can
// disagree. Each level's verdict is the worst of its parts' (base/verdict.h).
#pragma once

#include <string>
#include <vector>

#include "check/run/picture_run.h"

namespace check {

// A copy with no right call, or a part that failed as a whole (`copy` empty): what the run's
// last lines name.
struct FailedPart {
  std::string picture;  // PictureRun::name()
  std::string part;     // "window" or the engine's name; empty for a picture that failed whole
  std::string copy;     // CopyTitle ("Button2Click -> Image3, mirrored top to bottom"), or empty
  std::string why;      // its class in words, and why no call mends it
  // "pixman: Button2Click -> Image3, mirrored top to bottom: shifted 0,-1 (...)"; with the
  // picture's name first when `withPicture`.
  std::string line(bool withPicture) const;
};

struct PartVerdict {
  std::string part;  // "window" or the engine's name
  Verdict verdict;
};

struct PictureVerdict {
  std::string name;  // PictureRun::name()
  Verdict verdict;
  std::vector<PartVerdict> parts;  // the window first, then each engine in the run's order
};

struct RunVerdict {
  Verdict verdict = Verdict::Right;
  std::vector<PictureVerdict> pictures;
  std::vector<FailedPart> failed;  // in the order the run made them
  int status() const { return ExitStatusOf(verdict); }
};

RunVerdict VerdictOf(const std::vector<PictureRun>& runs);

// A copy's verdict, as the run's is made of it: the window's pane is right or failed; an
// engine's copy is EngineReport::copyVerdict.
Verdict CopyVerdictOf(const PaneResult& pane);

}  // namespace check
