// The closing figures of a run of --call or --calls: its wall time, and for each engine the
// median time of a call through it (its child's whole round trip) and how many calls that is
// over, every picture's calls pooled. Measurements: they vary with the machine and its load.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "check/run/picture_run.h"

namespace check {

// One line per engine, in the order the engines ran, then the wall time.
std::string CallTimingLines(const std::vector<PictureRun>& runs, double wallSeconds);

// {"wall_seconds", "engines": [{"name", "median_call_ms" (null without calls), "calls"}]}.
nlohmann::ordered_json CallTimingJson(const std::vector<PictureRun>& runs, double wallSeconds);

}  // namespace check
