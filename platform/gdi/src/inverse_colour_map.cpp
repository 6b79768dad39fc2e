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
      coarse_{std::vector<Cell>(std::size_t{1} << (3 * (8 - kCoarseShift))),
              std::vector<std::uint32_t>(std::size_t{1} << (3 * (8 - kCoarseShift)))},
      fine_{std::vector<Cell>(std::size_t{1} << (3 * (8 - kFineShift))),
            std::vector<std::uint32_t>(std::size_t{1} << (3 * (8 - kFineShift)))} {
  for (std::size_t i = 0; i < all_.size(); ++i) all_[i] = static_cast<std::uint8_t>(i);
}

// Entry e can be nearest (or tied) somewhere in the box only if |p - e|^2 <= |p - e0|^2 for
// some p in it, e0 being any entry: that difference is linear in p, |e|^2 - |e0|^2 -
// 2 p.(e - e0), so its least value over the box is at a corner, picked channel by channel.
// Entries with a positive least value are never nearest inside, and are left out.
void InverseColourMap::Make(Level& level, std::size_t i, const int low[3], int side,
                            std::span<const std::uint8_t> from) {
  int centre[3];
  for (int c = 0; c < 3; ++c) centre[c] = low[c] + side / 2;
  std::uint8_t nearest = from[0];
  int nearestDistance = Distance(Channels(palette_[from[0]]), centre);
  for (const std::uint8_t index : from) {
    const int d = Distance(Channels(palette_[index]), centre);
    if (d < nearestDistance) nearestDistance = d, nearest = index;
  }
  const std::array<int, 3> e0 = Channels(palette_[nearest]);
  const int e0Square = e0[0] * e0[0] + e0[1] * e0[1] + e0[2] * e0[2];
  const std::size_t first = candidates_.size();
  for (const std::uint8_t index : from) {
    const std::array<int, 3> e = Channels(palette_[index]);
    int least = e[0] * e[0] + e[1] * e[1] + e[2] * e[2] - e0Square;
    for (int c = 0; c < 3; ++c) {
      const int towards = e[c] - e0[c];
      least -= 2 * towards * (towards > 0 ? low[c] + side - 1 : low[c]);
    }
    if (least <= 0 || index == nearest) candidates_.push_back(index);
  }
  Cell& cell = level.cells[i];
  cell.count = static_cast<std::uint16_t>(candidates_.size() - first);
  for (std::size_t k = 0; k < 4; ++k) {
    cell.four[k] = candidates_[first + (k < cell.count ? k : 0)];
  }
  level.first[i] = static_cast<std::uint32_t>(first);
}

std::span<const std::uint8_t> InverseColourMap::Candidates(const Level& level,
                                                           std::size_t i) const {
  return std::span(candidates_).subspan(level.first[i], level.cells[i].count);
}

std::size_t InverseColourMap::CoarseCell(int b, int g, int r) {
  constexpr int kBits = 8 - kCoarseShift;
  const auto i = static_cast<std::size_t>((r << kBits | g) << kBits | b);
  if (coarse_.cells[i].count == 0) {
    const int low[3] = {b << kCoarseShift, g << kCoarseShift, r << kCoarseShift};
    Make(coarse_, i, low, 1 << kCoarseShift, all_);
  }
  return i;
}

void InverseColourMap::MakeFine(std::size_t i, int b, int g, int r) {
  constexpr int kDown = kCoarseShift - kFineShift;
  const std::size_t parent = CoarseCell(b >> kDown, g >> kDown, r >> kDown);
  // Copied out: making the fine cell appends to the same vector.
  std::array<std::uint8_t, 256> from{};
  const std::span<const std::uint8_t> list = Candidates(coarse_, parent);
  std::ranges::copy(list, from.begin());
  const int low[3] = {b << kFineShift, g << kFineShift, r << kFineShift};
  Make(fine_, i, low, 1 << kFineShift, std::span(from).first(list.size()));
}

std::uint32_t InverseColourMap::Nearest(std::uint32_t colour) {
  const int value[3] = {static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                        static_cast<int>(colour >> 16 & 0xFF)};
  constexpr int kBits = 8 - kFineShift;
  const int fb = value[0] >> kFineShift, fg = value[1] >> kFineShift, fr = value[2] >> kFineShift;
  const auto i = static_cast<std::size_t>((fr << kBits | fg) << kBits | fb);
  if (fine_.cells[i].count == 0) MakeFine(i, fb, fg, fr);
  // Spelt out: the loop over channels, as a loop, costs a third of the search.
  const auto distance = [&](std::uint32_t index) {
    const RGBQUAD& q = palette_[index];
    const int db = q.rgbBlue - value[0];
    const int dg = q.rgbGreen - value[1];
    const int dr = q.rgbRed - value[2];
    return db * db + dg * dg + dr * dr;
  };
  const Cell& cell = fine_.cells[i];
  // In index order, and `<` keeps the first of equals: ties go to the lowest index.
  std::uint32_t best = cell.four[0];
  int bestDistance = distance(best);
  const auto consider = [&](std::uint32_t index) {
    const int d = distance(index);
    const bool nearer = d < bestDistance;
    bestDistance = nearer ? d : bestDistance;
    best = nearer ? index : best;
  };
  if (cell.count <= 4) {  // no branch on the colours: the padding repeats the first
    for (std::size_t k = 1; k < 4; ++k) consider(cell.four[k]);
  } else {
    for (const std::uint8_t index : Candidates(fine_, i).subspan(1)) consider(index);
  }
  return best;
}

}  // namespace gdi
