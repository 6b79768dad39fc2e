// Portable row kernels through lookup tables, into the display's 32 bpp format (contract in
// row_kernel.h), and 32 into 24 bits.
#pragma once

#include "kernels/row_kernel.h"

namespace gdi {

template <int Bits, bool Reversed>
void IndexedTo32(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                 const KernelContext& context) noexcept;
template <bool Reversed>
void Masked16To32(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                  const KernelContext& context) noexcept;
template <bool Reversed>
void Masked32To32(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                  const KernelContext& context) noexcept;

void Copy32To24Forward(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept;
void Copy32To24Reversed(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept;

}  // namespace gdi
