// The `gdi` engine: the copies through our own raster core's StretchBlt, in the checker's
// process, as an engine table like the modules'. It is the platform's rule itself: it follows
// the copy's stretch mode, and the other engines are timed against it.
#pragma once

#include "engines/engine_abi.h"

namespace check {

const StretchbltEngine& GdiEngine();

}  // namespace check
