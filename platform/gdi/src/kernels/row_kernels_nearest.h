// Row kernels from 24 and 32 bpp into an 8 or 4 bpp palette (contract in row_kernel.h): each
// colour through the call's inverse colour map, the last answer kept for a run of one colour. The
// vector ones are in row_kernels_convert_vector.cpp.
#pragma once

#include <algorithm>

#include "kernels/row_kernel.h"

namespace gdi {

// Bytes: 3 or 4 a source pixel.
template <int Bytes, bool Reversed>
void NearestTo8(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                const KernelContext& context) noexcept;
template <int Bytes, bool Reversed>
void NearestTo4(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                const KernelContext& context) noexcept;

// Writes indices[0 .. count-1] (their low four bits) as 4 bpp pixels from `phase` (1: the low
// half of dst[0]); the other halves of the bytes at either end keep their pixels.
void PackNibbles(const std::uint8_t* indices, std::uint8_t* dst, unsigned phase,
                 std::size_t count) noexcept;

// The 4 bpp kernels: find(done, n, indices) finds destination pixels done .. done + n - 1 a byte
// each, then they are packed. Chunks of an even count, so that each starts at the run's phase.
template <class Find>
void NearestInChunks(std::uint8_t* dst, std::size_t count, unsigned phase, Find find) noexcept {
  constexpr std::size_t kChunk = 256;
  std::uint8_t indices[kChunk];
  for (std::size_t done = 0; done < count; done += kChunk) {
    const std::size_t n = std::min(kChunk, count - done);
    find(done, n, indices);
    PackNibbles(indices, dst + (phase + done) / 2, (phase + done) % 2, n);
  }
}

}  // namespace gdi
