/*
 * Runs a copy as a shader draw instead of a blit. The first draw compiles the two stages, links
 * them and leaves the program in the state, where later copies find it until the engine closes.
 * Each draw then hands over the call's integers as uniforms and relies on the prepare step having
 * already made the texture and bound the cleared draw framebuffer. Failures come back as 0 with
 * the message filled.
 */
#include "engines/gl/gl_shader.h"

#include <cstdio>
#include <string>

#include "engines/shaders/shader_text.h"

namespace gl_engine {

namespace {

// The shader of `type` from the named source; 0 with the compiler's log in `message`.
GLuint compiled(GLenum type, const char* name, char* message) {
  const std::string text = engines::ShaderText(name);
  const char* source = text.c_str();
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  // Half the message's size, 256 of 512 bytes, so that a long log still leaves room for the words
  // before it.
  char log[STRETCHBLT_TEXT_BYTES / 2] = "";
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  std::snprintf(message, STRETCHBLT_TEXT_BYTES, "%s does not compile: %s", name, log);
  glDeleteShader(shader);
  return 0;
}

GLuint linked(char* message) {
  const GLuint vertex = compiled(GL_VERTEX_SHADER, "platform_map.vert", message);
  const GLuint fragment =
      vertex != 0 ? compiled(GL_FRAGMENT_SHADER, "platform_map.frag", message) : 0;
  // Covers a failure of either stage, whose message is already written; glDeleteShader ignores a
  // 0.
  if (fragment == 0) {
    glDeleteShader(vertex);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Attached shaders are only marked here, and go when the program does.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  char log[STRETCHBLT_TEXT_BYTES / 2] = "";
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  std::snprintf(message, STRETCHBLT_TEXT_BYTES, "the shader idiom does not link: %s", log);
  glDeleteProgram(program);
  return 0;
}

}  // namespace

int DrawShader(State& s, const StretchbltCopy& c, char* message) {
  // A failed link leaves 0 here, so the next copy tries again.
  if (s.program == 0) s.program = linked(message);
  if (s.program == 0) return 0;
  glUseProgram(s.program);
  glUniform1i(glGetUniformLocation(s.program, "picture"), 0);
  // Extents go in with their signs, so a mirror from destX 10 with extent -10 arrives as exactly
  // that.
  glUniform4i(glGetUniformLocation(s.program, "D"), c.destX, c.destY, c.destExtentX, c.destExtentY);
  glUniform4i(glGetUniformLocation(s.program, "S"), c.x, c.y, c.width, c.height);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.texture);
  glViewport(0, 0, c.destWidth, c.destHeight);
  // No vertex array is set up: four vertices make two triangles, and the vertex shader has only
  // their indices, 0 to 3, to place them by.
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glUseProgram(0);
  glFinish();
  const GLenum error = glGetError();
  if (error == GL_NO_ERROR) return 1;
  std::snprintf(message, STRETCHBLT_TEXT_BYTES, "the shader's draw failed (GL error 0x%04X)",
                error);
  return 0;
}

void DescribeShader(const StretchbltCopy& c, char* call) {
  std::snprintf(call, STRETCHBLT_TEXT_BYTES,
                "glUseProgram(program); glUniform4i(D, %d, %d, %d, %d); glUniform4i(S, %d, %d, "
                "%d, %d); glViewport(0, 0, %d, %d); glDrawArrays(GL_TRIANGLE_STRIP, 0, 4); "
                "program: platform_map.vert and platform_map.frag",
                c.destX, c.destY, c.destExtentX, c.destExtentY, c.x, c.y, c.width, c.height,
                c.destWidth, c.destHeight);
}

}  // namespace gl_engine
