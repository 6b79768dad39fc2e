// The platform's mapping on one axis, shared by the GL fragment shader and the Vulkan
// compute shader (each includes it where its #include line stands).
bool mirrored;
// A negative extent covers origin + extent .. origin - 1 without a mirror, and
// origin, origin - 1, .. origin + extent + 1 with one: (start, count, step).
ivec3 run(int origin, int extent) {
  if (extent > 0) return ivec3(origin, extent, 1);
  return mirrored ? ivec3(origin, -extent, -1) : ivec3(origin + extent, -extent, 1);
}
// The source coordinate of destination coordinate p, or -1: index i takes source
// position floor((2i + 1) m / 2n), the centre of i scaled onto the source run.
int sourceAt(int p, int xd, int wd, int xs, int ws) {
  ivec3 d = run(xd, wd), s = run(xs, ws);
  int i = (p - d.x) * d.z;
  if (i < 0 || i >= d.y || s.y == 0) return -1;
  return s.x + s.z * ((2 * i + 1) * s.y / (2 * d.y));
}
