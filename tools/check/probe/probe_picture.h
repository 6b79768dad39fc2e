// The coordinate probe: a picture whose colours name their own coordinates, so that a copy's
// result says, pixel by pixel, which source pixel each destination pixel took. Red's byte and
// the top half of green's hold y, the bottom half of green's and blue's byte hold x, 12 bits
// each. Code 4095 on an axis is kept out of the coordinates, so white (4095, 4095), the colour
// of an untouched pane, can never be read as a source pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "check/picture/colour_picture.h"

namespace check {

// The most pixels a probe picture has on an axis: codes 0 to 4094.
inline constexpr int kProbeLimit = 4095;

// The colour (0xRRGGBB) of probe pixel (x, y); both below kProbeLimit.
constexpr std::uint32_t ProbeColour(int x, int y) noexcept {
  return static_cast<std::uint32_t>(y) << 12 | static_cast<std::uint32_t>(x);
}

// A width x height probe as packed 24-bit rows (blue, green, red; width * 3 bytes a row, the
// top row first), as engines take a picture. Throws InputError past kProbeLimit.
std::vector<std::uint8_t> ProbeBgr(int width, int height);

// What one destination pixel says.
struct ProbePixel {
  enum class Kind { Source, Untouched, Foreign } kind;
  int x = -1;  // the source pixel, for Source
  int y = -1;
};

// A result's colour read against a width x height probe: a source pixel of it, white, or a
// colour the probe does not have (a coordinate past its size, a blend).
ProbePixel ReadProbe(std::uint32_t colour, int width, int height) noexcept;

}  // namespace check
