// 8 pixels a step in 256-bit registers. A 24-bit step loads 32 bytes for its 24, so steps run
// while those 32 stay inside the run; the step before the end is then repeated at the last
// place where a whole step fits (overlapping, writing the same values again) and the SSSE3
// kernels take rows too short for that.
#if defined(__x86_64__) || defined(__i386__)

#include "kernels/row_kernels_avx2.h"

#include <immintrin.h>

#include "kernels/row_kernels_portable.h"
#include "kernels/row_kernels_ssse3.h"

namespace gdi {

namespace {

constexpr std::size_t kStep = 8;

__attribute__((target("avx2"))) inline __m256i Load(const std::uint8_t* p) noexcept {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline void Store(std::uint8_t* p, __m256i v) noexcept {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// The places a 24-bit step starts: 0, 8, ... while 32 bytes fit in the run's 3 * count, then
// the last such place. Returns the number of places, 0 for a run too short.
inline std::size_t last24Step(std::size_t count) noexcept {
  // 3k + 32 <= 3 * count  <=>  k <= count - 32/3, so k <= count - 11.
  return count >= 11 ? count - 11 : 0;
}

// Pixels 0-3 of the step to lane 0, 4-7 to lane 1, as 12 bytes at the bottom of each: two
// 16-byte loads, inside the step's 32 bytes, cost less here than one load and a lane-crossing
// permute.
__attribute__((target("avx2"))) inline __m256i Lanes24(const std::uint8_t* s) noexcept {
  return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(s + 12),
                             reinterpret_cast<const __m128i*>(s));
}

}  // namespace

__attribute__((target("avx2"))) void Copy24To32ForwardAvx2(const std::uint8_t* src,
                                                           std::uint8_t* dst,
                                                           std::size_t count) noexcept {
  if (count < 11 + kStep) {
    Copy24To32ForwardSsse3(src, dst, count);
    return;
  }
  const __m256i spread =
      _mm256_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128, 0, 1, 2, -128,
                       3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128);
  const std::size_t last = last24Step(count);
  std::size_t k = 0;
  for (; k + kStep < last; k += 2 * kStep) {  // two steps a turn: half the loop's own work
    Store(dst + 4 * k, _mm256_shuffle_epi8(Lanes24(src + 3 * k), spread));
    Store(dst + 4 * k + 32, _mm256_shuffle_epi8(Lanes24(src + 3 * k + 24), spread));
  }
  if (k < last) Store(dst + 4 * k, _mm256_shuffle_epi8(Lanes24(src + 3 * k), spread));
  Store(dst + 4 * last, _mm256_shuffle_epi8(Lanes24(src + 3 * last), spread));
  // The run's last eight pixels, read as bytes 0-15 and 8-23 of their 24 so that nothing is
  // read past the run: lane 1 finds its pixels 4 bytes further in.
  const __m256i spreadEnd =
      _mm256_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128, 4, 5, 6, -128,
                       7, 8, 9, -128, 10, 11, 12, -128, 13, 14, 15, -128);
  const std::uint8_t* end = src + 3 * (count - kStep);
  const __m256i v = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(end + 8),
                                        reinterpret_cast<const __m128i*>(end));
  Store(dst + 4 * (count - kStep), _mm256_shuffle_epi8(v, spreadEnd));
}

// Destination pixel k takes source pixel count-1-k: a step at destination k reads the eight
// source pixels ending at count-1-k, lanes swapped and triples reversed within each lane.
__attribute__((target("avx2"))) void Copy24To32ReversedAvx2(const std::uint8_t* src,
                                                            std::uint8_t* dst,
                                                            std::size_t count) noexcept {
  if (count < 11 + kStep) {
    Copy24To32ReversedSsse3(src, dst, count);
    return;
  }
  const __m256i reverse =
      _mm256_setr_epi8(9, 10, 11, -128, 6, 7, 8, -128, 3, 4, 5, -128, 0, 1, 2, -128, 9, 10, 11,
                       -128, 6, 7, 8, -128, 3, 4, 5, -128, 0, 1, 2, -128);
  // Source steps start at count - 8 - k; they must leave 32 bytes: count - 8 - k <= count - 11,
  // so k >= 3. Destination pixels 0-2 come from the end step below.
  const std::size_t first = 3;
  const std::size_t last = count - kStep;
  const auto step = [&](std::size_t k) __attribute__((target("avx2"))) {
    const std::uint8_t* s = src + 3 * (count - kStep - k);
    const __m256i v = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(s),
                                          reinterpret_cast<const __m128i*>(s + 12));
    Store(dst + 4 * k, _mm256_shuffle_epi8(v, reverse));
  };
  std::size_t k = first;
  for (; k + kStep < last; k += 2 * kStep) {
    step(k);
    step(k + kStep);
  }
  if (k < last) step(k);
  step(last);
  // Destination pixels 0-7 from the run's last eight, read as bytes 0-15 and 8-23 of their 24:
  // lane 0 finds its pixels 4 bytes further in.
  const __m256i reverseEnd =
      _mm256_setr_epi8(13, 14, 15, -128, 10, 11, 12, -128, 7, 8, 9, -128, 4, 5, 6, -128, 9, 10, 11,
                       -128, 6, 7, 8, -128, 3, 4, 5, -128, 0, 1, 2, -128);
  const std::uint8_t* end = src + 3 * (count - kStep);
  const __m256i v = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(end),
                                        reinterpret_cast<const __m128i*>(end + 8));
  Store(dst, _mm256_shuffle_epi8(v, reverseEnd));
}

__attribute__((target("avx2"))) void Copy32To32ReversedAvx2(const std::uint8_t* src,
                                                            std::uint8_t* dst,
                                                            std::size_t count) noexcept {
  if (count < kStep) {
    Copy32To32ReversedSsse3(src, dst, count);
    return;
  }
  const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  const std::size_t last = count - kStep;
  const auto step = [&](std::size_t k) __attribute__((target("avx2"))) {
    Store(dst + 4 * k, _mm256_permutevar8x32_epi32(Load(src + 4 * (count - kStep - k)), reverse));
  };
  std::size_t k = 0;
  for (; k + kStep < last; k += 2 * kStep) {
    step(k);
    step(k + kStep);
  }
  if (k < last) step(k);
  step(last);
}

namespace {

__attribute__((target("avx2"))) inline void Stream(std::uint8_t* p, __m256i v) noexcept {
  _mm256_stream_si256(reinterpret_cast<__m256i*>(p), v);
}

// A mirrored row reads its source backwards, which the hardware's prefetch follows too late
// for memory-bound copies: ask for the line 1 KiB further down. (The address is worked out as
// an integer: it may lie before the bitmap, which a prefetch does not mind.)
inline void prefetchBehind(const std::uint8_t* p) noexcept {
  const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(p) - 1024;
  _mm_prefetch(reinterpret_cast<const char*>(ahead), _MM_HINT_T0);
}

// Destination pixels before the first 32-byte boundary: streaming stores need aligned lines.
inline std::size_t unaligned(const std::uint8_t* dst, std::size_t count) noexcept {
  const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(dst) % 32;
  const std::size_t pixels = misalignment == 0 ? 0 : (32 - misalignment) / 4;
  return pixels < count ? pixels : count;
}

}  // namespace

// Rows whose destination is not word-aligned (never, for 32 bpp) take the ordinary kernel.
__attribute__((target("avx2"))) void Copy24To32ForwardStreamAvx2(const std::uint8_t* src,
                                                                 std::uint8_t* dst,
                                                                 std::size_t count) noexcept {
  const std::size_t head = unaligned(dst, count);
  if (reinterpret_cast<std::uintptr_t>(dst) % 4 != 0 || count < head + 11 + kStep) {
    Copy24To32ForwardAvx2(src, dst, count);
    return;
  }
  Copy24To32Forward(src, dst, head);
  const __m256i spread =
      _mm256_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128, 0, 1, 2, -128,
                       3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128);
  std::size_t k = head;
  for (; k + 11 <= count; k += kStep) {
    Stream(dst + 4 * k, _mm256_shuffle_epi8(Lanes24(src + 3 * k), spread));
  }
  Copy24To32ForwardAvx2(src + 3 * k, dst + 4 * k, count - k);
}

__attribute__((target("avx2"))) void Copy24To32ReversedStreamAvx2(const std::uint8_t* src,
                                                                  std::uint8_t* dst,
                                                                  std::size_t count) noexcept {
  // Leaves at least three destination pixels after the streamed ones, as the reversed kernel's
  // 32-byte loads need.
  const std::size_t head = unaligned(dst, count);
  if (reinterpret_cast<std::uintptr_t>(dst) % 4 != 0 || count < head + 3 + kStep) {
    Copy24To32ReversedAvx2(src, dst, count);
    return;
  }
  Copy24To32Reversed(src + 3 * (count - head), dst, head);
  const __m256i reverse =
      _mm256_setr_epi8(9, 10, 11, -128, 6, 7, 8, -128, 3, 4, 5, -128, 0, 1, 2, -128, 9, 10, 11,
                       -128, 6, 7, 8, -128, 3, 4, 5, -128, 0, 1, 2, -128);
  const __m256i swap = _mm256_setr_epi32(3, 4, 5, 0, 0, 1, 2, 0);
  std::size_t k = head < 3 ? head + ((3 - head + kStep - 1) / kStep) * kStep : head;
  if (k != head) {  // the first aligned step would read before the run: take it unstreamed
    Copy24To32ReversedAvx2(src + 3 * (count - k), dst + 4 * head, k - head);
  }
  for (; k + kStep <= count; k += kStep) {
    const std::uint8_t* s = src + 3 * (count - kStep - k);
    prefetchBehind(s);
    const __m256i v = _mm256_permutevar8x32_epi32(Load(s), swap);
    Stream(dst + 4 * k, _mm256_shuffle_epi8(v, reverse));
  }
  Copy24To32Reversed(src, dst + 4 * k, count - k);
}

__attribute__((target("avx2"))) void Copy32To32ForwardStreamAvx2(const std::uint8_t* src,
                                                                 std::uint8_t* dst,
                                                                 std::size_t count) noexcept {
  const std::size_t head = unaligned(dst, count);
  if (reinterpret_cast<std::uintptr_t>(dst) % 4 != 0) {
    Copy32To32Forward(src, dst, count);
    return;
  }
  Copy32To32Forward(src, dst, head);
  std::size_t k = head;
  for (; k + kStep <= count; k += kStep) Stream(dst + 4 * k, Load(src + 4 * k));
  Copy32To32Forward(src + 4 * k, dst + 4 * k, count - k);
}

__attribute__((target("avx2"))) void Copy32To32ReversedStreamAvx2(const std::uint8_t* src,
                                                                  std::uint8_t* dst,
                                                                  std::size_t count) noexcept {
  const std::size_t head = unaligned(dst, count);
  if (reinterpret_cast<std::uintptr_t>(dst) % 4 != 0) {
    Copy32To32Reversed(src, dst, count);
    return;
  }
  Copy32To32Reversed(src + 4 * (count - head), dst, head);
  const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  std::size_t k = head;
  for (; k + kStep <= count; k += kStep) {
    const std::uint8_t* s = src + 4 * (count - kStep - k);
    prefetchBehind(s);
    Stream(dst + 4 * k, _mm256_permutevar8x32_epi32(Load(s), reverse));
  }
  Copy32To32Reversed(src, dst + 4 * k, count - k);
}

void StreamingDone() noexcept {
  _mm_sfence();
}

}  // namespace gdi

#endif
