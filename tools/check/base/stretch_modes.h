// The targets' stretch modes by the platform's names, for --mode and the reports.
#pragma once

#include <optional>
#include <string_view>

namespace check {

// The platform's mode names (BLACKONWHITE, WHITEONBLACK, COLORONCOLOR, HALFTONE, and the
// STRETCH_ANDSCANS family) in any letter case; nullopt for any other.
std::optional<int> StretchModeNamed(std::string_view name) noexcept;
const char* StretchModeName(int mode) noexcept;

}  // namespace check
