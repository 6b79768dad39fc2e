// Row kernels from 24 and 32 bpp into an 8 bpp palette (contract in row_kernel.h): each colour
// through the call's inverse colour map, the last answer kept for a run of one colour.
#pragma once

#include "kernels/row_kernel.h"

namespace gdi {

// Bytes: 3 or 4 a source pixel. Avx2: the map searches with AVX2 (only where the processor
// runs it).
template <int Bytes, bool Reversed, bool Avx2>
void NearestTo8(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                const KernelContext& context) noexcept;

}  // namespace gdi
