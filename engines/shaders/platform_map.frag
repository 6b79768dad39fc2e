#version 300 es
// StretchBlt's pixel mapping, a fragment a destination pixel, over a quad covering
// the pane (the viewport). D = (XD, YD, WD, HD), S = (XS, YS, WS, HS): the call's
// integers. Rows count from the texture's and the framebuffer's first row. The
// texture's min filter GL_NEAREST: texelFetch reads (0, 0, 0, 1) from an incomplete
// one. Pixels left out keep what the pane had.
precision highp float;
precision highp int;
uniform highp sampler2D picture;
uniform ivec4 D, S;
out vec4 colour;
#include "platform_map.glsl"
void main() {
  mirrored = (D.z < 0) != (S.z < 0) || (D.w < 0) != (S.w < 0);
  ivec2 p = ivec2(gl_FragCoord.xy), size = textureSize(picture, 0);
  int x = sourceAt(p.x, D.x, D.z, S.x, S.z);
  int y = sourceAt(p.y, D.y, D.w, S.y, S.w);
  if (x < 0 || y < 0 || x >= size.x || y >= size.y) discard;
  colour = texelFetch(picture, ivec2(x, y), 0);
}
