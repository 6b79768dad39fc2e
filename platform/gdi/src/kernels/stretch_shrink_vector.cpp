// The shrinking lanes and halving loops (stretch_shrink.h), one source that Highway compiles for
// every target (foreach_target.h includes it again for each). They work in 16-byte blocks, as
// the byte shuffles of every target do: a block is one lane, or four pixels of halving; where
// vectors hold two blocks, a step takes two.
//
// The mean of a group is that of four samples, each of its first and last row with its first
// and last pixel (the same one twice for a group of one column or row): a group of n in
// {1, 2, 4} pixels counts each 4 / n times, so their mean rounded half up is the group's, as
// the generic path has it. Of one row it is that of two.
#include <array>
#include <cstddef>
#include <cstdint>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "kernels/stretch_shrink_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// foreach_target.h first, then highway.h: that order is Highway's own.
#include <hwy/highway.h>

#include "kernels/stretch_shrink.h"

HWY_BEFORE_NAMESPACE();
namespace gdi {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128

const VectorShrinkKernels kKernels{};  // every field null: the scalar loops serve

#else

using D16 = hn::FixedTag<std::uint8_t, 16>;  // one block
#if HWY_HAVE_SCALABLE
using DStep = D16;
#else
using DStep = hn::CappedTag<std::uint8_t, 32>;  // two blocks where the target has them
#endif
constexpr bool kTwoBlocks = hn::MaxLanes(DStep()) == 32;

constexpr std::uint8_t kZero = 0x80;  // a shuffle index that writes 0

// Halving: a pair's first pixel, to the first two slots from `low` and the last two from
// `high`; each channel's two samples side by side, for means().
alignas(16) constexpr std::uint8_t kFirstsLow[16] = {
    0, 1, 2, kZero, 6, 7, 8, kZero, kZero, kZero, kZero, kZero, kZero, kZero, kZero, kZero};
alignas(16) constexpr std::uint8_t kFirstsHigh[16] = {
    kZero, kZero, kZero, kZero, kZero, kZero, kZero, kZero, 4, 5, 6, kZero, 10, 11, 12, kZero};
alignas(16) constexpr std::uint8_t kPairsLow[16] = {0, 3, 1, 4,  2, 5,  kZero, kZero,
                                                    6, 9, 7, 10, 8, 11, kZero, kZero};
alignas(16) constexpr std::uint8_t kPairsHigh[16] = {4,  7,  5,  8,  6,  9,  kZero, kZero,
                                                     10, 13, 11, 14, 12, 15, kZero, kZero};
// The low byte of each 16-bit word, to a block's bottom half (low) or top half (high).
alignas(16) constexpr std::uint8_t kPackLow[16] = {
    0, 2, 4, 6, 8, 10, 12, 14, kZero, kZero, kZero, kZero, kZero, kZero, kZero, kZero};
alignas(16) constexpr std::uint8_t kPackHigh[16] = {
    kZero, kZero, kZero, kZero, kZero, kZero, kZero, kZero, 0, 2, 4, 6, 8, 10, 12, 14};

template <Combine C, class V>
V op(V a, V b) noexcept {
  if constexpr (C == Combine::kAnd) return hn::And(a, b);
  return hn::Or(a, b);
}

// The rows combined byte by byte; the top row alone when there is one.
template <Combine C, bool TwoRows, class V>
V rowsOf(V top, V bottom) noexcept {
  if constexpr (TwoRows && C != Combine::kNone) return op<C>(top, bottom);
  return top;
}

// (a + b + 1) >> 1 for bytes. Highway 1.0.3's AverageRound on SVE (not SVE2) adds in 8 bits
// and loses the carry (the arm64 tests under qemu found it): there, (a | b) - ((a ^ b) >> 1),
// the same mean with no carry to lose.
template <class V>
V averageUp(V a, V b) noexcept {
#if HWY_TARGET == HWY_SVE
  return hn::Sub(hn::Or(a, b), hn::ShiftRight<1>(hn::Xor(a, b)));
#else
  return hn::AverageRound(a, b);
#endif
}

// The mean of four bytes a, b, c, d rounded half up, (a + b + c + d + 2) >> 2, from h1 =
// avg(a, b) and h2 = avg(c, d) (each rounded up): avg(h1, h2) is one too high exactly when
// a + b or c + d was odd (`odd`, its low bit: a ^ b | c ^ d), so that its rounding added a half,
// and h1 + h2 is odd, so that the last rounding added another. Checked for all 2^32 inputs.
template <class D, class V>
V meanOfFour(D d, V h1, V h2, V odd) noexcept {
  const V high = hn::And(hn::And(odd, hn::Xor(h1, h2)), hn::Set(d, 1));
  return hn::Sub(averageUp(h1, h2), high);
}

// A lane: the pixels `self` picks combined with those `next` picks, in the group's rows.
template <Combine C, bool TwoRows, class D, class V>
V combined(D d, V top, V bottom, V self, V next) noexcept {
  if constexpr (C == Combine::kNone) {
    return hn::TableLookupBytesOr0(top, self);
  } else if constexpr (C == Combine::kAverage && TwoRows) {
    const V mean = averageUp(top, bottom);
    const V odd = hn::Xor(top, bottom);
    return meanOfFour(
        d, hn::TableLookupBytesOr0(mean, self), hn::TableLookupBytesOr0(mean, next),
        hn::Or(hn::TableLookupBytesOr0(odd, self), hn::TableLookupBytesOr0(odd, next)));
  } else if constexpr (C == Combine::kAverage) {
    return averageUp(hn::TableLookupBytesOr0(top, self), hn::TableLookupBytesOr0(top, next));
  } else {
    const V v = rowsOf<C, TwoRows>(top, bottom);
    return op<C>(hn::TableLookupBytesOr0(v, self), hn::TableLookupBytesOr0(v, next));
  }
}

// One lane in one block.
template <Combine C, bool TwoRows>
void oneLane(SourceRows rows, std::uint8_t* dst, LaneSpot spot, const std::uint8_t* self,
             const std::uint8_t* next) noexcept {
  const D16 d;
  const auto top = hn::LoadU(d, rows.top + spot.source);
  const auto bottom = TwoRows ? hn::LoadU(d, rows.bottom + spot.source) : top;
  hn::StoreU(combined<C, TwoRows>(d, top, bottom, hn::LoadU(d, self), hn::LoadU(d, next)), d,
             dst + 4 * spot.dest);
}

// The lane's fields are read into locals: the stores may alias anything a byte pointer reaches.
// Two lanes a step where vectors hold two blocks: their masks lie side by side.
template <Combine C, bool TwoRows>
void lanes(SourceRows rows, std::uint8_t* dst, const ShrinkLanes& lanes) noexcept {
  const std::size_t count = lanes.count;
  const LaneSpot* spot = lanes.spot;
  const std::array<std::uint8_t, 16>* self = lanes.self;
  const std::array<std::uint8_t, 16>* next = lanes.next;
  std::size_t w = 0;
  if constexpr (kTwoBlocks) {
    const DStep d;
    const hn::Half<DStep> half;
    for (; w + 2 <= count; w += 2) {
      const LaneSpot a = spot[w];
      const LaneSpot b = spot[w + 1];
      const auto top = hn::Combine(d, hn::LoadU(half, rows.top + b.source),
                                   hn::LoadU(half, rows.top + a.source));
      const auto bottom = TwoRows ? hn::Combine(d, hn::LoadU(half, rows.bottom + b.source),
                                                hn::LoadU(half, rows.bottom + a.source))
                                  : top;
      const auto r = combined<C, TwoRows>(d, top, bottom, hn::LoadU(d, self[w].data()),
                                          hn::LoadU(d, next[w].data()));
      hn::StoreU(hn::LowerHalf(half, r), half, dst + 4 * a.dest);
      hn::StoreU(hn::UpperHalf(half, r), half, dst + 4 * b.dest);
    }
  }
  for (; w < count; ++w) oneLane<C, TwoRows>(rows, dst, spot[w], self[w].data(), next[w].data());
}

// Halving, four destination pixels a block from the 24 source bytes of eight: bytes 0-15 hold
// pairs 0 and 1 (`low`), bytes 8-23 pairs 2 and 3 (`high`, at their bytes 4-15). (Plain
// vectors, not a struct of them: a scalable vector cannot be a member.)
template <class D>
hn::Vec<D> lowHalfAt(D d, const std::uint8_t* p) noexcept {
  if constexpr (hn::MaxLanes(D()) == 32) {
    const hn::Half<D> half;
    return hn::Combine(d, hn::LoadU(half, p + 24), hn::LoadU(half, p));
  } else {
    return hn::LoadU(d, p);
  }
}

// The rounded mean of each channel's samples in 16 bits, where the pairs lie in fixed places:
// `pairs` places a channel's two samples of a row side by side, and a word's two bytes are
// added; a row's pairs fill 8 words, two pixels.
template <bool TwoRows, class D>
hn::Vec<D> means(D d, hn::Vec<D> top, hn::Vec<D> bottom, hn::Vec<D> pairs) noexcept {
  const hn::Repartition<std::uint16_t, D> d16;
  const auto sumOf = [&](hn::Vec<D> row) {
    const auto words = hn::BitCast(d16, hn::TableLookupBytesOr0(row, pairs));
    return hn::Add(hn::And(words, hn::Set(d16, 0xFF)), hn::ShiftRight<8>(words));
  };
  if constexpr (!TwoRows) {
    return hn::BitCast(d, hn::ShiftRight<1>(hn::Add(sumOf(top), hn::Set(d16, 1))));
  } else {
    const auto both = hn::Add(sumOf(top), sumOf(bottom));
    return hn::BitCast(d, hn::ShiftRight<2>(hn::Add(both, hn::Set(d16, 2))));
  }
}

// Each pixel combined with the next, in one half.
template <Combine C, bool TwoRows, class D>
hn::Vec<D> withNext(D d, hn::Vec<D> top, hn::Vec<D> bottom) noexcept {
  if constexpr (C == Combine::kNone) {
    return top;
  } else {
    const hn::Vec<D> v = rowsOf<C, TwoRows>(top, bottom);
    return op<C>(v, hn::ShiftRightBytes<3>(d, v));
  }
}

// Each pair's pixels combined (the rows, then each pixel with the next: a shift by one pixel),
// and the pairs' first pixels kept; dropping keeps the first pixels of the top row.
template <Combine C, bool TwoRows, class D>
void halvingStep(D d, SourceRows rows, std::uint8_t* dst, std::size_t q) noexcept {
  const std::uint8_t* t = rows.top + 6 * q;
  const std::uint8_t* b = rows.bottom + 6 * q;
  const hn::Vec<D> topLow = lowHalfAt(d, t);
  const hn::Vec<D> topHigh = lowHalfAt(d, t + 8);
  const hn::Vec<D> bottomLow = TwoRows ? lowHalfAt(d, b) : topLow;
  const hn::Vec<D> bottomHigh = TwoRows ? lowHalfAt(d, b + 8) : topHigh;
  hn::Vec<D> r;
  if constexpr (C == Combine::kAverage) {
    const auto low = means<TwoRows>(d, topLow, bottomLow, hn::LoadDup128(d, kPairsLow));
    const auto high = means<TwoRows>(d, topHigh, bottomHigh, hn::LoadDup128(d, kPairsHigh));
    r = hn::Or(hn::TableLookupBytesOr0(low, hn::LoadDup128(d, kPackLow)),
               hn::TableLookupBytesOr0(high, hn::LoadDup128(d, kPackHigh)));
  } else {
    r = hn::Or(hn::TableLookupBytesOr0(withNext<C, TwoRows>(d, topLow, bottomLow),
                                       hn::LoadDup128(d, kFirstsLow)),
               hn::TableLookupBytesOr0(withNext<C, TwoRows>(d, topHigh, bottomHigh),
                                       hn::LoadDup128(d, kFirstsHigh)));
  }
  hn::StoreU(r, d, dst + 4 * q);
}

template <Combine C, bool TwoRows>
void halving(SourceRows rows, std::uint8_t* dst, std::size_t count) noexcept {
  std::size_t q = 0;
  if constexpr (kTwoBlocks) {
    for (; q + 2 * kLanePixels <= count; q += 2 * kLanePixels) {
      halvingStep<C, TwoRows>(DStep(), rows, dst, q);
    }
  }
  for (; q < count; q += kLanePixels) halvingStep<C, TwoRows>(D16(), rows, dst, q);
}

template <Combine C>
constexpr ShrinkKernels kernelsFor() noexcept {
  ShrinkKernels kernels;
  kernels.lanes[0] = lanes<C, false>;
  kernels.lanes[1] = lanes<C, true>;
  kernels.halving[0] = halving<C, false>;
  kernels.halving[1] = halving<C, true>;
  return kernels;
}

const VectorShrinkKernels kKernels{.keep = kernelsFor<Combine::kNone>(),
                                   .andFold = kernelsFor<Combine::kAnd>(),
                                   .orFold = kernelsFor<Combine::kOr>(),
                                   .mean = kernelsFor<Combine::kAverage>()};

#endif

}  // namespace

// Not noexcept: Highway's dispatch table holds plain function types.
const VectorShrinkKernels* ShrinkKernelsOfTarget() {
  return &kKernels;
}

}  // namespace HWY_NAMESPACE
}  // namespace gdi
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace gdi {

HWY_EXPORT(ShrinkKernelsOfTarget);

const VectorShrinkKernels& ChosenShrinkKernels() noexcept {
  return *HWY_DYNAMIC_DISPATCH(ShrinkKernelsOfTarget)();
}

}  // namespace gdi
#endif
