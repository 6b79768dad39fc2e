// The masked and 4 bpp kernels in SSSE3, until they are written once with Highway.
#if defined(__x86_64__) || defined(__i386__)

#include "kernels/row_kernels_ssse3.h"

#include <tmmintrin.h>

#include <cstring>

#include "kernels/row_kernel.h"
#include "kernels/row_kernels_lut.h"

namespace gdi {

namespace {

__attribute__((target("ssse3"))) inline __m128i Load(const std::uint8_t* p) noexcept {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__attribute__((target("ssse3"))) inline void Store(std::uint8_t* p, __m128i v) noexcept {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Widen (channel.h) as straight-line shifts, so that a vector of pixels takes every step: the
// channel's bits, shifted right by `drop` (width above 8) or left by `raise` (below 8), then
// ORed with themselves shifted right by three counts (a count past the lane width gives 0, so
// unused steps change nothing).
struct WideningOps {
  __m128i shift, mask, drop, raise, repeat0, repeat1, repeat2;
};

__attribute__((target("ssse3"))) WideningOps OpsFor(Channel c, int laneBits) noexcept {
  WideningOps ops{};
  const std::uint64_t all = c.width >= 32 ? ~std::uint64_t{0} : (std::uint64_t{1} << c.width) - 1;
  ops.shift = _mm_cvtsi32_si128(c.shift);
  ops.mask = laneBits == 16 ? _mm_set1_epi16(static_cast<short>(all))
                            : _mm_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(all)));
  ops.drop = _mm_cvtsi32_si128(c.width > 8 ? c.width - 8 : 0);
  ops.raise = _mm_cvtsi32_si128(c.width < 8 ? 8 - c.width : 0);
  int filled = c.width;  // a width of 0 has mask 0, so every step gives 0
  for (__m128i* count : {&ops.repeat0, &ops.repeat1, &ops.repeat2}) {
    *count = _mm_cvtsi32_si128(filled > 0 && filled < 8 ? filled : 63);
    if (filled > 0 && filled < 8) filled *= 2;
  }
  return ops;
}

struct ColourOps {
  WideningOps blue, green, red;
};

__attribute__((target("ssse3"))) ColourOps OpsFor(const PixelChannels& c, int laneBits) noexcept {
  return {OpsFor(c.blue, laneBits), OpsFor(c.green, laneBits), OpsFor(c.red, laneBits)};
}

__attribute__((target("ssse3"))) inline __m128i Widen16(__m128i v, WideningOps o) noexcept {
  v = _mm_sll_epi16(_mm_srl_epi16(_mm_and_si128(_mm_srl_epi16(v, o.shift), o.mask), o.drop),
                    o.raise);
  v = _mm_or_si128(v, _mm_srl_epi16(v, o.repeat0));
  v = _mm_or_si128(v, _mm_srl_epi16(v, o.repeat1));
  return _mm_or_si128(v, _mm_srl_epi16(v, o.repeat2));
}

__attribute__((target("ssse3"))) inline __m128i Widen32(__m128i v, WideningOps o) noexcept {
  v = _mm_sll_epi32(_mm_srl_epi32(_mm_and_si128(_mm_srl_epi32(v, o.shift), o.mask), o.drop),
                    o.raise);
  v = _mm_or_si128(v, _mm_srl_epi32(v, o.repeat0));
  v = _mm_or_si128(v, _mm_srl_epi32(v, o.repeat1));
  return _mm_or_si128(v, _mm_srl_epi32(v, o.repeat2));
}

}  // namespace

// Eight 16-bit pixels a step in 16-bit lanes: blue | green << 8 in one vector, red in another,
// interleaved into BGRX words.
__attribute__((target("ssse3"))) void Masked16To32ForwardSsse3(
    const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
    const KernelContext& context) noexcept {
  const ColourOps ops = OpsFor(context.channels, 16);
  std::size_t k = 0;
  for (; k + 8 <= count; k += 8) {
    const __m128i words = Load(src + 2 * k);
    const __m128i bg =
        _mm_or_si128(Widen16(words, ops.blue), _mm_slli_epi16(Widen16(words, ops.green), 8));
    const __m128i r = Widen16(words, ops.red);
    Store(dst + 4 * k, _mm_unpacklo_epi16(bg, r));
    Store(dst + 4 * k + 16, _mm_unpackhi_epi16(bg, r));
  }
  Masked16To32<false>(src + 2 * k, dst + 4 * k, count - k, context);
}

__attribute__((target("ssse3"))) void Masked32To32ForwardSsse3(
    const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
    const KernelContext& context) noexcept {
  const ColourOps ops = OpsFor(context.channels, 32);
  std::size_t k = 0;
  for (; k + 4 <= count; k += 4) {
    const __m128i p = Load(src + 4 * k);
    const __m128i bg = _mm_or_si128(Widen32(p, ops.blue), _mm_slli_epi32(Widen32(p, ops.green), 8));
    Store(dst + 4 * k, _mm_or_si128(bg, _mm_slli_epi32(Widen32(p, ops.red), 16)));
  }
  Masked32To32<false>(src + 4 * k, dst + 4 * k, count - k, context);
}

namespace {

// The sixteen colours of a 4 bpp table as four 16-byte tables, one a byte of the colour, for
// pshufb to look up sixteen indices at once.
struct BytePlanes {
  __m128i plane[4];
};

__attribute__((target("ssse3"))) BytePlanes PlanesOf(const std::uint32_t* colours) noexcept {
  const __m128i gather = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  __m128i q[4];  // q[i]: byte b of colours 4i..4i+3 in dword b
  for (int i = 0; i < 4; ++i) {
    q[i] = _mm_shuffle_epi8(Load(reinterpret_cast<const std::uint8_t*>(colours + 4 * i)), gather);
  }
  const __m128i low01 = _mm_unpacklo_epi32(q[0], q[1]), high01 = _mm_unpackhi_epi32(q[0], q[1]);
  const __m128i low23 = _mm_unpacklo_epi32(q[2], q[3]), high23 = _mm_unpackhi_epi32(q[2], q[3]);
  return {{_mm_unpacklo_epi64(low01, low23), _mm_unpackhi_epi64(low01, low23),
           _mm_unpacklo_epi64(high01, high23), _mm_unpackhi_epi64(high01, high23)}};
}

// Sixteen pixels from eight bytes, the high nibble of each first.
__attribute__((target("ssse3"))) inline void Indexed4Step(const std::uint8_t* s, std::uint8_t* d,
                                                          const BytePlanes& p) noexcept {
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
  const __m128i index = _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(bytes, 4), nibble),
                                          _mm_and_si128(bytes, nibble));
  const __m128i b = _mm_shuffle_epi8(p.plane[0], index), g = _mm_shuffle_epi8(p.plane[1], index);
  const __m128i r = _mm_shuffle_epi8(p.plane[2], index), x = _mm_shuffle_epi8(p.plane[3], index);
  const __m128i bgLow = _mm_unpacklo_epi8(b, g), bgHigh = _mm_unpackhi_epi8(b, g);
  const __m128i rxLow = _mm_unpacklo_epi8(r, x), rxHigh = _mm_unpackhi_epi8(r, x);
  Store(d, _mm_unpacklo_epi16(bgLow, rxLow));
  Store(d + 16, _mm_unpackhi_epi16(bgLow, rxLow));
  Store(d + 32, _mm_unpacklo_epi16(bgHigh, rxHigh));
  Store(d + 48, _mm_unpackhi_epi16(bgHigh, rxHigh));
}

}  // namespace

// A run starting in the low half of a byte takes that pixel alone; so does each pixel after the
// last whole step.
__attribute__((target("ssse3"))) void Indexed4To32ForwardSsse3(
    const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
    const KernelContext& context) noexcept {
  const std::uint32_t* colours = context.lut[0].data();
  if (context.srcPhase != 0 && count > 0) {
    std::memcpy(dst, &colours[src[0] & 0xF], 4);
    ++src, dst += 4, --count;
  }
  const BytePlanes planes = PlanesOf(colours);
  std::size_t k = 0;
  for (; k + 16 <= count; k += 16) Indexed4Step(src + k / 2, dst + 4 * k, planes);
  for (; k < count; ++k) {
    std::memcpy(dst + 4 * k, &colours[src[k / 2] >> (k % 2 == 0 ? 4 : 0) & 0xF], 4);
  }
}

}  // namespace gdi

#endif
