// The `gdi` engine: the copies through our own raster core's StretchBlt, in the checker's
// process. It is the platform's rule itself, and the other engines are timed against it.
#pragma once

#include <string>

#include "check/picture/colour_picture.h"
#include "engines/engine_abi.h"

namespace check {

// `source` (a 24 bpp bitmap, in a memory DC) copied onto a new white target in the display's
// format with stretch mode `mode`.
gdi::Dib GdiCopy(HDC source, const StretchbltCopy& copy, int mode);
// The same onto the bitmap selected into `target` (copy.destWidth x copy.destHeight), made
// white first: what a timed copy repeats.
void GdiCopyOnto(HDC target, HDC source, const StretchbltCopy& copy, int mode);
std::string GdiCall(const StretchbltCopy& copy, int mode);

}  // namespace check
