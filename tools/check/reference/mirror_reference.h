// The expected result of the four copies, pixel by pixel, written as simply as possible and
// independently of the copy routine: it is what the copies are checked against.
#pragma once

#include "check/base/mirror.h"
#include "check/picture/source_colour.h"
#include "gdi/dib.h"

namespace check {

struct SourcePixel {
  int column;
  int row;
};

// For a copy of the w x h rectangle onto itself: which source pixel target pixel (x, y)
// receives. A mirrored axis starts at the rectangle's far edge, which the copy includes, so
// target x takes source w - x (and y takes h - y).
SourcePixel SourceOf(Mirror mirror, int x, int y, int w, int h) noexcept;

// The bytes target pixel (x, y) must hold, in the target's depth (24: B, G, R; 32: B, G, R and
// the fourth byte): the colour of the source pixel it receives (see ColourAt) where that lies
// inside the source bitmap, else white, which the target bitmap was made with.
Bgrx ExpectedPixel(const gdi::Dib& source, int targetBitCount, Mirror mirror, int x, int y, int w,
                   int h) noexcept;

}  // namespace check
