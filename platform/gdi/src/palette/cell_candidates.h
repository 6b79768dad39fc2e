// Which entries of a colour table can be the nearest (smallest squared RGB distance, ties to
// the lowest index) somewhere in a box of the colour cube: what each cell of the inverse colour
// map keeps. Vectors test many entries at once (cell_candidates_vector.cpp): a noisy picture
// meets every one of the map's 32768 fine cells, so making them costs as much as the search.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace gdi {

// A table's entries channel by channel (B, G, R) and the sums of their squares.
struct alignas(64) ColourPlanes {
  std::array<std::int32_t, 256> blue;
  std::array<std::int32_t, 256> green;
  std::array<std::int32_t, 256> red;
  std::array<std::int32_t, 256> square;
};

// The box from `low` (B, G, R), `side` values a side.
struct ColourBox {
  std::array<int, 3> low;
  int side;
};

// Writes to `out` the entries of `from` (indices of `table`, ascending, at least one) that can
// be the nearest in `box`, in the same order; returns how many (at least one). Some entries
// that never are may be kept: an entry goes if the entry nearest to the box's centre beats it
// everywhere in the box, and, when more than `enough` are left after that, if any other entry
// does (as many tests as entries squared; tables whose colours lie on a line keep about twice
// the entries they need against one rival alone).
std::size_t CellCandidates(const ColourPlanes& table, const ColourBox& box,
                           std::span<const std::uint8_t> from, std::size_t enough,
                           std::uint8_t* out) noexcept;

}  // namespace gdi
