// The nearest colour of a colour table, exactly (smallest squared RGB distance, ties to the
// lowest index), without searching the whole table for every colour: the colour cube is cut
// into cells, and each cell keeps the entries that can be nearest for some colour inside it.
// Cells are made as colours reach them, each from the entries of the larger cell around it:
// 4 x 4 x 4 from the whole table, then 8 x 8 x 8, then 16 x 16 x 16 fine ones, so a call pays
// only for the colours it meets, and little for each cell. A fine cell keeps its entries in blocks
// of eight, colour and index together, so a search reads one block and no table (and a vector
// search takes a block at once); the first blocks of all cells take 128 KiB. One map per copy.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "gdi/gdi.h"

namespace gdi {

class InverseColourMap {
 public:
  // `palette` holds 1 to 256 entries and must outlive the map. Everything a search may need is
  // allocated here (std::bad_alloc), so that searching never allocates.
  explicit InverseColourMap(std::span<const RGBQUAD> palette);

  // The index for colour B | G << 8 | R << 16.
  std::uint32_t Nearest(std::uint32_t colour) noexcept;

  // Entries B | G << 8 | R << 16 | index << 24, padded with the cell's first.
  struct alignas(32) Block {
    std::array<std::uint32_t, 8> entry;
  };
  // The candidates of a colour's fine cell, made if it was not: `count` blocks, read by
  // BlockOf (inverse_colour_map_vector.cpp searches them with vectors).
  struct Cell {
    std::size_t index;
    std::size_t count;
  };
  Cell CellOf(std::uint32_t colour) noexcept {
    const std::size_t i = FineCell(colour);
    return {i, blocks_[i]};
  }
  const Block& BlockOf(const Cell& cell, std::size_t n) const noexcept {
    return n == 0 ? first_[cell.index] : more_[moreFirst_[cell.index] + n - 1];
  }

 private:
  // The cell of a colour, made if it was not.
  std::size_t FineCell(std::uint32_t colour) noexcept {
    const std::uint32_t b = (colour & 0xFF) >> 4, g = (colour >> 8 & 0xFF) >> 4;
    const std::uint32_t r = (colour >> 16 & 0xFF) >> 4;
    const std::size_t i = (r << 4 | g) << 4 | b;  // 16 cells a side
    if (blocks_[i] == 0) MakeFine(i, static_cast<int>(b), static_cast<int>(g), static_cast<int>(r));
    return i;
  }
  // Cells of 2^shift values a side whose entries are kept as a list, 256 places a cell.
  struct ListLevel {
    int shift;
    std::vector<std::uint16_t> count;  // 0: not made
    std::vector<std::uint8_t> lists;
  };
  // The list of cell (b, g, r) of `level`, in its own cells, made if it was not.
  std::span<const std::uint8_t> List(ListLevel& level, int b, int g, int r) noexcept;
  void MakeFine(std::size_t i, int b, int g, int r) noexcept;
  std::size_t Keep(const int low[3], int side, std::span<const std::uint8_t> from,
                   std::uint8_t* out) const noexcept;

  std::span<const RGBQUAD> palette_;
  std::vector<std::uint8_t> all_;  // 0 .. size-1
  ListLevel top_;
  ListLevel coarse_;
  std::vector<std::uint8_t> blocks_;      // per fine cell; 0: not made
  std::unique_ptr<Block[]> first_;        // a fine cell's first block
  std::vector<std::uint32_t> moreFirst_;  // where its further blocks start in more_
  std::unique_ptr<Block[]> more_;         // room for every cell's longest list
  std::size_t moreUsed_ = 0;
};

// The map of `palette`; nullptr for an empty table or when there is no memory for it (callers
// then search the whole table).
std::unique_ptr<InverseColourMap> TryMakeInverseColourMap(
    std::span<const RGBQUAD> palette) noexcept;

}  // namespace gdi
