// The Vulkan compute shader as SPIR-V, made from platform_map.comp by glslangValidator at build
// time and compiled in by cmake/embed.cmake (engines/CMakeLists.txt), where the build has it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace engines::spirv_files {

// The bytes of "platform_map.spv"; empty when there is none.
std::span<const std::uint8_t> Find(std::string_view name) noexcept;

}  // namespace engines::spirv_files
