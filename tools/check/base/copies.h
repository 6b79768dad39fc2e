// The copies the checker makes, in the order every report lists them: the window's four
// buttons, then the same four sign cases stretched (--stretch). The window's checks, the
// stretched checks and the engines all read this one table.
#pragma once

#include <span>

#include "check/base/mirror.h"

namespace check {

struct CopyCase {
  const char* handler;  // Button1Click .. Button4Click, stretched .. stretched-xy
  const char* target;   // Image2 .. Image5, Stretch1 .. Stretch4
  Mirror mirror;
  bool stretched;  // onto --stretch's size, not the source pane's
};

// All eight, the buttons first.
std::span<const CopyCase> Copies() noexcept;
std::span<const CopyCase> ButtonCopies() noexcept;
std::span<const CopyCase> StretchedCopies() noexcept;

}  // namespace check
