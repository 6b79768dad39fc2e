// The copies the checker makes, in the order every report lists them: the window's four
// buttons, then the same four sign cases stretched (--stretch). The window's checks, the
// stretched checks and the engines all read this one table.
#pragma once

#include <span>
#include <string>
#include <string_view>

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

// What a copy does, in words: "straight", "mirrored top to bottom", "mirrored left to right",
// "mirrored both ways"; stretched: "stretched straight", "stretched, mirrored top to bottom", ...
std::string CopyDoes(const CopyCase& copy);

// The copy of `handler` (a CopyCase's handler), or null for a handler that is none of them.
const CopyCase* CopyOf(std::string_view handler) noexcept;

// How every output names a copy: "Button2Click -> Image3, mirrored top to bottom"; a handler
// that is no copy's is named as it is.
std::string CopyTitle(std::string_view handler);

}  // namespace check
