// The nearest colour of a colour table, exactly (smallest squared RGB distance, ties to the
// lowest index), without searching the whole table for every colour: the colour cube is cut
// into cells, and each cell keeps the entries that can be nearest for some colour inside it.
// Cells are made as colours reach them, first 8 x 8 x 8 coarse ones from the whole table, then
// 32 x 32 x 32 fine ones from their coarse cell's entries, so a call pays only for the colours
// it meets. One map per copy.
#pragma once

#include <array>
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
  // Up to four candidates kept in the cell itself, padded with the first, so that most colours
  // are found without a further load or a branch on the data; longer lists live in
  // candidates_ from first[cell].
  struct Cell {
    std::array<std::uint8_t, 4> four{};
    std::uint16_t count = 0;  // 0: not made yet
  };
  struct Level {
    std::vector<Cell> cells;
    std::vector<std::uint32_t> first;
  };

  // Keeps, in index order, the entries of `from` that can be nearest to some colour in the
  // cell `i` of `level`, of side `side` at `low` (see the .cpp).
  void Make(Level& level, std::size_t i, const int low[3], int side,
            std::span<const std::uint8_t> from);
  // The candidates of a made cell.
  std::span<const std::uint8_t> Candidates(const Level& level, std::size_t i) const;
  std::size_t CoarseCell(int b, int g, int r);
  void MakeFine(std::size_t i, int b, int g, int r);  // fine cell i, at (b, g, r) in fine cells

  std::span<const RGBQUAD> palette_;
  std::vector<std::uint8_t> all_;  // 0 .. size-1
  Level coarse_;
  Level fine_;
  std::vector<std::uint8_t> candidates_;
};

}  // namespace gdi
