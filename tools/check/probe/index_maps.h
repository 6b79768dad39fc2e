// A copy's result on the probe read back as two index maps, one per axis: nearest-pixel copies
// are separable, so destination column i takes one source column on every row it writes, and
// row j one source row. A result that is not (a blend, a colour the probe lacks, a column that
// takes two source columns, untouched pixels amid written ones) says so instead.
#pragma once

#include <vector>

#include "check/picture/colour_picture.h"

namespace check {

// Per destination index, the source index it takes, or kNoSource where it writes nothing.
inline constexpr int kNoSource = -1;
using IndexMap = std::vector<int>;

struct ProbeMaps {
  IndexMap columns;
  IndexMap rows;
  int foreign = 0;    // pixels whose colour the probe does not have
  int crossings = 0;  // pixels that disagree with their column's or row's map
  bool separable() const { return foreign == 0 && crossings == 0; }
};

// `result` read against a probeWidth x probeHeight probe.
ProbeMaps ReadMaps(const ColourPicture& result, int probeWidth, int probeHeight);

}  // namespace check
