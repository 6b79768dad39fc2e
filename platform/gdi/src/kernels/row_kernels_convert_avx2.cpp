// AVX2 kernels that convert into the display's 32 bpp format (contract in row_kernel.h): 8 bpp
// palettes through the call's table, 16 and 32 bpp masks widened arithmetically. Rows shorter
// than a step, and tails, go to the SSSE3 or portable kernels.
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <cstring>

#include "kernels/row_kernel.h"
#include "kernels/row_kernels_avx2.h"
#include "kernels/row_kernels_lut.h"
#include "kernels/row_kernels_ssse3.h"
#include "kernels/widen_by_multiply.h"

namespace gdi {

namespace {

__attribute__((target("avx2"))) inline __m256i Load(const std::uint8_t* p) noexcept {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline void Store(std::uint8_t* p, __m256i v) noexcept {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// The colours of the four indices in `q`, lowest first.
__attribute__((target("avx2"))) inline __m128i Four(const std::uint32_t* colours,
                                                    std::uint32_t q) noexcept {
  __m128i v = _mm_cvtsi32_si128(static_cast<int>(colours[q & 0xFF]));
  v = _mm_insert_epi32(v, static_cast<int>(colours[q >> 8 & 0xFF]), 1);
  v = _mm_insert_epi32(v, static_cast<int>(colours[q >> 16 & 0xFF]), 2);
  return _mm_insert_epi32(v, static_cast<int>(colours[q >> 24]), 3);
}

}  // namespace

// Sixteen indices a turn, their colours gathered by scalar loads into two 32-byte stores: the
// vector gather instruction is slower here than plain loads, and a turn of eight leaves the
// loads waiting on the loop.
__attribute__((target("avx2"))) void Indexed8To32ForwardAvx2(
    const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
    const KernelContext& context) noexcept {
  const std::uint32_t* colours = context.lut[0].data();
  std::size_t k = 0;
  for (; k + 16 <= count; k += 16) {
    std::uint32_t q[4];
    std::memcpy(q, src + k, 16);
    Store(dst + 4 * k, _mm256_set_m128i(Four(colours, q[1]), Four(colours, q[0])));
    Store(dst + 4 * k + 32, _mm256_set_m128i(Four(colours, q[3]), Four(colours, q[2])));
  }
  IndexedTo32<8, false>(src + k, dst + 4 * k, count - k, context);
}

namespace {

struct Lanes16 {
  __m256i mask, toTop, factor;
};

__attribute__((target("avx2"))) Lanes16 LanesOf(Widen16ByMultiply w) noexcept {
  return {_mm256_set1_epi16(static_cast<short>(w.mask)),
          _mm256_set1_epi16(static_cast<short>(w.toTop)),
          _mm256_set1_epi16(static_cast<short>(w.factor))};
}

__attribute__((target("avx2"))) inline __m256i Widen16(__m256i v, const Lanes16& c) noexcept {
  return _mm256_mulhi_epu16(_mm256_mullo_epi16(_mm256_and_si256(v, c.mask), c.toTop), c.factor);
}

// Sixteen pixels: words 0-3 and 8-11 in lane 0, so that the in-lane interleaving of blue |
// green << 8 with red gives pixels 0-7 in one register and 8-15 in the other.
__attribute__((target("avx2"))) inline void Masked16Step(const std::uint8_t* s, std::uint8_t* d,
                                                         const Lanes16 (&c)[3]) noexcept {
  const __m256i words = _mm256_permute4x64_epi64(Load(s), 0xD8);
  const __m256i bg =
      _mm256_or_si256(Widen16(words, c[0]), _mm256_slli_epi16(Widen16(words, c[1]), 8));
  const __m256i r = Widen16(words, c[2]);
  Store(d, _mm256_unpacklo_epi16(bg, r));
  Store(d + 32, _mm256_unpackhi_epi16(bg, r));
}

}  // namespace

// A row of 16 pixels or more ends with a step at count - 16, overlapping the one before.
__attribute__((target("avx2"))) void Masked16To32ForwardAvx2(
    const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
    const KernelContext& context) noexcept {
  const PixelChannels& ch = context.channels;
  if (count < 16 || !FitsIn16(ch.blue) || !FitsIn16(ch.green) || !FitsIn16(ch.red)) {
    Masked16To32ForwardSsse3(src, dst, count, context);
    return;
  }
  const Lanes16 c[3] = {LanesOf(Widen16Of(ch.blue)), LanesOf(Widen16Of(ch.green)),
                        LanesOf(Widen16Of(ch.red))};
  for (std::size_t k = 0; k + 16 <= count; k += 16) Masked16Step(src + 2 * k, dst + 4 * k, c);
  if (count % 16 != 0) Masked16Step(src + 2 * (count - 16), dst + 4 * (count - 16), c);
}

namespace {

struct Lanes32 {
  __m128i shift, drop;
  __m256i mask, factor, place;
};

// `place`: the output byte, 0 blue to 2 red; a byte shuffle moves the value there, which costs
// no shift.
__attribute__((target("avx2"))) Lanes32 LanesOf(Widen32ByMultiply w, int place) noexcept {
  std::int8_t moves[32];
  for (int i = 0; i < 32; ++i)
    moves[i] = i % 4 == place ? static_cast<std::int8_t>(i / 4 * 4 % 16) : -128;
  return {_mm_cvtsi32_si128(w.shift), _mm_cvtsi32_si128(w.drop),
          _mm256_set1_epi32(static_cast<int>(w.mask)), _mm256_set1_epi32(w.factor),
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(moves))};
}

// Narrow: some channel is below eight bits and needs its bits repeated.
template <bool Narrow>
__attribute__((target("avx2"))) inline __m256i Widen32(__m256i v, const Lanes32& c) noexcept {
  __m256i x = _mm256_and_si256(_mm256_srl_epi32(v, c.shift), c.mask);
  if constexpr (Narrow) x = _mm256_srl_epi32(_mm256_mullo_epi16(x, c.factor), c.drop);
  return _mm256_shuffle_epi8(x, c.place);
}

template <bool Narrow>
__attribute__((target("avx2"))) void Masked32Run(const std::uint8_t* src, std::uint8_t* dst,
                                                 std::size_t count,
                                                 const Lanes32 (&c)[3]) noexcept {
  const auto step = [&](std::size_t k) __attribute__((target("avx2"))) {
    const __m256i p = Load(src + 4 * k);
    Store(dst + 4 * k,
          _mm256_or_si256(_mm256_or_si256(Widen32<Narrow>(p, c[0]), Widen32<Narrow>(p, c[1])),
                          Widen32<Narrow>(p, c[2])));
  };
  for (std::size_t k = 0; k + 8 <= count; k += 8) step(k);
  if (count % 8 != 0) step(count - 8);
}

}  // namespace

__attribute__((target("avx2"))) void Masked32To32ForwardAvx2(
    const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
    const KernelContext& context) noexcept {
  if (count < 8) {
    Masked32To32ForwardSsse3(src, dst, count, context);
    return;
  }
  const PixelChannels& ch = context.channels;
  const Lanes32 c[3] = {LanesOf(Widen32Of(ch.blue), 0), LanesOf(Widen32Of(ch.green), 1),
                        LanesOf(Widen32Of(ch.red), 2)};
  if (ch.blue.width < 8 || ch.green.width < 8 || ch.red.width < 8) {
    Masked32Run<true>(src, dst, count, c);
  } else {
    Masked32Run<false>(src, dst, count, c);
  }
}

}  // namespace gdi

#endif
