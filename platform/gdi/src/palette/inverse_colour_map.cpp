#include "palette/inverse_colour_map.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>

namespace gdi {

namespace {

using Colour = InverseColourMap::Colour;

constexpr int kListShifts[] = {6, 5, 4};  // 4, 8 and 16 cells a side
constexpr int kFineShift = 3;             // 32 a side, as CellOf has them
constexpr std::size_t kFineCells = std::size_t{1} << (3 * (8 - kFineShift));
constexpr std::size_t kBlock = 8;

constexpr std::size_t cellsOf(int shift) noexcept {
  return std::size_t{1} << (3 * (8 - shift));
}

// The least of |p - e|^2 - |p - f|^2 over the box from `low` to `high`: the difference is
// linear in p, |e|^2 - |f|^2 - 2 p.(e - f), so its least value is at a corner, picked channel by
// channel. Positive: f is nearer than e everywhere in the box.
inline int leastLead(const Colour& e, const Colour& f, const int low[3],
                     const int high[3]) noexcept {
  int least = e.square - f.square;
  for (int c = 0; c < 3; ++c) {
    const int towards = e.channel[c] - f.channel[c];
    least -= 2 * towards * (towards > 0 ? high[c] : low[c]);
  }
  return least;
}

// The key of an entry for a colour: its distance above its index, so that the least key is the
// nearest entry and, among equals, the lowest index.
inline std::uint32_t searchKey(std::uint32_t entry, std::uint32_t colour) noexcept {
  const int db = static_cast<int>(entry & 0xFF) - static_cast<int>(colour & 0xFF);
  const int dg = static_cast<int>(entry >> 8 & 0xFF) - static_cast<int>(colour >> 8 & 0xFF);
  const int dr = static_cast<int>(entry >> 16 & 0xFF) - static_cast<int>(colour >> 16 & 0xFF);
  return static_cast<std::uint32_t>(db * db + dg * dg + dr * dr) << 8 | entry >> 24;
}

}  // namespace

InverseColourMap::InverseColourMap(std::span<const RGBQUAD> palette)
    : palette_(palette.begin(), palette.begin() + std::min<std::size_t>(palette.size(), 256)),
      all_(palette_.size()),
      blocks_(new std::uint8_t[kFineCells + 1]()),
      first_(new Block[kFineCells + 1]),
      moreFirst_(new std::uint32_t[kFineCells + 1]) {
  if (palette_.empty()) throw std::invalid_argument("an inverse colour map needs a colour table");
  for (std::size_t n = 0; n < levels_.size(); ++n) {
    const std::size_t cells = cellsOf(kListShifts[n]);
    levels_[n] = {.shift = kListShifts[n],
                  .count = std::unique_ptr<std::uint16_t[]>(new std::uint16_t[cells]()),
                  .lists = std::unique_ptr<std::uint8_t[]>(new std::uint8_t[cells * 256])};
  }
  for (std::size_t i = 0; i < all_.size(); ++i) {
    all_[i] = static_cast<std::uint8_t>(i);
    const RGBQUAD& q = palette_[i];
    Colour& c = colours_[i];
    c.channel = {q.rgbBlue, q.rgbGreen, q.rgbRed};
    c.square =
        c.channel[0] * c.channel[0] + c.channel[1] * c.channel[1] + c.channel[2] * c.channel[2];
  }
  const std::size_t whole = (all_.size() + kBlock - 1) / kBlock;
  more_.reserve(whole - 1 + kFineCells / 8);
  Store(kWholeTable, all_, whole - 1);
}

std::size_t InverseColourMap::Bytes() const noexcept {
  std::size_t bytes = sizeof(*this) + palette_.capacity() * sizeof(RGBQUAD) + all_.capacity();
  for (const ListLevel& level : levels_) bytes += cellsOf(level.shift) * (2 + 256);
  return bytes + (kFineCells + 1) * (1 + sizeof(Block) + 4) + more_.capacity() * sizeof(Block);
}

// Entry e can be nearest (or tied) somewhere in the box only if |p - e|^2 <= |p - e0|^2 for
// some p in it, e0 being any entry; e0 here is the entry nearest to the box's centre. Writes the
// entries that pass to `out` in index order; returns how many.
std::size_t InverseColourMap::Keep(const int low[3], int side, std::span<const std::uint8_t> from,
                                   std::uint8_t* out) const noexcept {
  const int high[3] = {low[0] + side - 1, low[1] + side - 1, low[2] + side - 1};
  const int half = side / 2;
  std::uint8_t nearest = from[0];
  int nearestDistance = 0x7FFFFFFF;
  for (const std::uint8_t index : from) {
    const Colour& e = colours_[index];
    int d = 0;
    for (int c = 0; c < 3; ++c)
      d += (e.channel[c] - low[c] - half) * (e.channel[c] - low[c] - half);
    if (d < nearestDistance) nearestDistance = d, nearest = index;
  }
  const Colour& e0 = colours_[nearest];
  std::size_t kept = 0;
  for (const std::uint8_t index : from) {
    out[kept] = index;
    kept += index == nearest || leastLead(colours_[index], e0, low, high) <= 0;
  }
  return kept;
}

// Drops from `kept` (in index order) each entry that another one beats everywhere in the box,
// or ties at worst with a lower index: it is never the answer there. Tables whose colours lie on
// a line keep about twice the entries they need against one entry alone; this halves them, so
// a fine cell of such a table takes one block. Returns how many are left, in the same order.
std::size_t InverseColourMap::Prune(const int low[3], int side, std::uint8_t* kept,
                                    std::size_t count) const noexcept {
  const int high[3] = {low[0] + side - 1, low[1] + side - 1, low[2] + side - 1};
  std::array<Colour, 256> colour;
  for (std::size_t k = 0; k < count; ++k) colour[k] = colours_[kept[k]];
  // An entry against itself leads by 0 and does not count as beaten.
  const auto beaten = [&](std::size_t k) {
    for (std::size_t f = 0; f < count; ++f) {
      const int lead = leastLead(colour[k], colour[f], low, high);
      if (lead > 0 || (lead == 0 && f < k)) return true;
    }
    return false;
  };
  std::array<bool, 256> drop;
  for (std::size_t k = 0; k < count; ++k) drop[k] = beaten(k);
  std::size_t left = 0;
  for (std::size_t k = 0; k < count; ++k) {
    kept[left] = kept[k];
    left += !drop[k];
  }
  return left;
}

std::span<const std::uint8_t> InverseColourMap::List(std::size_t n, int b, int g, int r) noexcept {
  ListLevel& level = levels_[n];
  const int bits = 8 - level.shift;
  const auto i = static_cast<std::size_t>((r << bits | g) << bits | b);
  std::uint8_t* list = level.lists.get() + 256 * i;
  if (level.count[i] == 0) {
    const int up = n == 0 ? 0 : levels_[n - 1].shift - level.shift;
    const std::span<const std::uint8_t> from =
        n == 0 ? std::span<const std::uint8_t>(all_) : List(n - 1, b >> up, g >> up, r >> up);
    const int low[3] = {b << level.shift, g << level.shift, r << level.shift};
    level.count[i] = static_cast<std::uint16_t>(Keep(low, 1 << level.shift, from, list));
  }
  return {list, level.count[i]};
}

bool InverseColourMap::MakeFine(std::size_t i, int b, int g, int r) noexcept {
  constexpr int kUp = kListShifts[2] - kFineShift;
  std::array<std::uint8_t, 256> kept;
  const int low[3] = {b << kFineShift, g << kFineShift, r << kFineShift};
  std::size_t count =
      Keep(low, 1 << kFineShift, List(2, b >> kUp, g >> kUp, r >> kUp), kept.data());
  if (count > kBlock) count = Prune(low, 1 << kFineShift, kept.data(), count);
  const std::size_t more = (count - 1) / kBlock;
  if (more_.size() + more > more_.capacity()) {
    try {
      more_.reserve(std::max(2 * more_.capacity(), more_.size() + more));
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  Store(i, std::span<const std::uint8_t>(kept.data(), count), more);
  return true;
}

// Writes the blocks of cell i: its first, and `more` further ones at the end of more_, which
// has room for them.
void InverseColourMap::Store(std::size_t i, std::span<const std::uint8_t> kept,
                             std::size_t more) noexcept {
  const auto entry = [&](std::size_t k) {
    const std::uint8_t index = kept[k < kept.size() ? k : 0];
    const RGBQUAD& q = palette_[index];
    return std::uint32_t{q.rgbBlue} | std::uint32_t{q.rgbGreen} << 8 |
           std::uint32_t{q.rgbRed} << 16 | std::uint32_t{index} << 24;
  };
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
  return best & 0xFF;
}

}  // namespace gdi
