#version 300 es
// A quad over the whole viewport, drawn as GL_TRIANGLE_STRIP of 4 vertices, no attributes.
void main() {
  gl_Position = vec4(float(gl_VertexID & 1) * 2.0 - 1.0, float(gl_VertexID >> 1) * 2.0 - 1.0, 0, 1);
}
