// Filling part of a bitmap with one colour, in the bitmap's own format: what FillRect draws,
// through the fill row kernels (kernels/fill_kernels.h), or a pixel at a time when the copy's
// fast paths are off (CopyPaths), as the reference they are tested against.
#pragma once

#include <cstdint>

#include "gdi/dib.h"

namespace gdi {

// Fills the part of `rect` (right column and bottom row excluded) that lies inside `dib` with
// `colour`, B | G << 8 | R << 16, turned into the bitmap's format as a copy turns it. Every
// other pixel and the row padding stay as they are.
void FillDib(Dib& dib, const RECT& rect, std::uint32_t colour);

}  // namespace gdi
