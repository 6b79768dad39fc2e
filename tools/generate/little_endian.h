// Little-endian fields of the files the generator writes beside the BMP writer's own: the icon
// directory and the length in a picture stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace generate {

// Appends the low `bytes` bytes of `value`, least significant first.
inline void AppendLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Overwrites the four bytes at `offset`, which must lie inside `out`.
inline void SetLe32(std::span<std::uint8_t> out, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) out[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace generate
