// PNG encoding through libpng: 8-bit RGB, no interlacing.
#pragma once

#include <cstdint>
#include <vector>

#include "rgb_image.h"

namespace check {

// The bytes of a PNG file of `image`. Throws std::runtime_error with libpng's message when
// libpng fails.
std::vector<std::uint8_t> EncodePng(const RgbImage& image);

}  // namespace check
