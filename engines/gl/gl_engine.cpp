// OpenGL ES 3 through EGL without a window, on each device of gl_display.h: glBlitFramebuffer with
// the source coordinates reversed for a mirror (or the destination's, as the call gives them),
// GL_NEAREST; GL clips the destination rectangle to the framebuffer. The picture is uploaded as an
// RGB8 texture (red first: ES takes no BGR) that serves as the read framebuffer (a renderbuffer
// takes no pixels from memory); the destination is an RGBA8 renderbuffer cleared white, read back
// with glReadPixels. GL's rows run from the bottom, but source and destination rows are
// uploaded and read in the same order, so a row mirror stays a row mirror. The shader idiom
// (recipe kind STRETCHBLT_RECIPE_SHADER) draws a quad instead: gl_shader.h.
#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "engines/common/dest_rect.h"
#include "engines/common/device_names.h"
#include "engines/common/known_fields.h"
#include "engines/common/shader_call.h"
#include "engines/common/whole_pixels.h"
#include "engines/engine_abi.h"
#include "engines/gl/gl_display.h"
#include "engines/gl/gl_shader.h"

namespace {

const char* const kIdioms[] = {"glBlitFramebuffer with reversed source coordinates"};

bool isShader(const StretchbltCopy& c) {
  return c.recipeKind == STRETCHBLT_RECIPE_SHADER;
}

using gl_engine::State;

void release(State& s) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(2, s.framebuffers);
  glDeleteRenderbuffers(1, &s.target);
  glDeleteTextures(1, &s.texture);
  s.texture = 0;
  s.target = 0;
  s.framebuffers[0] = s.framebuffers[1] = 0;
}

int devices(char* names) {
  return engines::WriteDeviceNames(gl_engine::DeviceNames(), names);
}

void* open(const char* device, char* version, char* format, char* reason) {
  if (device != nullptr && *device == '\0') device = nullptr;  // the default, as null is
  std::snprintf(format, STRETCHBLT_TEXT_BYTES, "GL_RGB8 (red, green, blue: swapped on upload)");
  return gl_engine::OpenGl(device, version, reason);
}

GLuint sourceTexture(const StretchbltPicture* picture) {
  std::vector<uint8_t> rgb(static_cast<std::size_t>(picture->width) * picture->height * 3);
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = picture->bgr[i + 2];
    rgb[i + 1] = picture->bgr[i + 1];
    rgb[i + 2] = picture->bgr[i];
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Complete with one level, for the shader idiom's texelFetch; the blit samples none.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, picture->width, picture->height, 0, GL_RGB,
               GL_UNSIGNED_BYTE, rgb.data());
  return texture;
}

// Reads whichever framebuffer is bound for reading, then swaps red and blue in place to give blue,
// green, red, alpha. RGBA bytes are a combination OpenGL ES guarantees for such a target.
void readBack(const StretchbltCopy& c, uint8_t* out) {
  glReadPixels(0, 0, c.destWidth, c.destHeight, GL_RGBA, GL_UNSIGNED_BYTE, out);
  for (std::size_t i = 0; i < static_cast<std::size_t>(c.destWidth) * c.destHeight * 4; i += 4) {
    const uint8_t red = out[i];
    out[i] = out[i + 2];
    out[i + 2] = red;
  }
}

int failed(char* message, const char* what, GLenum error) {
  std::snprintf(message, STRETCHBLT_TEXT_BYTES, "%s (GL error 0x%04X)", what, error);
  return 0;
}

// The blit's eight coordinates: each rectangle's two corners, as the call gives them.
struct Corners {
  long long v[8];
  bool fit() const {
    return std::all_of(std::begin(v), std::end(v), [](long long x) { return engines::FitsInt(x); });
  }
};

Corners cornersOf(const StretchbltCopy& c) {
  return {{c.x, c.y, static_cast<long long>(c.x) + c.width, static_cast<long long>(c.y) + c.height,
           c.destX, c.destY, static_cast<long long>(c.destX) + c.destExtentX,
           static_cast<long long>(c.destY) + c.destExtentY}};
}

// True, with the message written, for a blit that the call cannot be.
bool refusesBlit(const StretchbltCopy& c, char* message) {
  if (engines::RefusesRecipeBut(c, STRETCHBLT_RECIPE_RECTANGLES, 8, message) ||
      engines::RefusesBias(c, message)) {
    return true;
  }
  if (cornersOf(c).fit()) return false;
  std::snprintf(message, STRETCHBLT_TEXT_BYTES, "a corner past GLint");
  return true;
}

// The picture a texture, the destination a renderbuffer cleared white; finished, so that
// none of it is left for the draw.
int prepareStep(void* state, const StretchbltPicture* picture, const StretchbltCopy* c, uint8_t*,
                char* message) {
  if (isShader(*c) ? engines::RefusesShaderCall(*c, message) : refusesBlit(*c, message)) return 0;
  State& s = *static_cast<State*>(state);
  if (std::max({picture->width, picture->height, c->destWidth, c->destHeight}) > s.maxSize) {
    std::snprintf(message, STRETCHBLT_TEXT_BYTES, "larger than GL_MAX_TEXTURE_SIZE %d", s.maxSize);
    return 0;
  }
  release(s);
  s.texture = sourceTexture(picture);
  glGenRenderbuffers(1, &s.target);
  glBindRenderbuffer(GL_RENDERBUFFER, s.target);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, c->destWidth, c->destHeight);
  glGenFramebuffers(2, s.framebuffers);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.framebuffers[0]);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.texture, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.framebuffers[1]);
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.target);
  if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE ||
      glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    return failed(message, "a framebuffer is not complete", glGetError());
  }
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  const GLenum error = glGetError();
  return error == GL_NO_ERROR ? 1 : failed(message, "the upload failed", error);
}

// The blit's rectangles, {srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1}: the natural
// ones, or a solved recipe's, which may be larger than the pixels they write (the blit leaves
// the destination pixels whose sample falls outside the picture alone, and the scissor keeps
// it to the destination rectangle's part within the pane).
std::array<GLint, 8> blitRectangles(const StretchbltCopy& c) {
  if (c.recipeKind == STRETCHBLT_RECIPE_RECTANGLES) {
    const auto v = [&](int k) { return static_cast<GLint>(c.recipe[k]); };
    return {v(0), v(4), v(1), v(5), v(2), v(6), v(3), v(7)};
  }
  const Corners k = cornersOf(c);  // fit: prepare refuses a call whose corners do not
  std::array<GLint, 8> r{};
  for (int i = 0; i < 8; ++i) r[static_cast<std::size_t>(i)] = static_cast<GLint>(k.v[i]);
  return r;
}

// Finished before it returns, so that its time is the blit's and not the read-back's.
int drawStep(void* state, const StretchbltPicture*, const StretchbltCopy* c, uint8_t*,
             char* message) {
  if (isShader(*c)) return gl_engine::DrawShader(*static_cast<State*>(state), *c, message);
  const std::array<GLint, 8> r = blitRectangles(*c);
  if (c->recipeKind != 0) {
    const engines::PaneWindow w = engines::RecipeWindow(*c);
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(w.x), static_cast<GLint>(w.y), static_cast<GLsizei>(w.width),
              static_cast<GLsizei>(w.height));
  }
  glBlitFramebuffer(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glDisable(GL_SCISSOR_TEST);
  glFinish();
  const GLenum error = glGetError();
  return error == GL_NO_ERROR ? 1 : failed(message, "glBlitFramebuffer failed", error);
}

int readStep(void* state, const StretchbltCopy* c, uint8_t* out, char* message) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<State*>(state)->framebuffers[1]);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  readBack(*c, out);
  const GLenum error = glGetError();
  return error == GL_NO_ERROR ? 1 : failed(message, "glReadPixels failed", error);
}

int copy(void* state, const StretchbltPicture* picture, const StretchbltCopy* c, uint8_t* out,
         char* message) {
  const int made = prepareStep(state, picture, c, out, message) == 1 &&
                   drawStep(state, picture, c, out, message) == 1 &&
                   readStep(state, c, out, message) == 1;
  release(*static_cast<State*>(state));
  return made ? 1 : 0;
}

void describe(void*, const StretchbltPicture*, const StretchbltCopy* c, char* call) {
  if (isShader(*c)) {
    gl_engine::DescribeShader(*c, call);
    return;
  }
  if (c->recipeKind == 0 && !cornersOf(*c).fit()) {
    std::snprintf(call, STRETCHBLT_TEXT_BYTES, "no call: a corner past GLint");
    return;
  }
  const std::array<GLint, 8> r = blitRectangles(*c);
  const engines::PaneWindow w = engines::RecipeWindow(*c);
  const std::string scissor =
      c->recipeKind == 0 ? ""
                         : "glEnable(GL_SCISSOR_TEST); glScissor(" + std::to_string(w.x) + ", " +
                               std::to_string(w.y) + ", " + std::to_string(w.width) + ", " +
                               std::to_string(w.height) + "); ";
  std::snprintf(call, STRETCHBLT_TEXT_BYTES,
                "%sglBlitFramebuffer(%d, %d, %d, %d, %d, %d, %d, %d, GL_COLOR_BUFFER_BIT, "
                "GL_NEAREST)",
                scissor.c_str(), r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
}

void close(void* state) {
  State* s = static_cast<State*>(state);
  release(*s);
  glDeleteProgram(s->program);
  gl_engine::CloseGl(s);
}

constexpr StretchbltEngine kEngine{
    .abi = STRETCHBLT_ENGINE_ABI,
    .name = "gl",
    .idiomCount = std::size(kIdioms),
    .idioms = kIdioms,
    .naturalCount = 1,
    .flags = STRETCHBLT_ENGINE_KEEPS_ALLOCATIONS,
    .open = open,
    .copy = copy,
    .describe = describe,
    .close = close,
    .prepare = prepareStep,
    .draw = drawStep,
    .read = readStep,
    .devices = devices,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const StretchbltEngine* stretchblt_engine_v1() {
  return &kEngine;
}
