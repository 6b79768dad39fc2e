// Row kernels from 24 and 32 bpp into an 8 bpp palette (contract in row_kernel.h): each colour
// through the call's inverse colour map, the last answer kept for a run of one colour. The
// vector ones are in row_kernels_convert_vector.cpp.
#pragma once

#include "kernels/row_kernel.h"

namespace gdi {

// Bytes: 3 or 4 a source pixel.
template <int Bytes, bool Reversed>
void NearestTo8(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                const KernelContext& context) noexcept;

}  // namespace gdi
