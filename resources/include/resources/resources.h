// The program's resources, compiled in: the stored layout of each form (by its class name in
// capitals, e.g. "TFORM1"), the main icon ("MAINICON") and the program's identity
// ("VERSIONINFO", see vcl/version_info.h).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace resources {

// The bytes of the named resource; an empty span when there is none.
std::span<const std::uint8_t> Find(std::string_view name) noexcept;

}  // namespace resources
