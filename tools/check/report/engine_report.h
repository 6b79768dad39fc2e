// The engines' part of the checker's report: the matrix as a table and as JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "check/engines/engine_check.h"

namespace check {

// Each engine's rows under each copy's heading, within 100 columns: a shift in words, a
// recipe's call (every call with `verbose`) and messages on lines of their own.
void PrintEngineMatrix(std::ostream& out, const EngineMatrix& matrix, bool verbose = false);
void PrintEngineList(std::ostream& out, const std::vector<EngineReport>& engines);

// `engines`: [{name, version, available, reason, format, rows: [{handler, target, does, idiom,
// call, class, dx, dy, shift, strip, why, compared, wrong, ...}], unsolved, copies: [{handler,
// target, does, verdict}], verdict}]; with --time each row adds upload_seconds,
// copy_seconds, read_back_seconds (null for a step the engine cannot take apart), copy_alone
// and time_ratio (the copy over gdi's).
nlohmann::ordered_json EngineJson(const std::vector<EngineReport>& engines);

}  // namespace check
