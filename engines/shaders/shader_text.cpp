#include "engines/shaders/shader_text.h"

#include <cstdint>
#include <span>

#include "engines/shaders/shader_files.h"

namespace engines {

namespace {

std::string fileText(std::string_view name) {
  const std::span<const std::uint8_t> bytes = shader_files::Find(name);
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// `line` out of `text`, with its newline; `with` in its place.
std::string replaced(std::string text, std::string_view line, const std::string& with) {
  const std::size_t at = text.find(line);
  if (at == std::string::npos) return text;
  return text.replace(at, line.size() + 1, with);
}

}  // namespace

std::string ShaderText(std::string_view name) {
  std::string text = fileText(name);
  if (text.empty()) return text;
  // glslangValidator's include, which a driver compiling GLSL at run time does not take.
  text = replaced(std::move(text), "#extension GL_GOOGLE_include_directive : require", "");
  return replaced(std::move(text), "#include \"platform_map.glsl\"", fileText("platform_map.glsl"));
}

}  // namespace engines
