// AVX2 row kernels (contract in row_kernel.h), for x86 only. Call them only when
// ProcessorRunsAvx2() (cpu_features.h) says the processor runs them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gdi {

void Copy24To32ForwardAvx2(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept;
void Copy24To32ReversedAvx2(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept;
void Copy32To32ReversedAvx2(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept;

// The same with streaming stores, for destinations larger than the last-level cache: the
// written lines go straight to memory instead of evicting the source. Call StreamingDone()
// once the copy's rows are written.
void Copy24To32ForwardStreamAvx2(const std::uint8_t* src, std::uint8_t* dst,
                                 std::size_t count) noexcept;
void Copy24To32ReversedStreamAvx2(const std::uint8_t* src, std::uint8_t* dst,
                                  std::size_t count) noexcept;
void Copy32To32ForwardStreamAvx2(const std::uint8_t* src, std::uint8_t* dst,
                                 std::size_t count) noexcept;
void Copy32To32ReversedStreamAvx2(const std::uint8_t* src, std::uint8_t* dst,
                                  std::size_t count) noexcept;
void StreamingDone() noexcept;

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
