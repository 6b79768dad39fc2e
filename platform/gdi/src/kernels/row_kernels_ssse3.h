// SSSE3 row kernels (contract in row_kernel.h), for x86 only. Call them only where
// HandWrittenLevel() (kernels.h) allows them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gdi {

// 16 and 32 bpp masked pixels into the display's 32 bits, forwards, each channel widened by
// shifts as Widen does; `context` gives the channels.
struct KernelContext;
void Masked16To32ForwardSsse3(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                              const KernelContext& context) noexcept;
void Masked32To32ForwardSsse3(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                              const KernelContext& context) noexcept;
// 4 bpp through context.lut[0] into the display's 32 bits, forwards.
void Indexed4To32ForwardSsse3(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                              const KernelContext& context) noexcept;

}  // namespace gdi
