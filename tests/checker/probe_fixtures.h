// Made-up results on the coordinate probe, and the platform's own, for the probe's and the
// solvers' tests.
#pragma once

#include "check/probe/index_maps.h"
#include "engines/engine_abi.h"

namespace probe_test {

// A result whose pixel (i, j) is probe pixel (columns[i], rows[j]), white where either is
// kNoSource.
check::ColourPicture Result(const check::IndexMap& columns, const check::IndexMap& rows);

// The source rectangle (x, y, w, h: signed extents) onto the whole of a dw x dh pane, nearest
// pixel; every other field zero.
StretchbltCopy NearestCopy(int x, int y, int w, int h, int dw, int dh);

// `engine`'s copy of a w x h probe, read into maps.
check::ProbeMaps PlatformMaps(const StretchbltEngine& engine, int w, int h,
                              const StretchbltCopy& copy);

}  // namespace probe_test
