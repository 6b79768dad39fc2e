// AVX2 row kernels (contract in row_kernel.h), for x86 only. Call them only when CpuHasAvx2()
// says the processor runs them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gdi {

bool CpuHasAvx2() noexcept;

void Copy24To32ForwardAvx2(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept;
void Copy24To32ReversedAvx2(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept;
void Copy32To32ReversedAvx2(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept;

}  // namespace gdi
