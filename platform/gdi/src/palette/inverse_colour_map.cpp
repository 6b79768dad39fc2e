/*
 * Finds the table entry nearest to a colour by searching the few candidates of the colour's cell
 * instead of the whole table. Candidate lists for ever smaller boxes are made on demand, each
 * narrowed from the list of the box around it, and MakeCell packs the last one into blocks of
 * eight entries for Nearest to scan. Lookups therefore write to the map. A block count or list
 * count of zero means not made yet.
 */
#include "palette/inverse_colour_map.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>

namespace gdi {

namespace {

constexpr int kListShifts[] = {6, 5, 4};  // 4, 8 and 16 cells a side
constexpr int kFineShift = 3;             // 32 a side, as CellOf has them
constexpr std::size_t kFineCells = std::size_t{1} << (3 * (8 - kFineShift));
constexpr std::size_t kBlock = 8;

// Three channels of 8 - shift bits each: shift 6 gives 2^6 = 64 cells, shift 4 gives 2^12 = 4096.
constexpr std::size_t cellsOf(int shift) noexcept {
  return std::size_t{1} << (3 * (8 - shift));
}

// The key of an entry for a colour: its distance above its index, so that the least key is the
// nearest entry and, among equals, the lowest index.
inline std::uint32_t searchKey(std::uint32_t entry, std::uint32_t colour) noexcept {
  const int db = static_cast<int>(entry & 0xFF) - static_cast<int>(colour & 0xFF);
  const int dg = static_cast<int>(entry >> 8 & 0xFF) - static_cast<int>(colour >> 8 & 0xFF);
  const int dr = static_cast<int>(entry >> 16 & 0xFF) - static_cast<int>(colour >> 16 & 0xFF);
  // The distance is at most 3 * 255^2 = 195075, below 2^18, so it still fits after the shift by 8.
  // At distance 3, index 2 gives key 770 and index 5 gives 773, so index 2 wins.
  return static_cast<std::uint32_t>(db * db + dg * dg + dr * dr) << 8 | entry >> 24;
}

}  // namespace

InverseColourMap::InverseColourMap(std::span<const RGBQUAD> palette)
    : palette_(palette.begin(), palette.begin() + std::min<std::size_t>(palette.size(), 256)),
      all_(palette_.size()),
      blocks_(new std::uint8_t[kCells]()),
      first_(new Block[kCells]),
      moreFirst_(new std::uint32_t[kCells]) {
  // An empty table would make `whole - 1` below wrap around, and Store needs a first entry to pad
  // with.
  if (palette_.empty()) throw std::invalid_argument("an inverse colour map needs a colour table");
  for (std::size_t n = 0; n < levels_.size(); ++n) {
    // Each cell has room for 256 indices, since its list may keep the whole table. The counts
    // start at zero; the lists need no clearing, as they are read after being filled.
    const std::size_t cells = cellsOf(kListShifts[n]);
    levels_[n] = {.shift = kListShifts[n],
                  .count = std::unique_ptr<std::uint16_t[]>(new std::uint16_t[cells]()),
                  .lists = std::unique_ptr<std::uint8_t[]>(new std::uint8_t[cells * 256])};
  }
  for (std::size_t i = 0; i < all_.size(); ++i) {
    all_[i] = static_cast<std::uint8_t>(i);
    const RGBQUAD& q = palette_[i];
    planes_.blue[i] = q.rgbBlue, planes_.green[i] = q.rgbGreen, planes_.red[i] = q.rgbRed;
    planes_.square[i] = q.rgbBlue * q.rgbBlue + q.rgbGreen * q.rgbGreen + q.rgbRed * q.rgbRed;
  }
  // Blocks for the table, rounded up: 20 entries take 3, one in first_ and two in more_. The whole
  // table is stored at once, so that MakeCell can fall back on it when memory runs out.
  const std::size_t whole = (all_.size() + kBlock - 1) / kBlock;
  more_.reserve(whole - 1 + kFineCells / 8);
  Store(kWholeTable, all_, whole - 1);
}

// Counts what is allocated, not what is filled; the result changes when more_ grows.
std::size_t InverseColourMap::Bytes() const noexcept {
  std::size_t bytes = sizeof(*this) + palette_.capacity() * sizeof(RGBQUAD) + all_.capacity();
  for (const ListLevel& level : levels_) bytes += cellsOf(level.shift) * (2 + 256);
  return bytes + kCells * (1 + sizeof(Block) + sizeof(std::uint32_t)) +
         more_.capacity() * sizeof(Block);
}

// The list of one cell at level n, made at the first request. It recurses to coarser levels as far
// as the whole table; an entry that cannot win in the larger box cannot win in a box inside it, so
// nothing needed is lost.
std::span<const std::uint8_t> InverseColourMap::List(std::size_t n, int b, int g, int r) noexcept {
  ListLevel& level = levels_[n];
  const int bits = 8 - level.shift;
  // Red is the highest digit, blue the lowest: at 4 bits, r = 1, g = 2, b = 3 give (1 * 16 + 2) *
  // 16 + 3 = 291.
  const auto i = static_cast<std::size_t>((r << bits | g) << bits | b);
  std::uint8_t* list = level.lists.get() + 256 * i;
  if (level.count[i] == 0) {
    const int up = n == 0 ? 0 : levels_[n - 1].shift - level.shift;
    const std::span<const std::uint8_t> from =
        n == 0 ? std::span<const std::uint8_t>(all_) : List(n - 1, b >> up, g >> up, r >> up);
    const ColourBox box{.low = {b << level.shift, g << level.shift, r << level.shift},
                        .side = 1 << level.shift};
    // Every rival is tried only for the 16-a-side lists: those of one block serve their fine
    // cells as they are (MakeCell), and the others make fine cells from fewer entries.
    const std::size_t enough = n + 1 == levels_.size() ? kBlock : 256;
    level.count[i] = static_cast<std::uint16_t>(CellCandidates(planes_, box, from, enough, list));
  }
  return {list, level.count[i]};
}

// Returns the slot that holds the cell's entries, which need not be `i`: it may be one shared by
// the eight fine cells of a 16-a-side cell, or the whole table's.
std::size_t InverseColourMap::MakeCell(std::size_t i, int b, int g, int r) noexcept {
  constexpr int kUp = kListShifts[2] - kFineShift;
  const std::span<const std::uint8_t> around = List(2, b >> kUp, g >> kUp, r >> kUp);
  if (around.size() <= kBlock) {
    const std::size_t shared = kShared + (((r >> kUp) << 4 | g >> kUp) << 4 | b >> kUp);
    // No further blocks are added, so storing this slot again for a sibling cell just rewrites the
    // same entries.
    Store(shared, around, 0);
    return shared;
  }
  std::array<std::uint8_t, 256> kept;
  const ColourBox box{.low = {b << kFineShift, g << kFineShift, r << kFineShift},
                      .side = 1 << kFineShift};
  // A cell of one block costs a search no more than one of fewer entries.
  const std::size_t count = CellCandidates(planes_, box, around, kBlock, kept.data());
  // Blocks past the first: 8 entries need 0, 9 need 1, 17 need 2. The count is at least one, so
  // the subtraction cannot wrap.
  const std::size_t more = (count - 1) / kBlock;
  // Room is made here, where a failure can be handled: Store is noexcept, so an allocation that
  // failed in its push_back would end the program.
  if (more_.size() + more > more_.capacity()) {
    try {
      more_.reserve(std::max(2 * more_.capacity(), more_.size() + more));
    } catch (const std::bad_alloc&) {
      // Slot `i` stays unmade; searching the whole table gives the same answer, more slowly.
      return kWholeTable;
    }
  }
  Store(i, std::span<const std::uint8_t>(kept.data(), count), more);
  return i;
}

void InverseColourMap::Store(std::size_t i, std::span<const std::uint8_t> kept,
                             std::size_t more) noexcept {
  const auto entry = [&](std::size_t k) {
    // Places past the end repeat the first entry, whose equal key cannot change the minimum: 10
    // entries fill two blocks with 6 copies.
    const std::uint8_t index = kept[k < kept.size() ? k : 0];
    const RGBQUAD& q = palette_[index];
    return std::uint32_t{q.rgbBlue} | std::uint32_t{q.rgbGreen} << 8 |
           std::uint32_t{q.rgbRed} << 16 | std::uint32_t{index} << 24;
  };
  // A position rather than a pointer, as more_ may move when it grows. Taken before the loop
  // appends, it marks the start of a consecutive run.
  moreFirst_[i] = static_cast<std::uint32_t>(more_.size());
  for (std::size_t n = 0; n <= more; ++n) {
    Block block;
    for (std::size_t k = 0; k < kBlock; ++k) block.entry[k] = entry(kBlock * n + k);
    if (n == 0) {
      first_[i] = block;
    } else {
      more_.push_back(block);
    }
  }
  // At most 32 for 256 entries, so it fits a byte, and never zero, the mark of an unmade slot.
  blocks_[i] = static_cast<std::uint8_t>(more + 1);
}

std::uint32_t InverseColourMap::Nearest(std::uint32_t colour) noexcept {
  const Cell cell = CellOf(colour);
  std::uint32_t best = 0xFFFFFFFF;
  for (std::size_t n = 0; n < cell.count; ++n) {
    for (const std::uint32_t entry : BlockOf(cell, n).entry) {
      best = std::min(best, searchKey(entry, colour));
    }
  }
  // The low byte of the least key is the table index; the distance above it is dropped.
  return best & 0xFF;
}

}  // namespace gdi
