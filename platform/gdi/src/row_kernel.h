// Row loops for the format pairs that matter (the program's 24 and 32 bpp copies, and 8 bpp
// pictures between equal colour tables), chosen from a table; the copy falls back on its generic
// per-pixel path for everything else (stretching, 32 to 24 bits, every other format).
#pragma once

#include <cstddef>
#include <cstdint>

#include "pixel_format.h"

namespace gdi {

enum class Direction : std::uint8_t { kForward, kReversed };

// Copies `count` >= 0 pixels. Forward: destination pixel k takes source pixel k; reversed: it
// takes source pixel count-1-k. Both pointers address the lowest pixel of their run, so a kernel
// touches exactly count pixels of each and nothing beyond.
using RowKernel = void (*)(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept;

// The kernel for a pair and direction, nullptr where the generic path serves. With `simd`, the
// SSSE3 variant where there is one and the processor runs it.
RowKernel FindRowKernel(PixelFormat src, PixelFormat dst, Direction direction, bool simd) noexcept;

}  // namespace gdi
