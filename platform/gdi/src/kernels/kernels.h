// What the copy picks its kernels by, beside the two pixel formats: the direction a row runs,
// what a stretch does with the source pixels that fall on one destination pixel, and which
// hand-written x86 kernels may run.
#pragma once

#include <cstdint>

namespace gdi {

enum class Direction : std::uint8_t { kForward, kReversed };

// kNone (COLORONCOLOR, DELETESCANS, or no axis shrinks) keeps the one source pixel the mapping
// names.
enum class Combine : std::uint8_t { kNone, kAnd, kOr, kAverage };

// The kernels not yet written once with Highway (16 and 32 bpp masks, 4 and 8 bpp tables, the
// nearest-colour search) have SSSE3 and AVX2 variants, x86 only. They
// follow the target Highway chose, so that a test that picks a target runs them too: AVX2 for
// AVX2, SSSE3 for SSSE3 and SSE4, none elsewhere or with the copy's vectors off.
enum class SimdLevel : std::uint8_t { kNone, kSsse3, kAvx2 };
SimdLevel HandWrittenLevel(bool vectors) noexcept;

}  // namespace gdi
