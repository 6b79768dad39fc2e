#include "inverse_colour_map.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace gdi {

namespace {

constexpr int kCoarseShift = 5;  // cells of 32 values a side: 8 x 8 x 8
constexpr int kFineShift = 3;    // cells of 8: 32 x 32 x 32

std::array<int, 3> Channels(const RGBQUAD& q) noexcept {
  return {q.rgbBlue, q.rgbGreen, q.rgbRed};
}

int Distance(const std::array<int, 3>& a, const int b[3]) noexcept {
  int sum = 0;
  for (int c = 0; c < 3; ++c) sum += (a[c] - b[c]) * (a[c] - b[c]);
  return sum;
}

}  // namespace

InverseColourMap::InverseColourMap(std::span<const RGBQUAD> palette)
    : palette_(palette.first(std::min<std::size_t>(palette.size(), 256))),
      all_(palette_.size()),
      coarse_(std::size_t{1} << (3 * (8 - kCoarseShift))),
      fine_(std::size_t{1} << (3 * (8 - kFineShift))) {
  for (std::size_t i = 0; i < all_.size(); ++i) all_[i] = static_cast<std::uint8_t>(i);
}

void InverseColourMap::Make(Cell& cell, const int low[3], int side,
                            std::span<const std::uint8_t> from) {
  std::array<int, 256> least{};
  int bound = 0x7FFFFFFF;
  for (std::size_t k = 0; k < from.size(); ++k) {
    const std::array<int, 3> e = Channels(palette_[from[k]]);
    int near = 0;
    int far = 0;
    for (int c = 0; c < 3; ++c) {
      const int high = low[c] + side - 1;
      const int out = e[c] < low[c] ? low[c] - e[c] : e[c] > high ? e[c] - high : 0;
      const int across = std::max(std::abs(e[c] - low[c]), std::abs(e[c] - high));
      near += out * out;
      far += across * across;
    }
    least[k] = near;
    bound = std::min(bound, far);
  }
  std::array<std::uint8_t, 256> kept{};
  std::size_t count = 0;
  for (std::size_t k = 0; k < from.size(); ++k) {
    if (least[k] <= bound) kept[count++] = static_cast<std::uint8_t>(k);
  }
  std::stable_sort(kept.begin(), kept.begin() + count,
                   [&](std::uint8_t a, std::uint8_t b) { return least[a] < least[b]; });
  cell.first = static_cast<std::uint32_t>(candidates_.size());
  for (std::size_t k = 0; k < count; ++k) {
    candidates_.push_back(from[kept[k]]);
    least_.push_back(least[kept[k]]);
  }
  cell.count = static_cast<std::uint16_t>(candidates_.size() - cell.first);
  cell.made = true;
}

const InverseColourMap::Cell& InverseColourMap::CoarseCell(int b, int g, int r) {
  constexpr int kBits = 8 - kCoarseShift;
  Cell& cell = coarse_[static_cast<std::size_t>((r << kBits | g) << kBits | b)];
  if (!cell.made) {
    const int low[3] = {b << kCoarseShift, g << kCoarseShift, r << kCoarseShift};
    Make(cell, low, 1 << kCoarseShift, all_);
  }
  return cell;
}

std::uint32_t InverseColourMap::Nearest(std::uint32_t colour) {
  const int value[3] = {static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                        static_cast<int>(colour >> 16 & 0xFF)};
  constexpr int kBits = 8 - kFineShift;
  const int fb = value[0] >> kFineShift, fg = value[1] >> kFineShift, fr = value[2] >> kFineShift;
  Cell& cell = fine_[static_cast<std::size_t>((fr << kBits | fg) << kBits | fb)];
  if (!cell.made) {
    constexpr int kDown = kCoarseShift - kFineShift;
    const Cell& parent = CoarseCell(fb >> kDown, fg >> kDown, fr >> kDown);
    // Copied out: making the fine cell appends to the same vector.
    std::array<std::uint8_t, 256> from{};
    std::copy_n(candidates_.begin() + parent.first, parent.count, from.begin());
    const int low[3] = {fb << kFineShift, fg << kFineShift, fr << kFineShift};
    Make(cell, low, 1 << kFineShift, std::span(from).first(parent.count));
  }
  std::uint32_t best = candidates_[cell.first];
  int bestDistance = Distance(Channels(palette_[best]), value);
  for (std::uint32_t k = cell.first + 1; k < cell.first + cell.count; ++k) {
    if (least_[k] > bestDistance) break;  // neither this one nor any after can be nearer
    const std::uint32_t index = candidates_[k];
    const int d = Distance(Channels(palette_[index]), value);
    if (d < bestDistance || (d == bestDistance && index < best)) {
      bestDistance = d;
      best = index;
    }
  }
  return best;
}

}  // namespace gdi
