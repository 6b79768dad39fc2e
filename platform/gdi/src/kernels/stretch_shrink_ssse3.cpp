// The shrinking loops in 128-bit registers. The mean of a group is that of four samples, each
// of its first and last row with its first and last pixel (the same one twice for a group of
// one column or row): a group of n in {1, 2, 4} pixels counts each 4 / n times, so their mean
// rounded half up is the group's, as the generic path has it. Of one row it is that of two.
#if defined(__x86_64__) || defined(__i386__)

#include <tmmintrin.h>

#include "kernels/stretch_shrink.h"
#include "kernels/stretch_shrink_x86.h"

namespace gdi {

namespace {

using shrink_x86::Load;
using shrink_x86::Store;

// The lane's fields are read into locals: the stores may alias anything a byte pointer reaches.
template <Combine kCombine, bool kTwoRows>
__attribute__((target("ssse3"))) void LanesSsse3(SourceRows rows, std::uint8_t* dst,
                                                 const ShrinkLanes& lanes) noexcept {
  const std::size_t count = lanes.count;
  const LaneSpot* spot = lanes.spot;
  const std::array<std::uint8_t, 16>* self = lanes.self;
  const std::array<std::uint8_t, 16>* next = lanes.next;
  for (std::size_t w = 0; w < count; ++w) {
    const std::uint32_t at = spot[w].source;
    const __m128i top = Load(rows.top + at);
    const __m128i bottom = kTwoRows ? Load(rows.bottom + at) : top;
    const __m128i r =
        shrink_x86::Combined<kCombine, kTwoRows>(top, bottom, Load(self[w]), Load(next[w]));
    Store(dst + 4 * spot[w].dest, r);
  }
}

template <Combine kCombine, bool kTwoRows>
__attribute__((target("ssse3"))) void HalvingSsse3(SourceRows rows, std::uint8_t* dst,
                                                   std::size_t count) noexcept {
  for (std::size_t q = 0; q < count; q += kLanePixels) {
    const shrink_x86::Halves top = shrink_x86::HalvesAt(rows.top + 6 * q);
    const shrink_x86::Halves bottom = kTwoRows ? shrink_x86::HalvesAt(rows.bottom + 6 * q) : top;
    Store(dst + 4 * q, shrink_x86::Halved<kCombine, kTwoRows>(top, bottom));
  }
}

template <Combine kCombine>
ShrinkKernels kernelsFor() noexcept {
  ShrinkKernels kernels;
  kernels.lanes[0] = LanesSsse3<kCombine, false>;
  kernels.lanes[1] = LanesSsse3<kCombine, true>;
  kernels.halving[0] = HalvingSsse3<kCombine, false>;
  kernels.halving[1] = HalvingSsse3<kCombine, true>;
  return kernels;
}

}  // namespace

ShrinkKernels Ssse3ShrinkKernels(Combine combine) noexcept {
  return shrink_x86::KernelsForCombine(combine,
                                       []<Combine kCombine>() { return kernelsFor<kCombine>(); });
}

}  // namespace gdi

#endif
