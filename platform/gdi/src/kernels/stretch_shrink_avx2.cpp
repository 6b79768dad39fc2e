// The shrinking loops in 256-bit registers: two lanes, or two halving steps, a turn, each in its
// own 128-bit half (pshufb stays within one), with the SSSE3 step for an odd last one.
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "kernels/stretch_shrink.h"
#include "kernels/stretch_shrink_x86.h"

namespace gdi {

namespace {

using shrink_x86::Load;
using shrink_x86::Store;

// Places the 16 bytes at `low` in the lower half and those at `high` in the upper; the addresses
// need not be adjacent or aligned, but each must have 16 readable bytes.
__attribute__((target("avx2"))) inline __m256i Load2(const std::uint8_t* low,
                                                     const std::uint8_t* high) noexcept {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(Load(low)), Load(high), 1);
}

__attribute__((target("avx2"))) inline __m256i Load256(const std::uint8_t* p) noexcept {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Repeats one 16-byte mask in both halves, because the 256-bit byte shuffle indexes each half from
// its own byte 0.
__attribute__((target("avx2"))) inline __m256i Both(__m128i mask) noexcept {
  return _mm256_broadcastsi128_si256(mask);
}

// Everything but kAnd falls through to OR, so callers must deal with kNone and kAverage before
// they get here.
template <Combine kCombine>
__attribute__((target("avx2"))) inline __m256i Op(__m256i a, __m256i b) noexcept {
  if constexpr (kCombine == Combine::kAnd) return _mm256_and_si256(a, b);
  return _mm256_or_si256(a, b);
}

template <Combine kCombine, bool kTwoRows>
__attribute__((target("avx2"))) inline __m256i Rows(__m256i top, __m256i bottom) noexcept {
  if constexpr (kTwoRows && kCombine != Combine::kNone) return Op<kCombine>(top, bottom);
  return top;
}

// As shrink_x86::MeanOfFour.
__attribute__((target("avx2"))) inline __m256i MeanOfFour(__m256i h1, __m256i h2,
                                                          __m256i odd) noexcept {
  // The final AND with 1 leaves 0 or 1 in each byte, the amount to take off. For samples 0, 1, 0,
  // 0: h1 = 1, h2 = 0 and their average is 1; `odd` and h1 ^ h2 both have the low bit set, so 1
  // comes off and gives 0, which is (1 + 2) >> 2.
  const __m256i high =
      _mm256_and_si256(_mm256_and_si256(odd, _mm256_xor_si256(h1, h2)), _mm256_set1_epi8(1));
  return _mm256_sub_epi8(_mm256_avg_epu8(h1, h2), high);
}

// As shrink_x86::Combined.
template <Combine kCombine, bool kTwoRows>
__attribute__((target("avx2"))) inline __m256i Combined(__m256i top, __m256i bottom, __m256i self,
                                                        __m256i next) noexcept {
  if constexpr (kCombine == Combine::kNone) {
    return _mm256_shuffle_epi8(top, self);
  } else if constexpr (kCombine == Combine::kAverage && kTwoRows) {
    // Averaging the rows before shuffling makes h1 the `self` pixel's column and h2 the `next`
    // pixel's. The parity bits go through the same masks so that they stay beside the averages
    // they correct.
    const __m256i mean = _mm256_avg_epu8(top, bottom);
    const __m256i odd = _mm256_xor_si256(top, bottom);
    return MeanOfFour(
        _mm256_shuffle_epi8(mean, self), _mm256_shuffle_epi8(mean, next),
        _mm256_or_si256(_mm256_shuffle_epi8(odd, self), _mm256_shuffle_epi8(odd, next)));
  } else if constexpr (kCombine == Combine::kAverage) {
    return _mm256_avg_epu8(_mm256_shuffle_epi8(top, self), _mm256_shuffle_epi8(top, next));
  } else {
    // Combining the rows first needs two shuffles instead of four; AND and OR give the same result
    // in either order.
    const __m256i v = Rows<kCombine, kTwoRows>(top, bottom);
    return Op<kCombine>(_mm256_shuffle_epi8(v, self), _mm256_shuffle_epi8(v, next));
  }
}

// Two halving steps: the low halves of steps 0 and 1 in `low`, their high halves in `high`.
struct Halves {
  __m256i low;
  __m256i high;
};

// The two steps start 24 bytes (eight source pixels) apart. The furthest load ends at p + 48,
// exactly the end of the 16 source pixels, so nothing past them is read.
__attribute__((target("avx2"))) inline Halves HalvesAt(const std::uint8_t* p) noexcept {
  return {Load2(p, p + 24), Load2(p + 8, p + 32)};
}

// As shrink_x86::Means.
template <bool kTwoRows>
__attribute__((target("avx2"))) inline __m256i Means(__m256i top, __m256i bottom,
                                                     __m256i pairs) noexcept {
  const __m256i ones = _mm256_set1_epi8(1);
  // The samples must be the first operand, which is taken as unsigned; the ones are the signed
  // one. A sum is at most 510, so the 16-bit saturation never acts.
  const __m256i sum = _mm256_maddubs_epi16(_mm256_shuffle_epi8(top, pairs), ones);
  if constexpr (!kTwoRows) {
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(1)), 1);
  }
  // Four samples add up to at most 1020, still within a word. For 10, 11 and 12, 12 the sum is 45,
  // and (45 + 2) >> 2 = 11. The zeroed fourth channel stays 0, as 2 >> 2 is 0.
  const __m256i both =
      _mm256_add_epi16(sum, _mm256_maddubs_epi16(_mm256_shuffle_epi8(bottom, pairs), ones));
  return _mm256_srli_epi16(_mm256_add_epi16(both, _mm256_set1_epi16(2)), 2);
}

// As shrink_x86::WithNext.
template <Combine kCombine, bool kTwoRows>
__attribute__((target("avx2"))) inline __m256i WithNext(__m256i top, __m256i bottom) noexcept {
  if constexpr (kCombine == Combine::kNone) {
    return top;
  } else {
    const __m256i v = Rows<kCombine, kTwoRows>(top, bottom);
    // The shift works within each half and brings zeros into its top three bytes, which spoils
    // them for AND; the Firsts masks read no byte above 12, so these never reach the result.
    return Op<kCombine>(v, _mm256_srli_si256(v, 3));
  }
}

// As shrink_x86::Halved.
template <Combine kCombine, bool kTwoRows>
__attribute__((target("avx2"))) inline __m256i Halved(Halves top, Halves bottom) noexcept {
  if constexpr (kCombine == Combine::kAverage) {
    // The pack also works within each half, so each step's four pixels come out in order with no
    // permute. The means are at most 255, so its saturation changes nothing.
    return _mm256_packus_epi16(
        Means<kTwoRows>(top.low, bottom.low, Both(shrink_x86::PairsLow())),
        Means<kTwoRows>(top.high, bottom.high, Both(shrink_x86::PairsHigh())));
  }
  // The two masks fill different slots and write zeros elsewhere, so OR merely joins the halves.
  return _mm256_or_si256(_mm256_shuffle_epi8(WithNext<kCombine, kTwoRows>(top.low, bottom.low),
                                             Both(shrink_x86::FirstsLow())),
                         _mm256_shuffle_epi8(WithNext<kCombine, kTwoRows>(top.high, bottom.high),
                                             Both(shrink_x86::FirstsHigh())));
}

// Two lanes a turn, their masks side by side in one load; the fields in locals, as in the SSSE3
// loop.
template <Combine kCombine, bool kTwoRows>
__attribute__((target("avx2"))) void LanesAvx2(SourceRows rows, std::uint8_t* dst,
                                               const ShrinkLanes& lanes) noexcept {
  const std::size_t count = lanes.count;
  const LaneSpot* spot = lanes.spot;
  const std::array<std::uint8_t, 16>* self = lanes.self;
  const std::array<std::uint8_t, 16>* next = lanes.next;
  std::size_t w = 0;
  for (; w + 2 <= count; w += 2) {
    const LaneSpot a = spot[w];
    const LaneSpot b = spot[w + 1];
    const __m256i top = Load2(rows.top + a.source, rows.top + b.source);
    // With one row, `rows.bottom` is never read; `top` merely fills the parameter.
    const __m256i bottom = kTwoRows ? Load2(rows.bottom + a.source, rows.bottom + b.source) : top;
    // Each 32-byte load takes the masks of lanes w and w + 1, which are adjacent array elements.
    const __m256i r =
        Combined<kCombine, kTwoRows>(top, bottom, Load256(self[w].data()), Load256(next[w].data()));
    // The earlier lane must be stored first: each store writes 16 bytes, and where a lane has
    // fewer than four pixels its zero slots may cover the next lane's first ones. With three
    // pixels at dest 0 and the next lane at dest 3, the second store replaces the zeros in pixel
    // 3.
    Store(dst + 4 * a.dest, _mm256_castsi256_si128(r));
    Store(dst + 4 * b.dest, _mm256_extracti128_si256(r, 1));
  }
  if (w < count) {
    const __m128i top = Load(rows.top + spot[w].source);
    const __m128i bottom = kTwoRows ? Load(rows.bottom + spot[w].source) : top;
    Store(dst + 4 * spot[w].dest,
          shrink_x86::Combined<kCombine, kTwoRows>(top, bottom, Load(self[w]), Load(next[w])));
  }
}

template <Combine kCombine, bool kTwoRows>
__attribute__((target("avx2"))) void HalvingAvx2(SourceRows rows, std::uint8_t* dst,
                                                 std::size_t count) noexcept {
  std::size_t q = 0;
  // Destination pixel q starts at source byte 6 * q, two 3-byte pixels for each one written. A
  // count of 12 takes one turn here and leaves q = 8 for the step below, at source byte 48 and
  // destination byte 32.
  for (; q + 2 * kLanePixels <= count; q += 2 * kLanePixels) {
    const Halves top = HalvesAt(rows.top + 6 * q);
    const Halves bottom = kTwoRows ? HalvesAt(rows.bottom + 6 * q) : top;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * q),
                        Halved<kCombine, kTwoRows>(top, bottom));
  }
  // As `count` is a multiple of kLanePixels, exactly four pixels remain here, which one 128-bit
  // step fills.
  if (q < count) {
    const shrink_x86::Halves top = shrink_x86::HalvesAt(rows.top + 6 * q);
    const shrink_x86::Halves bottom = kTwoRows ? shrink_x86::HalvesAt(rows.bottom + 6 * q) : top;
    Store(dst + 4 * q, shrink_x86::Halved<kCombine, kTwoRows>(top, bottom));
  }
}

template <Combine kCombine>
ShrinkKernels kernelsFor() noexcept {
  ShrinkKernels kernels;
  kernels.lanes[0] = LanesAvx2<kCombine, false>;
  kernels.lanes[1] = LanesAvx2<kCombine, true>;
  kernels.halving[0] = HalvingAvx2<kCombine, false>;
  kernels.halving[1] = HalvingAvx2<kCombine, true>;
  return kernels;
}

}  // namespace

// The returned functions may run only on a processor with AVX2; nothing here checks for it. A
// `combine` outside the four cases gives null pointers.
ShrinkKernels Avx2ShrinkKernels(Combine combine) noexcept {
  return shrink_x86::KernelsForCombine(combine,
                                       []<Combine kCombine>() { return kernelsFor<kCombine>(); });
}

}  // namespace gdi

#endif
