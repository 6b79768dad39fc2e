// Text for the terminal within a line's width: long calls wrapped at spaces (a word longer than
// a line is kept whole), every line but the first indented.
#pragma once

#include <string>
#include <string_view>

namespace check {

inline constexpr int kTerminalColumns = 100;

// `line` (from column 0, its own indentation included) as lines of at most `width` columns
// (counted in bytes: the calls are ASCII) but for a word longer than that, each ending in '\n',
// the later ones indented by `indent`.
std::string Wrapped(std::string_view line, int indent, int width = kTerminalColumns);

}  // namespace check
