#include "engines/gl/gl_display.h"

#include <EGL/eglext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engines/common/device_names.h"
#include "engines/engine_abi.h"
#include "engines/gl/driver_words.h"

namespace gl_engine {

namespace {

// A software driver that enumeration does not list, chosen by Mesa's environment variables:
// `variables` before the driver loads, and `retry` set when the display still does not
// initialise (zink passes over a Vulkan device of the CPU type, lavapipe, unless software
// rendering is asked for; a hardware device needs no retry).
struct Override {
  const char* name;
  const char* variables[2][2];
  const char* retry;
};

constexpr Override kOverrides[] = {
    {.name = "softpipe",
     .variables = {{"LIBGL_ALWAYS_SOFTWARE", "1"}, {"GALLIUM_DRIVER", "softpipe"}},
     .retry = nullptr},
    {.name = "zink",
     .variables = {{"MESA_LOADER_DRIVER_OVERRIDE", "zink"}, {nullptr, nullptr}},
     .retry = "LIBGL_ALWAYS_SOFTWARE"},
};

// The driver's last error through EGL_KHR_debug: it says why a display did not initialise
// ("DRI2: failed to create screen") where the error code alone does not.
std::string lastDriverMessage;

// The words of a driver's error, not the bare name of the call that some errors carry.
void EGLAPIENTRY remember(EGLenum, const char* command, EGLint, EGLLabelKHR, EGLLabelKHR,
                          const char* message) {
  if (message == nullptr || *message == '\0') return;
  if (command != nullptr && std::strcmp(command, message) == 0) return;
  lastDriverMessage = message;
}

bool hasExtension(const char* list, const char* name) {
  if (list == nullptr) return false;
  const std::size_t length = std::strlen(name);
  for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name)) {
    if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
  }
  return false;
}

bool clientHas(const char* name) {
  return hasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), name);
}

void listenToDriver() {
  if (!clientHas("EGL_KHR_debug")) return;
  const auto control = reinterpret_cast<PFNEGLDEBUGMESSAGECONTROLKHRPROC>(
      eglGetProcAddress("eglDebugMessageControlKHR"));
  if (control != nullptr) control(remember, nullptr);  // errors and critical ones
}

const Override* overrideNamed(const char* device) {
  if (device == nullptr) return nullptr;
  for (const Override& o : kOverrides) {
    if (std::strcmp(o.name, device) == 0) return &o;
  }
  return nullptr;
}

// Mesa's surfaceless platform where there is one, else the default display.
EGLDisplay defaultDisplay() {
  if (clientHas("EGL_MESA_platform_surfaceless")) {
    const auto get = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (get != nullptr) return get(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  }
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

// A display for each EGL device, or the default one where enumeration gives none.
std::vector<EGLDisplay> deviceDisplays() {
  const auto query =
      reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
  const auto get = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  EGLint count = 0;
  std::vector<EGLDisplay> displays;
  if (clientHas("EGL_EXT_device_enumeration") && clientHas("EGL_EXT_platform_device") &&
      query != nullptr && get != nullptr && query(0, nullptr, &count) && count > 0) {
    std::vector<EGLDeviceEXT> devices(static_cast<std::size_t>(count));
    if (!query(count, devices.data(), &count)) count = 0;
    for (EGLint i = 0; i < count; ++i) {
      const EGLDisplay display = get(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
      if (display != EGL_NO_DISPLAY) displays.push_back(display);
    }
  }
  if (displays.empty()) displays.push_back(defaultDisplay());
  return displays;
}

void teardown(State& s) {
  if (s.display == EGL_NO_DISPLAY) return;
  eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (s.surface != EGL_NO_SURFACE) eglDestroySurface(s.display, s.surface);
  if (s.context != EGL_NO_CONTEXT) eglDestroyContext(s.display, s.context);
  eglTerminate(s.display);
  s = State{};
}

// `what` with EGL's error, its debug message and the driver's own last words where there are.
State* failOpen(State& s, char* reason, const char* what, const std::string& driver = {}) {
  const EGLint error = eglGetError();
  std::string text = what;
  char code[32];
  std::snprintf(code, sizeof code, " (EGL error 0x%04X", error);
  text += code;
  if (!lastDriverMessage.empty()) text += ": " + lastDriverMessage;
  text += ")";
  if (!driver.empty()) text += "; the driver says: " + driver;
  std::snprintf(reason, STRETCHBLT_TEXT_BYTES, "%s", text.c_str());
  teardown(s);
  return nullptr;
}

// An OpenGL ES 3 context current on the initialised display, with no window (a 1 x 1 pbuffer
// where the display has no surfaceless contexts).
State* contextOn(std::unique_ptr<State> s, char* version, char* reason) {
  const bool surfaceless =
      hasExtension(eglQueryString(s->display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE,
                                     surfaceless ? 0 : EGL_PBUFFER_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  if (!eglBindAPI(EGL_OPENGL_ES_API) ||
      !eglChooseConfig(s->display, configAttributes, &config, 1, &configs) || configs == 0) {
    return failOpen(*s, reason, "no EGL configuration for OpenGL ES 3");
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
  s->context = eglCreateContext(s->display, config, EGL_NO_CONTEXT, contextAttributes);
  if (s->context == EGL_NO_CONTEXT) return failOpen(*s, reason, "no OpenGL ES 3 context");
  if (!surfaceless) {
    const EGLint pbuffer[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    s->surface = eglCreatePbufferSurface(s->display, config, pbuffer);
  }
  if (!eglMakeCurrent(s->display, s->surface, s->surface, s->context)) {
    return failOpen(*s, reason, "the OpenGL ES context cannot be made current");
  }
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &s->maxSize);
  std::snprintf(version, STRETCHBLT_TEXT_BYTES, "%s; %s",
                reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return s.release();
}

State* openDisplay(EGLDisplay display, const char* retry, char* version, char* reason) {
  auto s = std::make_unique<State>();
  s->display = display;
  DriverWords words;
  lastDriverMessage.clear();
  bool initialised = display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr);
  if (!initialised && display != EGL_NO_DISPLAY && retry != nullptr) {
    setenv(retry, "1", 1);
    initialised = eglInitialize(display, nullptr, nullptr);
  }
  if (!initialised) {
    s->display = EGL_NO_DISPLAY;
    return failOpen(*s, reason, "no EGL display", words.Last());
  }
  return contextOn(std::move(s), version, reason);
}

std::string rendererName() {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return engines::ShortDeviceName(renderer != nullptr ? renderer : "");
}

// An override's display, refused when the driver that answers is another (a Mesa built
// without it falls back to the default one, which must not pass under this name).
State* openOverride(const Override& o, char* version, char* reason) {
  for (const auto& variable : o.variables) {
    if (variable[0] != nullptr) setenv(variable[0], variable[1], 1);
  }
  listenToDriver();
  State* s = openDisplay(defaultDisplay(), o.retry, version, reason);
  if (s == nullptr || rendererName().starts_with(o.name)) return s;
  std::snprintf(reason, STRETCHBLT_TEXT_BYTES, "asked for %s, the driver gave %.300s", o.name,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  CloseGl(s);
  return nullptr;
}

// Each enumerated device opened in turn and named by its renderer ("device" when it does not
// open), its name added to `names`; the one named `wanted` is kept open and returned (null with
// its reason when it did not open), the others closed.
State* walkDevices(const char* wanted, std::vector<std::string>& names, char* version,
                   char* reason) {
  listenToDriver();
  for (const EGLDisplay display : deviceDisplays()) {
    State* s = openDisplay(display, nullptr, version, reason);
    const std::string name =
        engines::UniqueDeviceName(names, s != nullptr ? rendererName() : "device");
    names.push_back(name);
    if (wanted != nullptr && name == wanted) return s;
    if (s != nullptr) CloseGl(s);
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> DeviceNames() {
  std::vector<std::string> names;
  char version[STRETCHBLT_TEXT_BYTES];
  char reason[STRETCHBLT_TEXT_BYTES];
  walkDevices(nullptr, names, version, reason);
  if (clientHas("EGL_MESA_platform_surfaceless")) {  // Mesa's: its overrides apply
    for (const Override& o : kOverrides) {
      if (engines::UniqueDeviceName(names, o.name) == o.name) names.emplace_back(o.name);
    }
  }
  return names;
}

State* OpenGl(const char* device, char* version, char* reason) {
  if (const Override* o = overrideNamed(device)) return openOverride(*o, version, reason);
  if (device == nullptr) {
    listenToDriver();
    return openDisplay(defaultDisplay(), nullptr, version, reason);
  }
  std::vector<std::string> names;
  State* s = walkDevices(device, names, version, reason);
  if (s == nullptr && std::find(names.begin(), names.end(), device) == names.end()) {
    std::snprintf(reason, STRETCHBLT_TEXT_BYTES, "no GL device %.64s here", device);
  }
  return s;
}

void CloseGl(State* state) {
  const std::unique_ptr<State> s(state);
  teardown(*s);
  eglReleaseThread();
}

}  // namespace gl_engine
