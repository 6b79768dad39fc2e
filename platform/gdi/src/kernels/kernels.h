// What the copy picks its kernels by, beside the two pixel formats: the direction a row runs,
// and what a stretch does with the source pixels that fall on one destination pixel.
#pragma once

#include <cstdint>

namespace gdi {

enum class Direction : std::uint8_t { kForward, kReversed };

// kNone (COLORONCOLOR, DELETESCANS, or no axis shrinks) keeps the one source pixel the mapping
// names.
enum class Combine : std::uint8_t { kNone, kAnd, kOr, kAverage };

}  // namespace gdi
