// The checker's report for a person: the source and pane, then a table, one line per copy.
#pragma once

#include <ostream>

#include "check/window/form_run.h"

namespace check {

void PrintTextReport(std::ostream& out, const RunResult& result);

}  // namespace check
