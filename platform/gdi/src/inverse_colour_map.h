// The nearest colour of a colour table, exactly (smallest squared RGB distance, ties to the
// lowest index), without searching the whole table for every colour: the colour cube is cut
// into cells, and each cell keeps the entries that can be nearest for some colour inside it.
// Cells are made as colours reach them, first 8 x 8 x 8 coarse ones from the whole table, then
// 32 x 32 x 32 fine ones from their coarse cell's entries, so a call pays only for the colours
// it meets. One map per copy.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gdi/gdi.h"

namespace gdi {

class InverseColourMap {
 public:
  // `palette` holds 1 to 256 entries and must outlive the map.
  explicit InverseColourMap(std::span<const RGBQUAD> palette);

  // The index for colour B | G << 8 | R << 16.
  std::uint32_t Nearest(std::uint32_t colour);

 private:
  struct Cell {
    std::uint32_t first = 0;  // into candidates_
    std::uint16_t count = 0;
    bool made = false;
  };

  // Keeps, of `from`, the entries whose least distance to the cell of side `side` at `low` is
  // at most the smallest greatest distance any of them has: no other entry can be nearest to
  // any colour inside. They are kept by that least distance, so that a search can stop at the
  // first one whose least distance passes the best found.
  void Make(Cell& cell, const int low[3], int side, std::span<const std::uint8_t> from);
  const Cell& CoarseCell(int b, int g, int r);

  std::span<const RGBQUAD> palette_;
  std::vector<std::uint8_t> all_;  // 0 .. size-1
  std::vector<Cell> coarse_;
  std::vector<Cell> fine_;
  std::vector<std::uint8_t> candidates_;
  std::vector<int> least_;  // each candidate's least distance to its cell
};

}  // namespace gdi
