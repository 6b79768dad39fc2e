// A picture of where a target differs from what was expected: the one renderer of every
// difference picture the checker saves, for the panes and the stretched targets alike.
#pragma once

#include <functional>

#include "check/picture/difference_colours.h"
#include "check/picture/rgb_rows.h"
#include "check/window/pane_check.h"

namespace check {

// What target pixel (x, y) must hold.
using Expectation = std::function<Bgrx(int x, int y)>;

// The expected picture itself, width x height, a row at a time as the rows are asked for.
RgbRows ExpectedPicture(int width, int height, Expectation expected);

// The expected picture, faded, with every pixel of `target` (24 or 32 bpp) that differs from it
// in magenta, a row at a time as the rows are asked for. `target` and whatever `expected`
// reads must outlive the rows.
RgbRows DiffPicture(const gdi::Dib& target, Expectation expected);

// The same for a pane after `operation`'s copy of the source pane's rectangle `rect` from
// `source`.
RgbRows DiffPicture(const gdi::Dib& source, const Operation& operation, const gdi::Dib& target,
                    const TRect& rect);

}  // namespace check
