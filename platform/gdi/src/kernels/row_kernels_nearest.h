// Row kernels from 24 and 32 bpp into an 8 or 4 bpp palette (contract in row_kernel.h): each
// colour through the call's inverse colour map, the last answer kept for a run of one colour. The
// vector ones are in row_kernels_convert_vector.cpp.
#pragma once

#include "kernels/row_kernel.h"

namespace gdi {

// Bytes: 3 or 4 a source pixel.
template <int Bytes, bool Reversed>
void NearestTo8(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                const KernelContext& context) noexcept;
template <int Bytes, bool Reversed>
void NearestTo4(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                const KernelContext& context) noexcept;

// 4 bpp kernels find a chunk's indices a byte each, then pack them: chunks of an even count,
// so that every chunk starts at the run's phase.
constexpr std::size_t kNibbleChunk = 256;

// Writes indices[0 .. count-1] (their low four bits) as 4 bpp pixels from `phase` (1: the low
// half of dst[0]); the other halves of the bytes at either end keep their pixels.
void PackNibbles(const std::uint8_t* indices, std::uint8_t* dst, unsigned phase,
                 std::size_t count) noexcept;

}  // namespace gdi
