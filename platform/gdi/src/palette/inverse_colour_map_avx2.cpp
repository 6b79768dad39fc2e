// The search of a fine cell's block with AVX2: eight distances at once, the least key found by
// three vector minimums.
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "palette/inverse_colour_map.h"

namespace gdi {

namespace {

// The keys (distance << 8 | index) of the block's eight entries for colour `pixel`, the
// colour's bytes 0-2 repeated in each 64-bit half as 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i Keys(const InverseColourMap::Block& b,
                                                    __m256i pixel) noexcept {
  const __m256i entries = _mm256_load_si256(reinterpret_cast<const __m256i*>(b.entry.data()));
  const __m256i colours = _mm256_and_si256(entries, _mm256_set1_epi32(0x00FFFFFF));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low = _mm256_sub_epi16(_mm256_unpacklo_epi8(colours, zero), pixel);
  const __m256i high = _mm256_sub_epi16(_mm256_unpackhi_epi8(colours, zero), pixel);
  const __m256i distance =
      _mm256_hadd_epi32(_mm256_madd_epi16(low, low), _mm256_madd_epi16(high, high));
  return _mm256_or_si256(_mm256_slli_epi32(distance, 8), _mm256_srli_epi32(entries, 24));
}

__attribute__((target("avx2"))) inline std::uint32_t Least(__m256i key) noexcept {
  key = _mm256_min_epu32(key, _mm256_permute2x128_si256(key, key, 1));
  key = _mm256_min_epu32(key, _mm256_shuffle_epi32(key, 0x4E));
  key = _mm256_min_epu32(key, _mm256_shuffle_epi32(key, 0xB1));
  return static_cast<std::uint32_t>(_mm256_cvtsi256_si32(key));
}

}  // namespace

// One function for the run, so that the block search is inlined and the searches of
// neighbouring pixels overlap; a run of one colour is searched once.
__attribute__((target("avx2"))) void InverseColourMap::NearestRunAvx2(const std::uint8_t* src,
                                                                      std::ptrdiff_t step,
                                                                      std::uint8_t* dst,
                                                                      std::size_t count) noexcept {
  std::uint32_t lastColour = 0xFFFFFFFF;  // no colour has a fourth byte
  std::uint32_t lastIndex = 0;
  for (std::size_t k = 0; k < count; ++k, src += step) {
    const std::uint32_t colour = src[0] | std::uint32_t{src[1]} << 8 | std::uint32_t{src[2]} << 16;
    if (colour != lastColour) {
      const std::size_t i = FineCell(colour);
      const __m256i pixel = _mm256_set1_epi64x(static_cast<long long>(
          src[0] | std::uint64_t{src[1]} << 16 | std::uint64_t{src[2]} << 32));
      __m256i keys = Keys(first_[i], pixel);
      for (std::size_t n = 1; n < blocks_[i]; ++n) {
        keys = _mm256_min_epu32(keys, Keys(BlockOf(i, n), pixel));
      }
      lastColour = colour;
      lastIndex = Least(keys) & 0xFF;
    }
    dst[k] = static_cast<std::uint8_t>(lastIndex);
  }
}

}  // namespace gdi

#endif
