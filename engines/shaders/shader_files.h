// The shader sources' files as bytes, compiled in by cmake/embed.cmake (engines/CMakeLists.txt);
// shader_text.h gives them as a porter reads them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace engines::shader_files {

// The bytes of the named file ("platform_map.frag", ...); empty when there is none.
std::span<const std::uint8_t> Find(std::string_view name) noexcept;

}  // namespace engines::shader_files
