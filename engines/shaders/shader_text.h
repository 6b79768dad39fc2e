// The shader idiom's sources (engines/shaders/: platform_map.vert and .frag for GL ES 3,
// platform_map.comp for Vulkan), compiled in from their files: the shared mapping of
// platform_map.glsl put in place of each one's #include line, as the GL engine compiles them and
// a porter pastes them.
#pragma once

#include <string>
#include <string_view>

namespace engines {

// The named source, whole; empty for a name there is none of.
std::string ShaderText(std::string_view name);

}  // namespace engines
