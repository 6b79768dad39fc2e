/*
 * Turns each probe pixel's position into its colour, and a result's colour back into a position or
 * a reason there is none. Both directions rest on the same 12-bit split, so a change to one must
 * be made to the other.
 */
#include "check/probe/probe_picture.h"

#include <string>

#include "check/base/errors.h"

namespace check {

std::vector<std::uint8_t> ProbeBgr(int width, int height) {
  if (width < 1 || height < 1 || width > kProbeLimit || height > kProbeLimit) {
    throw InputError("the coordinate probe is 1 to " + std::to_string(kProbeLimit) +
                     " pixels a side, not " + std::to_string(width) + " x " +
                     std::to_string(height));
  }
  std::vector<std::uint8_t> bgr(static_cast<std::size_t>(width) * height * 3);
  std::size_t k = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The lowest byte goes first, as blue: pixel (258, 3) has colour 0x003102 and is stored as
      // 02, 31, 00.
      const std::uint32_t colour = ProbeColour(x, y);
      bgr[k++] = static_cast<std::uint8_t>(colour);
      bgr[k++] = static_cast<std::uint8_t>(colour >> 8);
      bgr[k++] = static_cast<std::uint8_t>(colour >> 16);
    }
  }
  return bgr;
}

ProbePixel ReadProbe(std::uint32_t colour, int width, int height) noexcept {
  colour &= 0xFFFFFF;
  // Must precede the range check, which would call white Foreign, since 4095 is never below a
  // valid width.
  if (colour == kWhite) return {.kind = ProbePixel::Kind::Untouched};
  const int x = static_cast<int>(colour & 0xFFF);
  const int y = static_cast<int>(colour >> 12);
  if (x >= width || y >= height) return {.kind = ProbePixel::Kind::Foreign};
  return {.kind = ProbePixel::Kind::Source, .x = x, .y = y};
}

}  // namespace check
