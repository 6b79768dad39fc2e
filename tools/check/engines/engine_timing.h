// --time: each copy repeated in a round of its own and its median taken, and the engines'
// medians as ratios to those of the engine that is the time reference (gdi), measured in the
// same run.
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
  std::vector<std::optional<double>> seconds;  // one a copy; none for a copy refused
  std::string stopped;                         // why the engine gave no times, or empty
};

TimedCopies TimeCopies(EngineChannel& channel, const engines::Request& base,
                       std::span<const StretchbltCopy> copies);

// The time reference's median of each case: from its report's rows when it was run, else
// timed here and now.
std::vector<double> ReferenceSeconds(const EngineCases& cases, const EngineReport* reference);

// Each timed row's median as a ratio to the reference's of its copy.
void SetTimeRatios(EngineReport& report, const EngineCases& cases,
                   const std::vector<double>& reference);

}  // namespace check
