// The shader idiom of gl and vulkan as a recipe: tried for the copies that no natural idiom and
// no solved rectangles get right, since its shader computes the platform's mapping itself and so
// is right by construction; a wrong row of it is the driver's fault. Its call is printed with
// the shader's source, for a porter to paste.
#pragma once

#include <string>
#include <string_view>

namespace check {

// Whether `engine` (a name, or NAME@DEVICE) has the shader idiom.
bool HasShaderIdiom(std::string_view engine);

// The engine's call for the shader idiom followed by the sources it names, one line after
// another: the vertex and fragment shaders for gl, the compute shader for vulkan.
std::string ShaderCall(std::string_view engine, const std::string& call);

// What a shader row that is not right says: the driver drew the platform's mapping wrongly.
std::string DriverFault(std::string_view engine, long long wrong, long long compared);

}  // namespace check
