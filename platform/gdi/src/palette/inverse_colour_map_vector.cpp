// The search of a colour's candidates with vectors, one source that Highway compiles for every
// target (foreach_target.h includes it again for each): the keys of a block's eight entries at
// once, and the least of them by a minimum across lanes.
#include <cstddef>
#include <cstdint>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "palette/inverse_colour_map_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// foreach_target.h first, then highway.h: that order is Highway's own.
#include <hwy/highway.h>

#include "palette/inverse_colour_map.h"

HWY_BEFORE_NAMESPACE();
namespace gdi {
namespace HWY_NAMESPACE {

#if HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128

namespace {

namespace hn = hwy::HWY_NAMESPACE;

// Keys are below 2^26 (three squares of at most 255^2, above eight bits of index), so signed
// lanes hold them, which every target compares.
using D32 = hn::CappedTag<std::int32_t, 8>;  // a block, or a part of one
using DU32 = hn::RebindToUnsigned<D32>;
using D16 = hn::Repartition<std::int16_t, D32>;

// The keys (distance << 8 | index) of the entries at `entries` for a colour whose blue and red
// are `blueRed`'s 16-bit halves and whose green is `green`'s lower half, as an entry's lanes
// hold its channels after masking: the differences in 16-bit lanes, squared and summed in pairs
// into 32 bits. (Vectors, not a struct of them: a scalable vector cannot be a member.)
hn::Vec<D32> keys(const std::uint32_t* entries, hn::Vec<D16> blueRed, hn::Vec<D16> green) noexcept {
  const D32 d;
  const DU32 du;
  const D16 d16;
  const hn::Vec<DU32> e = hn::Load(du, entries);
  const hn::Vec<D16> dBlueRed =
      hn::Sub(hn::BitCast(d16, hn::And(e, hn::Set(du, 0x00FF00FFu))), blueRed);
  const hn::Vec<D16> dGreen =
      hn::Sub(hn::BitCast(d16, hn::And(hn::ShiftRight<8>(e), hn::Set(du, 0xFFu))), green);
  hn::Vec<D32> odd = hn::Zero(d);
  hn::Vec<D32> sum = hn::ReorderWidenMulAccumulate(d, dBlueRed, dBlueRed, hn::Zero(d), odd);
  sum = hn::ReorderWidenMulAccumulate(d, dGreen, dGreen, sum, odd);
  const hn::Vec<D32> distance = hn::RearrangeToOddPlusEven(sum, odd);
  return hn::Or(hn::ShiftLeft<8>(distance), hn::BitCast(d, hn::ShiftRight<24>(e)));
}

std::uint32_t nearestIn(const InverseColourMap& map, const InverseColourMap::Cell& cell,
                        std::uint32_t colour) noexcept {
  const D32 d;
  const DU32 du;
  const D16 d16;
  const hn::Vec<D16> blueRed = hn::BitCast(d16, hn::Set(du, colour & 0x00FF00FF));
  const hn::Vec<D16> green = hn::BitCast(d16, hn::Set(du, colour >> 8 & 0xFF));
  // A cell keeps at least one block; most keep one.
  const std::uint32_t* first = map.BlockOf(cell, 0).entry.data();
  hn::Vec<D32> least = keys(first, blueRed, green);
  for (std::size_t i = hn::Lanes(d); i < 8; i += hn::Lanes(d)) {
    least = hn::Min(least, keys(first + i, blueRed, green));
  }
  for (std::size_t n = 1; n < cell.count; ++n) {
    const std::uint32_t* entries = map.BlockOf(cell, n).entry.data();
    for (std::size_t i = 0; i < 8; i += hn::Lanes(d)) {
      least = hn::Min(least, keys(entries + i, blueRed, green));
    }
  }
  return static_cast<std::uint32_t>(hn::GetLane(hn::MinOfLanes(d, least))) & 0xFF;
}

}  // namespace

// dst[k] = map.Nearest of the pixel at src + k * step (bytes B, G, R), for k < count. One
// function for the run, so that the search is inlined and the searches of neighbouring pixels
// overlap; a run of one colour is searched once.
void NearestRun(InverseColourMap& map, const std::uint8_t* src, std::ptrdiff_t step,
                std::uint8_t* dst, std::size_t count) noexcept {
  std::uint32_t lastColour = 0xFFFFFFFF;  // no colour has a fourth byte
  std::uint32_t lastIndex = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t* s = src + step * static_cast<std::ptrdiff_t>(k);
    const std::uint32_t colour = s[0] | std::uint32_t{s[1]} << 8 | std::uint32_t{s[2]} << 16;
    if (colour != lastColour) {
      lastColour = colour;
      lastIndex = nearestIn(map, map.CellOf(colour), colour);
    }
    dst[k] = static_cast<std::uint8_t>(lastIndex);
  }
}

#endif

}  // namespace HWY_NAMESPACE
}  // namespace gdi
HWY_AFTER_NAMESPACE();
