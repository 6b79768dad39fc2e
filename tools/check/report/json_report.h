// The checker's report for programs: the same results as the text report, as one JSON object.
#pragma once

#include <nlohmann/json.hpp>

#include "check/window/form_run.h"

namespace check {

// The version of the JSON's fields, every output's first member ("schema"): one more whenever
// a field is added, removed or changes its meaning, so that a program reading it can tell.
// 2: the verdicts right, mended, failed; status; words. 3: a run of calls' timing.
inline constexpr int kJsonSchema = 3;

// {"source": {"file", "format", "bitCount", "compression", "colourTable", "masks", "rowOrder",
//  "width", "height"}, "pane": {"width", "height"}, "operations": [{"handler", "target",
//  "does", "width", "height", "compared", "wrong", "verdict", "problem"?}], "sourceUnchanged",
//  "secondRoundUnchanged", "verdict"}. A verdict is "right" or "failed"; "file" is null for the
// stored picture, and a name's bytes that are not UTF-8 are written as \xHH (ValidUtf8).
nlohmann::ordered_json JsonReport(const RunResult& result);

}  // namespace check
