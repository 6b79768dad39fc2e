// 16 pixels a step with pshufb; the portable kernels finish each row. The 24-bit source of a
// step is 48 bytes read in three exact loads, so no load reaches past the run.
#if defined(__x86_64__) || defined(__i386__)

#include "row_kernels_ssse3.h"

#include <tmmintrin.h>

#include "row_kernels_lut.h"
#include "row_kernels_portable.h"

namespace gdi {

namespace {

constexpr std::size_t kStep = 16;

__attribute__((target("ssse3"))) inline __m128i Load(const std::uint8_t* p) noexcept {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__attribute__((target("ssse3"))) inline void Store(std::uint8_t* p, __m128i v) noexcept {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

}  // namespace

bool CpuHasSsse3() noexcept {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3");
}

// Three loads a, b, c hold source pixels 0-15; pixel 4q of the step starts each window:
// a, alignr(b, a, 12), alignr(c, b, 8), c >> 4 bytes. The mask spreads four BGR triples to BGRX
// words with X = 0 (index -128 writes zero).
__attribute__((target("ssse3"))) void Copy24To32ForwardSsse3(const std::uint8_t* src,
                                                             std::uint8_t* dst,
                                                             std::size_t count) noexcept {
  const __m128i spread =
      _mm_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128);
  std::size_t k = 0;
  for (; k + kStep <= count; k += kStep) {
    const std::uint8_t* s = src + 3 * k;
    std::uint8_t* d = dst + 4 * k;
    const __m128i a = Load(s);
    const __m128i b = Load(s + 16);
    const __m128i c = Load(s + 32);
    Store(d, _mm_shuffle_epi8(a, spread));
    Store(d + 16, _mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spread));
    Store(d + 32, _mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spread));
    Store(d + 48, _mm_shuffle_epi8(_mm_srli_si128(c, 4), spread));
  }
  Copy24To32Forward(src + 3 * k, dst + 4 * k, count - k);
}

// Destination pixels k..k+15 take the 16 source pixels ending at count-1-k, last first: the same
// four windows, stored in the opposite order, each with its four triples reversed.
__attribute__((target("ssse3"))) void Copy24To32ReversedSsse3(const std::uint8_t* src,
                                                              std::uint8_t* dst,
                                                              std::size_t count) noexcept {
  const __m128i reverse =
      _mm_setr_epi8(9, 10, 11, -128, 6, 7, 8, -128, 3, 4, 5, -128, 0, 1, 2, -128);
  std::size_t k = 0;
  for (; k + kStep <= count; k += kStep) {
    const std::uint8_t* s = src + 3 * (count - k - kStep);
    std::uint8_t* d = dst + 4 * k;
    const __m128i a = Load(s);
    const __m128i b = Load(s + 16);
    const __m128i c = Load(s + 32);
    Store(d, _mm_shuffle_epi8(_mm_srli_si128(c, 4), reverse));
    Store(d + 16, _mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), reverse));
    Store(d + 32, _mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), reverse));
    Store(d + 48, _mm_shuffle_epi8(a, reverse));
  }
  // What is left takes source pixels 0 .. count-k-1, last first.
  Copy24To32Reversed(src, dst + 4 * k, count - k);
}

__attribute__((target("ssse3"))) void Copy32To32ReversedSsse3(const std::uint8_t* src,
                                                              std::uint8_t* dst,
                                                              std::size_t count) noexcept {
  const __m128i reverse = _mm_setr_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
  std::size_t k = 0;
  for (; k + kStep <= count; k += kStep) {
    const std::uint8_t* s = src + 4 * (count - k - kStep);
    std::uint8_t* d = dst + 4 * k;
    Store(d, _mm_shuffle_epi8(Load(s + 48), reverse));
    Store(d + 16, _mm_shuffle_epi8(Load(s + 32), reverse));
    Store(d + 32, _mm_shuffle_epi8(Load(s + 16), reverse));
    Store(d + 48, _mm_shuffle_epi8(Load(s), reverse));
  }
  Copy32To32Reversed(src, dst + 4 * k, count - k);
}

// Four loads of four BGRX words each, packed to 48 bytes of BGR triples: each load shuffled to
// its 12 bytes at the bottom, then the four joined by shifts into three stores.
__attribute__((target("ssse3"))) void Copy32To24ForwardSsse3(const std::uint8_t* src,
                                                             std::uint8_t* dst,
                                                             std::size_t count) noexcept {
  const __m128i pack =
      _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -128, -128, -128, -128);
  std::size_t k = 0;
  for (; k + kStep <= count; k += kStep) {
    const std::uint8_t* s = src + 4 * k;
    std::uint8_t* d = dst + 3 * k;
    const __m128i a = _mm_shuffle_epi8(Load(s), pack);
    const __m128i b = _mm_shuffle_epi8(Load(s + 16), pack);
    const __m128i c = _mm_shuffle_epi8(Load(s + 32), pack);
    const __m128i e = _mm_shuffle_epi8(Load(s + 48), pack);
    Store(d, _mm_or_si128(a, _mm_slli_si128(b, 12)));
    Store(d + 16, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
    Store(d + 32, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(e, 4)));
  }
  Copy32To24Forward(src + 4 * k, dst + 3 * k, count - k);
}

}  // namespace gdi

#endif
