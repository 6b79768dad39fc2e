// The closing matrix of a picture's run through the engines, for the terminal: a row for the
// window and for each engine, a column for each copy (its natural idiom's class and shift, and
// the copy's verdict when it is not right), and the row's verdict; within 100 columns, the
// stretched copies in a block of their own.
#pragma once

#include <ostream>

#include "check/run/picture_run.h"

namespace check {

// Nothing for a picture without engines or results.
void PrintVerdictMatrix(std::ostream& out, const PictureRun& run);

}  // namespace check
