// The GL engine's devices: every EGL device the machine offers (EGL_EXT_device_enumeration and
// EGL_EXT_platform_device; the default display where there are none), named from the renderer
// it reports, and Mesa's software drivers that enumeration does not list, chosen by Mesa's own
// overrides in this process's environment before the driver loads (each device runs in a child
// process of its own, so the override reaches no other). Opening one makes an OpenGL ES 3
// context current on it with no window.
#pragma once

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <string>
#include <vector>

namespace gl_engine {

struct State {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
  GLint maxSize = 0;
  // The objects of the copy being made, kept between its steps.
  GLuint texture = 0;
  GLuint target = 0;
  GLuint framebuffers[2] = {0, 0};
  // The shader idiom's program, linked on its first copy and kept till the engine closes.
  GLuint program = 0;
};

// The devices' short names, in the order EGL gives them, then the software overrides.
std::vector<std::string> DeviceNames();

// `device` (one of DeviceNames(); null: the default display) with its context current, its GL
// version and renderer in `version`; null with why not (the driver's own words where EGL's
// debug messages give them) in `reason`. Each a STRETCHBLT_TEXT_BYTES buffer.
State* OpenGl(const char* device, char* version, char* reason);
// Makes no context current and ends the display.
void CloseGl(State* state);

}  // namespace gl_engine
