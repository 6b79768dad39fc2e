// The four sign cases of the window's copies, stretched onto a target of another size (the
// checker's --stretch), through the platform's StretchBlt, and compared with the stretch
// reference.
#pragma once

#include <vector>

#include "options.h"
#include "pane_check.h"

namespace check {

struct StretchedCopy {
  PaneResult result;
  gdi::Dib target;
  gdi::Dib diff;  // wrong pixels magenta over a faded expectation; made for every copy
};

// Copies the w x h rectangle of `sourceDc`'s bitmap (`source`) straight, mirrored top to bottom,
// left to right and both, each onto a new white target of `size` in the display's format with
// stretch mode `mode`, and compares each with the reference.
std::vector<StretchedCopy> RunStretchChecks(HDC sourceDc, const gdi::Dib& source, int w, int h,
                                            PaneSize size, int mode);

}  // namespace check
