// The targets' stretch modes by the platform's names, for --mode and the reports.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace check {

// The platform's mode names (BLACKONWHITE, WHITEONBLACK, COLORONCOLOR, HALFTONE, and the
// STRETCH_ANDSCANS family) in any letter case; nullopt for any other.
std::optional<int> StretchModeNamed(std::string_view name) noexcept;
const char* StretchModeName(int mode) noexcept;

// The names `text` may stand for, in any letter case: the one it spells whole, else every name
// it begins ("h": HALFTONE; "stretch_": the four STRETCH_ names), in the platform's order;
// none for empty text.
std::vector<std::string_view> StretchModesBeginning(std::string_view text);

}  // namespace check
