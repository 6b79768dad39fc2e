/*
 * Decides by an engine's name whether the shader idiom applies, and builds the texts for its rows:
 * the call with its shader sources, and the fault message.
 */
#include "check/engines/shader_recipe.h"

#include "engines/shaders/shader_text.h"

namespace check {

namespace {

// Without an '@', find gives npos and substr keeps the whole name.
std::string_view apiOf(std::string_view engine) {
  return engine.substr(0, engine.find('@'));
}

}  // namespace

bool HasShaderIdiom(std::string_view engine) {
  return apiOf(engine) == "gl" || apiOf(engine) == "vulkan";
}

std::string ShaderCall(std::string_view engine, const std::string& call) {
  const auto source = [](const char* name) {
    return "\n// " + std::string(name) + "\n" + engines::ShaderText(name);
  };
  if (apiOf(engine) == "gl")
    return call + source("platform_map.vert") + source("platform_map.frag");
  // Reached for every name but gl, so callers ask HasShaderIdiom first.
  return call + source("platform_map.comp");
}

std::string DriverFault(std::string_view engine, long long wrong, long long compared) {
  return "driver fault: the shader computes the platform's mapping itself, yet " +
         std::string(engine) + " drew " + std::to_string(wrong) + " of " +
         std::to_string(compared) + " pixels otherwise";
}

}  // namespace check
