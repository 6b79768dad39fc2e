// --time: each copy repeated in a round of its own, each of its steps (upload, copy, read-back)
// timed alone and its median taken, and the engines' medians as ratios to the copy alone of
// the engine that is the time reference (gdi), measured in the same run.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "check/engines/engine_cases.h"
#include "check/engines/engine_channel.h"
#include "check/engines/engine_check.h"

namespace check {

struct TimedCopies {
  std::vector<std::optional<CopyTimes>> times;  // one a copy; none for a copy refused
  std::string stopped;                          // why the engine gave no times, or empty
};

TimedCopies TimeCopies(EngineChannel& channel, const engines::Request& base,
                       std::span<const StretchbltCopy> copies);

// The time reference's median of each case's copy alone: from its report's rows when it was run,
// else timed here and now.
std::vector<double> ReferenceSeconds(const EngineCases& cases, const EngineReport* reference);

// Each timed row's medians as ratios to the reference's copy of its case.
void SetTimeRatios(EngineReport& report, const EngineCases& cases,
                   const std::vector<double>& reference);

}  // namespace check
