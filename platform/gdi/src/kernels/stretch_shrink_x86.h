// The shrinking loops' steps in 128-bit registers, shared by the SSSE3 loops and the AVX2 ones
// (for their last step). x86 only.
#pragma once

#include <tmmintrin.h>

#include <array>
#include <cstdint>

#include "kernels/kernels.h"
#include "kernels/stretch_shrink.h"

namespace gdi::shrink_x86 {

// `make.template operator()<kCombine>()` for the run-time `combine`: one instruction set's
// kernels, instantiated for what the copy combines.
template <class Make>
ShrinkKernels KernelsForCombine(Combine combine, Make make) noexcept {
  switch (combine) {
    case Combine::kNone:
      return make.template operator()<Combine::kNone>();
    case Combine::kAnd:
      return make.template operator()<Combine::kAnd>();
    case Combine::kOr:
      return make.template operator()<Combine::kOr>();
    case Combine::kAverage:
      return make.template operator()<Combine::kAverage>();
  }
  return {};
}

__attribute__((target("ssse3"))) inline __m128i Load(const std::uint8_t* p) noexcept {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__attribute__((target("ssse3"))) inline __m128i Load(
    const std::array<std::uint8_t, 16>& mask) noexcept {
  return Load(mask.data());
}

__attribute__((target("ssse3"))) inline void Store(std::uint8_t* p, __m128i v) noexcept {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

template <Combine kCombine>
__attribute__((target("ssse3"))) inline __m128i Op(__m128i a, __m128i b) noexcept {
  if constexpr (kCombine == Combine::kAnd) return _mm_and_si128(a, b);
  return _mm_or_si128(a, b);
}

// The rows combined byte by byte; the top row alone when there is one.
template <Combine kCombine, bool kTwoRows>
__attribute__((target("ssse3"))) inline __m128i Rows(__m128i top, __m128i bottom) noexcept {
  if constexpr (kTwoRows && kCombine != Combine::kNone) return Op<kCombine>(top, bottom);
  return top;
}

// The mean of four bytes a, b, c, d rounded half up, (a + b + c + d + 2) >> 2, from h1 =
// pavgb(a, b) and h2 = pavgb(c, d): pavgb(h1, h2) is one too high exactly when a + b or c + d
// was odd (`odd`, its low bit: a ^ b | c ^ d), so that its rounding added a half, and h1 + h2 is
// odd, so that the last rounding added another. Checked for all 2^32 inputs.
__attribute__((target("ssse3"))) inline __m128i MeanOfFour(__m128i h1, __m128i h2,
                                                           __m128i odd) noexcept {
  const __m128i high = _mm_and_si128(_mm_and_si128(odd, _mm_xor_si128(h1, h2)), _mm_set1_epi8(1));
  return _mm_sub_epi8(_mm_avg_epu8(h1, h2), high);
}

// A lane: the pixels `self` picks combined with those `next` picks, in the group's rows.
template <Combine kCombine, bool kTwoRows>
__attribute__((target("ssse3"))) inline __m128i Combined(__m128i top, __m128i bottom, __m128i self,
                                                         __m128i next) noexcept {
  if constexpr (kCombine == Combine::kNone) {
    return _mm_shuffle_epi8(top, self);
  } else if constexpr (kCombine == Combine::kAverage && kTwoRows) {
    const __m128i mean = _mm_avg_epu8(top, bottom);
    const __m128i odd = _mm_xor_si128(top, bottom);
    return MeanOfFour(_mm_shuffle_epi8(mean, self), _mm_shuffle_epi8(mean, next),
                      _mm_or_si128(_mm_shuffle_epi8(odd, self), _mm_shuffle_epi8(odd, next)));
  } else if constexpr (kCombine == Combine::kAverage) {
    return _mm_avg_epu8(_mm_shuffle_epi8(top, self), _mm_shuffle_epi8(top, next));
  } else {
    const __m128i v = Rows<kCombine, kTwoRows>(top, bottom);
    return Op<kCombine>(_mm_shuffle_epi8(v, self), _mm_shuffle_epi8(v, next));
  }
}

// Halving, four destination pixels from the 24 source bytes of eight: bytes 0-15 hold pairs 0
// and 1, bytes 8-23 pairs 2 and 3 (at their bytes 4-15).
struct Halves {
  __m128i low;
  __m128i high;
};

__attribute__((target("ssse3"))) inline Halves HalvesAt(const std::uint8_t* p) noexcept {
  return {Load(p), Load(p + 8)};
}

// A pair's first pixel, to the first two slots from `low` and the last two from `high`.
__attribute__((target("ssse3"))) inline __m128i FirstsLow() noexcept {
  return _mm_setr_epi8(0, 1, 2, -128, 6, 7, 8, -128, -128, -128, -128, -128, -128, -128, -128,
                       -128);
}
__attribute__((target("ssse3"))) inline __m128i FirstsHigh() noexcept {
  return _mm_setr_epi8(-128, -128, -128, -128, -128, -128, -128, -128, 4, 5, 6, -128, 10, 11, 12,
                       -128);
}
// AND and OR combine the rows, then each pixel with the next (a shift by one pixel), and keep
// the pairs' first pixels; dropping keeps the first pixels of the top row.
// Each channel's two samples side by side, for Means.
__attribute__((target("ssse3"))) inline __m128i PairsLow() noexcept {
  return _mm_setr_epi8(0, 3, 1, 4, 2, 5, -128, -128, 6, 9, 7, 10, 8, 11, -128, -128);
}
__attribute__((target("ssse3"))) inline __m128i PairsHigh() noexcept {
  return _mm_setr_epi8(4, 7, 5, 8, 6, 9, -128, -128, 10, 13, 11, 14, 12, 15, -128, -128);
}

// The rounded mean of each channel's samples in 16 bits, fewer steps than MeanOfFour where
// the pairs lie in fixed places: pshufb by `pairs` places a channel's two samples of a row side
// by side, pmaddubsw adds them; a row's pairs fill 8 words, two pixels.
template <bool kTwoRows>
__attribute__((target("ssse3"))) inline __m128i Means(__m128i top, __m128i bottom,
                                                      __m128i pairs) noexcept {
  const __m128i ones = _mm_set1_epi8(1);
  const __m128i sum = _mm_maddubs_epi16(_mm_shuffle_epi8(top, pairs), ones);
  if constexpr (!kTwoRows) return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(1)), 1);
  const __m128i both = _mm_add_epi16(sum, _mm_maddubs_epi16(_mm_shuffle_epi8(bottom, pairs), ones));
  return _mm_srli_epi16(_mm_add_epi16(both, _mm_set1_epi16(2)), 2);
}

// Each pixel combined with the next, in one half.
template <Combine kCombine, bool kTwoRows>
__attribute__((target("ssse3"))) inline __m128i WithNext(__m128i top, __m128i bottom) noexcept {
  if constexpr (kCombine == Combine::kNone) {
    return top;
  } else {
    const __m128i v = Rows<kCombine, kTwoRows>(top, bottom);
    return Op<kCombine>(v, _mm_srli_si128(v, 3));
  }
}

// Each pair's pixels combined (the rows, then each pixel with the next: a shift by one pixel),
// and the pairs' first pixels kept; dropping keeps the first pixels of the top row.
template <Combine kCombine, bool kTwoRows>
__attribute__((target("ssse3"))) inline __m128i Halved(Halves top, Halves bottom) noexcept {
  if constexpr (kCombine == Combine::kAverage) {
    return _mm_packus_epi16(Means<kTwoRows>(top.low, bottom.low, PairsLow()),
                            Means<kTwoRows>(top.high, bottom.high, PairsHigh()));
  }
  return _mm_or_si128(
      _mm_shuffle_epi8(WithNext<kCombine, kTwoRows>(top.low, bottom.low), FirstsLow()),
      _mm_shuffle_epi8(WithNext<kCombine, kTwoRows>(top.high, bottom.high), FirstsHigh()));
}

}  // namespace gdi::shrink_x86
