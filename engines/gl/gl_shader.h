// The GL engine's shader idiom: a quad over the pane whose fragment shader (engines/shaders/
// platform_map.frag) computes the platform's mapping of each pixel from the call's eight
// integers and reads the picture with texelFetch; the destination framebuffer bound and
// cleared, the picture's texture bound, as the blit has them.
#pragma once

#include "engines/engine_abi.h"
#include "engines/gl/gl_display.h"

namespace gl_engine {

// Draws the copy with the program (linked into state.program on first use), finished; 0 with
// the message (the compiler's log where it fails) otherwise.
int DrawShader(State& state, const StretchbltCopy& copy, char* message);

// The draw as a porter writes it, with the sources to paste after it (the checker adds them).
void DescribeShader(const StretchbltCopy& copy, char* call);

}  // namespace gl_engine
