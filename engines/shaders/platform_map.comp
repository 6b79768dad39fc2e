#version 450
#extension GL_GOOGLE_include_directive : require
// StretchBlt's pixel mapping, an invocation a destination pixel, dispatched over the
// pane in 8 x 8 groups. D = (XD, YD, WD, HD), S = (XS, YS, WS, HS): the call's
// integers. The pane is a buffer of packed B, G, R, X words, row by row, filled white
// first: pixels left out keep it.
layout(local_size_x = 8, local_size_y = 8) in;
layout(binding = 0) uniform sampler2D picture;
layout(binding = 1) buffer Pane { uint pixels[]; };
layout(push_constant) uniform Call { ivec4 D, S; ivec2 pane; };
#include "platform_map.glsl"
void main() {
  mirrored = (D.z < 0) != (S.z < 0) || (D.w < 0) != (S.w < 0);
  ivec2 p = ivec2(gl_GlobalInvocationID.xy), size = textureSize(picture, 0);
  if (p.x >= pane.x || p.y >= pane.y) return;
  int x = sourceAt(p.x, D.x, D.z, S.x, S.z);
  int y = sourceAt(p.y, D.y, D.w, S.y, S.w);
  if (x < 0 || y < 0 || x >= size.x || y >= size.y) return;
  vec4 colour = texelFetch(picture, ivec2(x, y), 0);
  pixels[p.y * pane.x + p.x] = packUnorm4x8(colour.bgra);
}
