#version 300 es
// A quad over the viewport: GL_TRIANGLE_STRIP, 4 vertices, no attributes.
void main() {
  vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
