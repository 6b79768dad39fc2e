// The Vulkan engine's shader idiom: a compute dispatch over the pane whose shader (engines/
// shaders/platform_map.comp, compiled to SPIR-V at build time) computes the platform's mapping
// of each pixel from the call's eight integers and reads the picture with texelFetch, writing
// packed B, G, R, X words into a host-visible buffer that starts white. Its pipeline is made on
// the first copy and kept till the engine closes.
#pragma once

#include <cstdint>

#include "engines/engine_abi.h"
#include "engines/vulkan/vulkan_copy.h"

namespace vulkan_engine {

// The picture into a sampled image, the pane's buffer white, the descriptor set written.
int PrepareShader(Copy& k, const StretchbltPicture& picture, const StretchbltCopy& c,
                  char* message);
// The dispatch, waited for.
int DrawShader(Copy& k, const StretchbltCopy& c, char* message);
// The pane's buffer into `out`, as it is.
void ReadShader(const Copy& k, const StretchbltCopy& c, std::uint8_t* out);
// The dispatch as a porter writes it; the checker adds the shader's source after it.
void DescribeShader(const StretchbltCopy& c, char* call);
// The pipeline and its layouts, where the device has them.
void ClosePipeline(const State& s);

}  // namespace vulkan_engine
