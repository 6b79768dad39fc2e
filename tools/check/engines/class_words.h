// An engine's copy in the words every output uses: its class as the tables write it, and a
// shift as a person reads it.
#pragma once

#include <string>

#include "check/engines/engine_classify.h"

namespace check {

// "right", "shifted -1,0", "wrong-mirror (= Button1Click)", ...
std::string ClassText(const Classification& c);

// Which way the engine's picture lies from the platform's: "1 px too high, 1 px too far left";
// empty for no shift.
std::string ShiftWords(int dx, int dy);

// What the engine put in the strip a shift uncovers: "white", "the edge pixels repeated", "the
// platform's pixels", "other pixels"; empty when not shifted.
std::string StripWords(StripFill strip);

// The class with its words, for a line a person reads: "shifted 0,-1 (1 px too high; the
// uncovered strip white)", "wrong (no shift can be told: ...)".
std::string ClassSentence(const Classification& c);

}  // namespace check
