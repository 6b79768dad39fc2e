// AVX2 row kernels (contract in row_kernel.h), for x86 only. Call them only where
// HandWrittenLevel() (kernels.h) allows them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gdi {

// Into the display's 32 bpp format, forwards: 8 bpp through context.lut[0], 16 and 32 bpp
// masks widened as Widen does (context.channels).
struct KernelContext;
void Indexed8To32ForwardAvx2(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                             const KernelContext& context) noexcept;
void Masked16To32ForwardAvx2(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                             const KernelContext& context) noexcept;
void Masked32To32ForwardAvx2(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                             const KernelContext& context) noexcept;

}  // namespace gdi
