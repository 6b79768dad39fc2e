// The nearest colour of a colour table, exactly (smallest squared RGB distance, ties to the
// lowest index), without searching the whole table for every colour: the colour cube is cut
// into cells, and each cell keeps the entries that can be nearest for some colour inside it.
// Cells are made as colours reach them, each from the entries of the larger cell around it:
// 4 x 4 x 4 from the whole table, then 8 and 16 a side, then the fine cells, 32 a side (8
// values), so a call pays only for the colours it meets. A fine cell keeps its entries in blocks
// of eight, colour and index together, so a search reads one block and no table (and a vector
// search takes a block at once); the first blocks of all cells take 1.1 MiB. The eight fine
// cells of a 16-a-side cell with no more than eight entries share its block: scattered tables
// are made in little time; the cells of tables on a line are made one by one. A map is
// kept between copies into the same table (colour_map_cache.h), so the cells it made serve the
// next copy.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "gdi/gdi.h"
#include "palette/cell_candidates.h"

namespace gdi {

class InverseColourMap {
 public:
  // `palette` holds 1 to 256 entries (more are ignored); the map keeps a copy. Everything a
  // search needs but a fine cell's further blocks is allocated here (std::bad_alloc).
  explicit InverseColourMap(std::span<const RGBQUAD> palette);

  // The table the map was made for.
  std::span<const RGBQUAD> Palette() const noexcept { return palette_; }
  // The bytes the map holds on the heap.
  std::size_t Bytes() const noexcept;

  // The index for colour B | G << 8 | R << 16.
  std::uint32_t Nearest(std::uint32_t colour) noexcept;

  // Entries B | G << 8 | R << 16 | index << 24, padded with the cell's first.
  struct alignas(32) Block {
    std::array<std::uint32_t, 8> entry;
  };
  // The candidates of a colour's fine cell, made if it was not: `count` >= 1 blocks, read by
  // BlockOf (inverse_colour_map_vector.cpp searches them with vectors).
  struct Cell {
    std::size_t index;
    std::size_t count;
  };
  Cell CellOf(std::uint32_t colour) noexcept {
    const std::uint32_t b = (colour & 0xFF) >> 3, g = (colour >> 8 & 0xFF) >> 3;
    const std::uint32_t r = (colour >> 16 & 0xFF) >> 3;
    const std::size_t i = (r << 5 | g) << 5 | b;  // 32 cells a side
    if (blocks_[i] != 0) return {i, blocks_[i]};
    const std::size_t shared = kShared + (((r >> 1) << 4 | g >> 1) << 4 | b >> 1);
    if (blocks_[shared] != 0) return {shared, 1};
    const std::size_t made =
        MakeCell(i, static_cast<int>(b), static_cast<int>(g), static_cast<int>(r));
    return {made, blocks_[made]};
  }
  const Block& BlockOf(const Cell& cell, std::size_t n) const noexcept {
    return n == 0 ? first_[cell.index] : more_[moreFirst_[cell.index] + n - 1];
  }

 private:
  // Past the fine cells: the whole table, for a colour whose cell found no memory; then the
  // block of each 16-a-side cell that its eight fine cells share (fine cells of a table on a
  // line take theirs, so that a scattered table touches 128 KiB of first blocks, not 1 MiB).
  static constexpr std::size_t kWholeTable = std::size_t{1} << 15;
  static constexpr std::size_t kShared = kWholeTable + 1;
  static constexpr std::size_t kCells = kShared + (std::size_t{1} << 12);

  // Cells of 2^shift values a side whose entries are kept as a list, 256 places a cell.
  struct ListLevel {
    int shift;
    std::unique_ptr<std::uint16_t[]> count;  // 0: not made
    std::unique_ptr<std::uint8_t[]> lists;
  };
  // The list of cell (b, g, r) of level `n`, in its own cells, made if it was not.
  std::span<const std::uint8_t> List(std::size_t n, int b, int g, int r) noexcept;
  // Makes the cell of fine cell i, its own or the one it shares; which it is, or the whole
  // table when there was no memory for its further blocks.
  std::size_t MakeCell(std::size_t i, int b, int g, int r) noexcept;
  // Writes the blocks of cell i: its first, and `more` further ones at the end of more_, which
  // has room for them.
  void Store(std::size_t i, std::span<const std::uint8_t> kept, std::size_t more) noexcept;

  std::vector<RGBQUAD> palette_;
  std::vector<std::uint8_t> all_;  // 0 .. size-1
  ColourPlanes planes_;
  std::array<ListLevel, 3> levels_;
  std::unique_ptr<std::uint8_t[]> blocks_;      // per cell; 0: not made (or not shared)
  std::unique_ptr<Block[]> first_;              // a cell's first block
  std::unique_ptr<std::uint32_t[]> moreFirst_;  // where its further blocks start in more_
  std::vector<Block> more_;
};

}  // namespace gdi
