// The four sign cases of the window's copies, stretched onto a target of another size (the
// checker's --stretch), through the platform's StretchBlt, and compared with the stretch
// reference.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "check/cli/options.h"
#include "check/picture/rgb_rows.h"
#include "check/reference/stretch_reference.h"
#include "check/window/pane_check.h"

namespace check {

// The targets' stretch mode that --mode names, or BLACKONWHITE, the default.
int StretchModeOf(const Options& options);

// What --stretch asked for, as the reports write it: "W x H in MODE".
std::string StretchedOnto(const Options& options);

// One stretched copy as it is checked: its row of the report, its target and its reference,
// which live only while the copy is handed out.
struct StretchedCopy {
  PaneResult result;
  const gdi::Dib& target;
  const StretchReference& reference;
  // The difference picture, rows made as they are asked for; valid while the copy is.
  RgbRows Diff() const;
};

// Copies the w x h rectangle of `sourceDc`'s bitmap (`source`) straight, mirrored top to bottom,
// left to right and both, each onto a new white target of `size` in the display's format with
// stretch mode `mode`, compares each with the reference and hands it to `each` (to save it, say)
// before the next is made: one target is held at a time. Returns the four rows. Throws
// OutOfMemory when the platform cannot make a target.
std::vector<PaneResult> RunStretchChecks(
    HDC sourceDc, const gdi::Dib& source, int w, int h, PaneSize size, int mode,
    const std::function<void(const StretchedCopy&)>& each = {});

}  // namespace check
