// The portable row kernels (contract in row_kernel.h), the reference every vector kernel is
// tested against; the vector ones finish their short rows and tails here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gdi {

void Copy24To32Forward(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept;
void Copy24To32Reversed(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept;
void Copy32To32Forward(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept;
void Copy32To32Reversed(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept;
void Copy24To24Forward(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept;
void Copy24To24Reversed(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept;
void Copy8To8Forward(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept;
void Copy8To8Reversed(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept;

}  // namespace gdi
