#include "palette/inverse_colour_map.h"

#include <algorithm>
#include <array>
#include <new>

namespace gdi {

namespace {

constexpr int kTopShift = 6;     // cells of 64 values a side: 4 x 4 x 4
constexpr int kCoarseShift = 5;  // cells of 32: 8 x 8 x 8
constexpr int kFineShift = 4;    // cells of 16: 16 x 16 x 16, as FineCell has them
constexpr std::size_t kTopCells = std::size_t{1} << (3 * (8 - kTopShift));
constexpr std::size_t kCoarseCells = std::size_t{1} << (3 * (8 - kCoarseShift));
constexpr std::size_t kFineCells = std::size_t{1} << (3 * (8 - kFineShift));
constexpr std::size_t kMostBlocks = 256 / 8;

std::array<int, 3> channels(const RGBQUAD& q) noexcept {
  return {q.rgbBlue, q.rgbGreen, q.rgbRed};
}

int squaredDistance(const std::array<int, 3>& a, const int b[3]) noexcept {
  int sum = 0;
  for (int c = 0; c < 3; ++c) sum += (a[c] - b[c]) * (a[c] - b[c]);
  return sum;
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
    : palette_(palette.first(std::min<std::size_t>(palette.size(), 256))),
      all_(palette_.size()),
      top_{kTopShift, std::vector<std::uint16_t>(kTopCells),
           std::vector<std::uint8_t>(kTopCells * 256)},
      coarse_{kCoarseShift, std::vector<std::uint16_t>(kCoarseCells),
              std::vector<std::uint8_t>(kCoarseCells * 256)},
      blocks_(kFineCells),
      first_(new Block[kFineCells]),
      moreFirst_(kFineCells),
      more_(new Block[kFineCells * (kMostBlocks - 1)]) {
  for (std::size_t i = 0; i < all_.size(); ++i) all_[i] = static_cast<std::uint8_t>(i);
}

// Entry e can be nearest (or tied) somewhere in the box only if |p - e|^2 <= |p - e0|^2 for
// some p in it, e0 being any entry: that difference is linear in p, |e|^2 - |e0|^2 -
// 2 p.(e - e0), so its least value over the box is at a corner, picked channel by channel.
// Entries with a positive least value are never nearest inside, and are left out. Writes the
// others to `out` in index order; returns how many.
std::size_t InverseColourMap::Keep(const int low[3], int side, std::span<const std::uint8_t> from,
                                   std::uint8_t* out) const noexcept {
  int centre[3];
  for (int c = 0; c < 3; ++c) centre[c] = low[c] + side / 2;
  std::uint8_t nearest = from[0];
  int nearestDistance = squaredDistance(channels(palette_[from[0]]), centre);
  for (const std::uint8_t index : from) {
    const int d = squaredDistance(channels(palette_[index]), centre);
    if (d < nearestDistance) nearestDistance = d, nearest = index;
  }
  const std::array<int, 3> e0 = channels(palette_[nearest]);
  const int e0Square = e0[0] * e0[0] + e0[1] * e0[1] + e0[2] * e0[2];
  std::size_t kept = 0;
  for (const std::uint8_t index : from) {
    const std::array<int, 3> e = channels(palette_[index]);
    int least = e[0] * e[0] + e[1] * e[1] + e[2] * e[2] - e0Square;
    for (int c = 0; c < 3; ++c) {
      const int towards = e[c] - e0[c];
      least -= 2 * towards * (towards > 0 ? low[c] + side - 1 : low[c]);
    }
    if (least <= 0 || index == nearest) out[kept++] = index;
  }
  return kept;
}

std::span<const std::uint8_t> InverseColourMap::List(ListLevel& level, int b, int g,
                                                     int r) noexcept {
  const int bits = 8 - level.shift;
  const auto i = static_cast<std::size_t>((r << bits | g) << bits | b);
  std::uint8_t* list = level.lists.data() + 256 * i;
  if (level.count[i] == 0) {
    constexpr int kUp = kTopShift - kCoarseShift;
    const std::span<const std::uint8_t> from = &level == &top_
                                                   ? std::span<const std::uint8_t>(all_)
                                                   : List(top_, b >> kUp, g >> kUp, r >> kUp);
    const int low[3] = {b << level.shift, g << level.shift, r << level.shift};
    level.count[i] = static_cast<std::uint16_t>(Keep(low, 1 << level.shift, from, list));
  }
  return {list, level.count[i]};
}

void InverseColourMap::MakeFine(std::size_t i, int b, int g, int r) noexcept {
  constexpr int kDown = kCoarseShift - kFineShift;
  std::array<std::uint8_t, 256> kept;
  const int low[3] = {b << kFineShift, g << kFineShift, r << kFineShift};
  const std::size_t count =
      Keep(low, 1 << kFineShift, List(coarse_, b >> kDown, g >> kDown, r >> kDown), kept.data());
  const auto entry = [&](std::size_t k) {
    const RGBQUAD& q = palette_[kept[k < count ? k : 0]];
    return std::uint32_t{q.rgbBlue} | std::uint32_t{q.rgbGreen} << 8 |
           std::uint32_t{q.rgbRed} << 16 | std::uint32_t{kept[k < count ? k : 0]} << 24;
  };
  const std::size_t blocks = (count + 7) / 8;
  moreFirst_[i] = static_cast<std::uint32_t>(moreUsed_);
  for (std::size_t n = 0; n < blocks; ++n) {
    Block& block = n == 0 ? first_[i] : more_[moreUsed_++];
    for (std::size_t k = 0; k < 8; ++k) block.entry[k] = entry(8 * n + k);
  }
  blocks_[i] = static_cast<std::uint8_t>(blocks);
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

std::unique_ptr<InverseColourMap> TryMakeInverseColourMap(
    std::span<const RGBQUAD> palette) noexcept {
  if (palette.empty()) return nullptr;
  try {
    return std::make_unique<InverseColourMap>(palette);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace gdi
