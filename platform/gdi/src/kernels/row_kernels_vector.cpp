// Highway compiles this file once per target (foreach_target.h includes it again for each).
// Every kernel works in 16-byte blocks, as the byte shuffles of every target do, on vectors of
// at most 32 bytes: wider ones gain nothing on rows this short and memory this slow.
#include <cstddef>
#include <cstdint>
#include <vector>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "kernels/row_kernels_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// foreach_target.h first, then highway.h: that order is Highway's own.
#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include "gdi/bitmap_access.h"
#include "kernels/row_kernels_lut.h"
#include "kernels/row_kernels_portable.h"
#include "kernels/row_kernels_vector.h"

HWY_BEFORE_NAMESPACE();
namespace gdi {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128

// One lane a vector: the portable kernels are the same loop, and the reference.
const VectorRowKernels kKernels{};

#else

using D8 = hn::CappedTag<std::uint8_t, 32>;
using D32 = hn::Repartition<std::uint32_t, D8>;

constexpr std::uint8_t kZero = 0x80;  // a shuffle index that writes 0

// Four BGR triples at the bottom of a block to BGRX words with X = 0; four at its top, last
// first.
alignas(16) constexpr std::uint8_t kSpread[16] = {0, 1, 2, kZero, 3, 4,  5,  kZero,
                                                  6, 7, 8, kZero, 9, 10, 11, kZero};
alignas(16) constexpr std::uint8_t kSpreadReversed[16] = {13, 14, 15, kZero, 10, 11, 12, kZero,
                                                          7,  8,  9,  kZero, 4,  5,  6,  kZero};
// A run's last step: its last block's load ends with the run (forwards: its triples sit 4
// bytes higher) or starts with it (reversed: 4 bytes lower), so that nothing is read outside.
alignas(32) constexpr std::uint8_t kSpreadLast[32] = {
    0, 1, 2, kZero, 3, 4, 5, kZero, 6,  7,  8,  kZero, 9,  10, 11, kZero,
    4, 5, 6, kZero, 7, 8, 9, kZero, 10, 11, 12, kZero, 13, 14, 15, kZero};
alignas(32) constexpr std::uint8_t kSpreadReversedLast[32] = {
    13, 14, 15, kZero, 10, 11, 12, kZero, 7, 8, 9, kZero, 4, 5, 6, kZero,
    9,  10, 11, kZero, 6,  7,  8,  kZero, 3, 4, 5, kZero, 0, 1, 2, kZero};

constexpr bool kTwoBlocks = hn::MaxLanes(D8()) == 32;
// Two blocks from one load 4 bytes before a step's first triple: the bottom block holds its
// first four triples from byte 4, the top block the next four from byte 0.
alignas(32) constexpr std::uint8_t kSpreadShifted[32] = {
    4, 5, 6, kZero, 7, 8, 9, kZero, 10, 11, 12, kZero, 13, 14, 15, kZero,
    0, 1, 2, kZero, 3, 4, 5, kZero, 6,  7,  8,  kZero, 9,  10, 11, kZero};
// Reversed, one load that ends 4 bytes past a step's last triple: its bottom block holds the
// second block's four triples from byte 4, its top block the first block's from byte 0, so the
// two blocks swap after the shuffle.
alignas(32) constexpr std::uint8_t kSpreadReversedShifted[32] = {
    13, 14, 15, kZero, 10, 11, 12, kZero, 7, 8, 9, kZero, 4, 5, 6, kZero,
    9,  10, 11, kZero, 6,  7,  8,  kZero, 3, 4, 5, kZero, 0, 1, 2, kZero};

// Words of a load that block j of a step needs, for vectors of a length known only at run time:
// its four triples are 12 bytes, so block j starts at word 3j (forwards, at the block's
// bottom), or ends at the load's end less 3j words (reversed, at the block's top). The unused
// word repeats a neighbour. Other vectors need none (an empty struct).
#if HWY_HAVE_SCALABLE
using Words = decltype(hn::SetTableIndices(D32(), static_cast<const std::uint32_t*>(nullptr)));

Words blockWords(bool reversed) noexcept {
  const D32 d32;
  alignas(32) std::uint32_t words[hn::MaxLanes(D32())];
  const auto n = static_cast<std::uint32_t>(hn::Lanes(d32));
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t block = i / 4;
    const std::uint32_t word = i % 4;
    words[i] = reversed ? n - 3 * (block + 1) + (word == 0 ? 0 : word - 1)
                        : 3 * block + (word == 3 ? 2 : word);
  }
  return hn::SetTableIndices(d32, words);
}
#else
struct Words {};
Words blockWords(bool) noexcept {
  return {};
}
#endif

// The bytes of a 24-bit step, block by block: forwards block j from p + 12j, reversed block j
// ending 12j bytes before `p`. One block is one load; two are two 16-byte loads, which cost
// less than one load and a lane-crossing permute; a scalable vector takes the permute.
template <bool Reversed>
hn::Vec<D8> loadBlocks(const std::uint8_t* p, const Words& words) noexcept {
  const D8 d;
#if HWY_HAVE_SCALABLE
  const D32 d32;
  const hn::Vec<D8> v = hn::LoadU(d, Reversed ? p - hn::Lanes(d) : p);
  return hn::BitCast(d, hn::TableLookupLanes(hn::BitCast(d32, v), words));
#else
  (void)words;
  if constexpr (hn::MaxLanes(D8()) <= 16) {
    return hn::LoadU(d, Reversed ? p - 16 : p);
  } else {
    const hn::Half<D8> half;
    return Reversed ? hn::Combine(d, hn::LoadU(half, p - 28), hn::LoadU(half, p - 16))
                    : hn::Combine(d, hn::LoadU(half, p + 12), hn::LoadU(half, p));
  }
#endif
}

// The store of a step, plain or streaming (which needs the destination aligned to a vector).
template <bool Stream>
void put(hn::Vec<D8> v, std::uint8_t* p) noexcept {
  if constexpr (Stream) {
    hn::Stream(v, D8(), p);
  } else {
    hn::StoreU(v, D8(), p);
  }
}

#if !HWY_HAVE_SCALABLE
// A run's last step, destination pixels count - step.. (forwards: the run's last source pixels,
// loaded so that the last block's load ends with the run; reversed: its first ones, last first,
// the last block's load starting with the run).
template <bool Reversed>
hn::Vec<D8> endStep(const std::uint8_t* src, std::size_t count) noexcept {
  const D8 d;
  const std::uint8_t* end = src + 3 * count;
  const std::uint8_t* masks = Reversed ? kSpreadReversedLast : kSpreadLast;
  if constexpr (hn::MaxLanes(D8()) <= 16) {
    return hn::TableLookupBytesOr0(hn::LoadU(d, Reversed ? src : end - 16),
                                   hn::LoadU(d, masks + 16));
  } else {
    const hn::Half<D8> half;
    const hn::Vec<D8> v =
        Reversed ? hn::Combine(d, hn::LoadU(half, src), hn::LoadU(half, src + 8))
                 : hn::Combine(d, hn::LoadU(half, end - 16), hn::LoadU(half, end - 24));
    return hn::TableLookupBytesOr0(v, hn::LoadU(d, masks));
  }
}

// After the steps at k < last: the step at `last` and the run's last step. A streaming row
// whose steps meet its end exactly (a multiple of a step after its head) streams the last step
// instead: a plain store into a line being streamed would first fetch the line from memory.
template <bool Reversed, bool Stream>
void finish(const std::uint8_t* src, std::uint8_t* dst, std::size_t count, std::size_t k,
            hn::Vec<D8> atLast, std::size_t last) noexcept {
  const std::size_t step = hn::Lanes(D8()) / 4;
  if (Stream && k == count - step) {
    put<true>(endStep<Reversed>(src, count), dst + 4 * k);
    return;
  }
  hn::StoreU(atLast, D8(), dst + 4 * last);
  hn::StoreU(endStep<Reversed>(src, count), D8(), dst + 4 * (count - step));
}
#endif

// Pixels before the destination's first vector-aligned byte (streaming stores need it), or 0
// for a destination that is not word-aligned and so never gets there.
std::size_t headOf(const std::uint8_t* dst, std::size_t count) noexcept {
  const std::size_t bytes = hn::Lanes(D8());
  const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(dst) % bytes;
  if (misalignment % 4 != 0) return count;
  const std::size_t pixels = misalignment == 0 ? 0 : (bytes - misalignment) / 4;
  return pixels < count ? pixels : count;
}

// Where the steps go on after a first plain one at k: from the destination's first aligned
// vector (the first step overlaps it, writing the same values again), so that the rest store
// whole vectors inside a cache line, as memcpy's do; one step on where that lies too near the
// run's start for the one-load steps, which read 4 bytes before theirs. Streaming rows start
// aligned.
template <bool Stream>
std::size_t afterFirst(const std::uint8_t* dst, std::size_t count, std::size_t k) noexcept {
  const std::size_t step = hn::Lanes(D8()) / 4;
  if constexpr (!Stream) {
    const std::size_t head = headOf(dst, count);
    if (head >= 2 && head < step) return head;
  }
  return k + step;
}

// Steps write Lanes/4 pixels from a load of Lanes bytes, so a load reaches ceil(Lanes/3)
// pixels: steps run at k < last, one more at last (overlapping, writing the same values again)
// and a last one at count - step whose load ends with the run (scalable vectors: the portable
// kernel takes the few pixels after `last`).
template <bool Stream>
void copy24To32Forward(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                       std::size_t k) noexcept {
  const D8 d;
  const std::size_t step = hn::Lanes(d) / 4;
  const std::size_t reach = (hn::Lanes(d) + 2) / 3;
  const auto spread = hn::LoadDup128(d, kSpread);
  const auto words = blockWords(false);
  const std::size_t last = count - reach;
  const auto at = [&](std::size_t i) {
    return hn::TableLookupBytesOr0(loadBlocks<false>(src + 3 * i, words), spread);
  };
#if !HWY_HAVE_SCALABLE
  if constexpr (kTwoBlocks) {
    if (k < last) {
      put<Stream>(at(k), dst + 4 * k);
      k = afterFirst<Stream>(dst, count, k);
    }
    const auto shifted = hn::LoadU(d, kSpreadShifted);
    for (; k < last; k += step) {
      put<Stream>(hn::TableLookupBytesOr0(hn::LoadU(d, src + 3 * k - 4), shifted), dst + 4 * k);
    }
  }
#endif
  for (; k < last; k += step) put<Stream>(at(k), dst + 4 * k);
#if HWY_HAVE_SCALABLE
  hn::StoreU(at(last), d, dst + 4 * last);
  Copy24To32Forward(src + 3 * (last + step), dst + 4 * (last + step), count - last - step);
#else
  finish<false, Stream>(src, dst, count, k, at(last), last);
#endif
}

// Destination pixel k takes source pixel count-1-k: a step at k loads the Lanes bytes that end
// with source pixel count-1-k, so steps run while that load starts inside the run.
template <bool Stream>
void copy24To32Reversed(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                        std::size_t k) noexcept {
  const D8 d;
  const std::size_t step = hn::Lanes(d) / 4;
  const std::size_t reach = (hn::Lanes(d) + 2) / 3;
  const auto spread = hn::LoadDup128(d, kSpreadReversed);
  const auto words = blockWords(true);
  const std::size_t last = count - reach;
  const auto at = [&](std::size_t i) {
    const std::uint8_t* end = src + 3 * (count - i);
    if constexpr (Stream) {
      // A mirrored row reads its source backwards, which the hardware's prefetch follows too
      // late for memory-bound copies: ask for the line 1 KiB further down (an address worked
      // out as an integer, as it may lie before the bitmap; a prefetch does not mind).
      hwy::Prefetch(
          reinterpret_cast<const std::uint8_t*>(reinterpret_cast<std::uintptr_t>(end) - 1024));
    }
    return hn::TableLookupBytesOr0(loadBlocks<true>(end, words), spread);
  };
#if !HWY_HAVE_SCALABLE
  if constexpr (kTwoBlocks) {
    if (k < last) {
      put<Stream>(at(k), dst + 4 * k);
      k = afterFirst<Stream>(dst, count, k);
    }
    const auto shifted = hn::LoadU(d, kSpreadReversedShifted);
    for (; k < last; k += step) {
      const hn::Vec<D8> v =
          hn::TableLookupBytesOr0(hn::LoadU(d, src + 3 * (count - k) - 28), shifted);
      put<Stream>(hn::SwapAdjacentBlocks(v), dst + 4 * k);
    }
  }
#endif
  for (; k < last; k += step) put<Stream>(at(k), dst + 4 * k);
#if HWY_HAVE_SCALABLE
  hn::StoreU(at(last), d, dst + 4 * last);
  Copy24To32Reversed(src, dst + 4 * (last + step), count - last - step);
#else
  finish<true, Stream>(src, dst, count, k, at(last), last);
#endif
}

// The fewest pixels a 24-bit row needs for its steps: one load's reach, then a step.
std::size_t shortest24() noexcept {
  return (hn::Lanes(D8()) + 2) / 3 + hn::Lanes(D8()) / 4;
}

#if !HWY_HAVE_SCALABLE
// The fewest pixels for the short rows' blocks below: a 16-byte load's reach.
constexpr std::size_t kShortest24Blocks = 6;

// Rows too short for the steps, 6 pixels or more: 16-byte blocks of four pixels, a row of 8 in
// two, which a small copy's rows otherwise spend a word a pixel on. The first block's load
// starts with the run (reversed: ends with it); each later one ends 4 bytes past its triples
// (reversed: starts with them), so that none leaves the run, and the last ends with the run,
// overlapping the one before.
template <bool Reversed>
void copy24To32Blocks(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept {
  const hn::Full128<std::uint8_t> d;
  const auto first = hn::Load(d, Reversed ? kSpreadReversed : kSpread);
  const auto later = hn::Load(d, (Reversed ? kSpreadReversedLast : kSpreadLast) + 16);
  hn::StoreU(hn::TableLookupBytesOr0(hn::LoadU(d, Reversed ? src + 3 * count - 16 : src), first), d,
             dst);
  const auto block = [&](std::size_t k) {
    const std::uint8_t* from = Reversed ? src + 3 * (count - k) - 12 : src + 3 * k - 4;
    hn::StoreU(hn::TableLookupBytesOr0(hn::LoadU(d, from), later), d, dst + 4 * k);
  };
  for (std::size_t k = 4; k < count - 4; k += 4) block(k);
  block(count - 4);
}
#endif

void Copy24To32ForwardV(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                        const KernelContext&) noexcept {
  if (count >= shortest24()) return copy24To32Forward<false>(src, dst, count, 0);
#if !HWY_HAVE_SCALABLE
  if (count >= kShortest24Blocks) return copy24To32Blocks<false>(src, dst, count);
#endif
  Copy24To32Forward(src, dst, count);
}

void Copy24To32ReversedV(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                         const KernelContext&) noexcept {
  if (count >= shortest24()) return copy24To32Reversed<false>(src, dst, count, 0);
#if !HWY_HAVE_SCALABLE
  if (count >= kShortest24Blocks) return copy24To32Blocks<true>(src, dst, count);
#endif
  Copy24To32Reversed(src, dst, count);
}

void Stream24To32Forward(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                         const KernelContext& context) noexcept {
  const std::size_t head = headOf(dst, count);
  if (count < head + 2 * hn::Lanes(D8())) return Copy24To32ForwardV(src, dst, count, context);
  Copy24To32Forward(src, dst, head);
  copy24To32Forward<true>(src, dst, count, head);
}

void Stream24To32Reversed(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                          const KernelContext& context) noexcept {
  const std::size_t head = headOf(dst, count);
  if (count < head + 2 * hn::Lanes(D8())) return Copy24To32ReversedV(src, dst, count, context);
  Copy24To32Reversed(src + 3 * (count - head), dst, head);
  copy24To32Reversed<true>(src, dst, count, head);
}

// Whole words reversed a vector at a time; the last step overlaps the one before.
template <bool Stream>
void copy32To32Reversed(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                        std::size_t k) noexcept {
  const D32 d32;
  const std::size_t step = hn::Lanes(d32);
  const auto at = [&](std::size_t i) {
    const std::uint8_t* s = src + 4 * (count - step - i);
    if constexpr (Stream) {
      hwy::Prefetch(
          reinterpret_cast<const std::uint8_t*>(reinterpret_cast<std::uintptr_t>(s) - 1024));
    }
    return hn::BitCast(D8(), hn::Reverse(d32, hn::BitCast(d32, hn::LoadU(D8(), s))));
  };
  // Streaming: every whole step streamed (see finish above), the rest plain.
  for (; Stream ? k + step <= count : k + step < count; k += step) put<Stream>(at(k), dst + 4 * k);
  if (k < count) hn::StoreU(at(count - step), D8(), dst + 4 * (count - step));
}

void Copy32To32ReversedV(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                         const KernelContext&) noexcept {
  if (count < hn::Lanes(D32())) return Copy32To32Reversed(src, dst, count);
  copy32To32Reversed<false>(src, dst, count, 0);
}

void Stream32To32Reversed(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                          const KernelContext& context) noexcept {
  const std::size_t head = headOf(dst, count);
  if (count < head + 2 * hn::Lanes(D32())) return Copy32To32ReversedV(src, dst, count, context);
  Copy32To32Reversed(src + 4 * (count - head), dst, head);
  copy32To32Reversed<true>(src, dst, count, head);
}

void Stream32To32Forward(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                         const KernelContext&) noexcept {
  const D8 d;
  const std::size_t head = headOf(dst, count);
  Copy32To32Forward(src, dst, head);
  const std::size_t step = hn::Lanes(hn::Repartition<std::uint32_t, D8>());
  std::size_t k = head;
  for (; k + step <= count; k += step) put<true>(hn::LoadU(d, src + 4 * k), dst + 4 * k);
  Copy32To32Forward(src + 4 * k, dst + 4 * k, count - k);
}

#if HWY_ARCH_X86
// x86 has no interleaved loads and stores (Highway makes them of many shuffles). A byte shuffle
// packs each block's four triples into its low three words; then the packed words of four
// vectors fill three whole vectors, each of two of them, by a word permute and a blend.
alignas(16) constexpr std::uint8_t kPack[16] = {0,  1,  2,  4,  5,     6,     8,     9,
                                                10, 12, 13, 14, kZero, kZero, kZero, kZero};
// A tail's steps, a vector at a time: with two blocks, a word permute puts the second block's
// triples next to the first's. A store's last bytes are junk that the next step overwrites, so
// these steps run while a whole vector fits in the row.
alignas(32) constexpr std::uint32_t kPackWords[8] = {0, 1, 2, 4, 5, 6, 3, 7};

// Output vector j of a group: its first `first[j]` words come from packed vector j, the rest
// from vector j + 1 (for 4 and 8 words a vector), word i of the group's packed words lying at
// word 4 * (i / 3) + i % 3 of theirs.
struct PackedWords {
  static constexpr std::size_t kWords = hn::MaxLanes(D32());
  static constexpr std::size_t kPerVector = 3 * kWords / 4;
  alignas(32) std::uint32_t low[3][kWords] = {};
  alignas(32) std::uint32_t high[3][kWords] = {};
  std::size_t first[3] = {};
  constexpr PackedWords() {
    for (std::size_t j = 0; j < 3; ++j) {
      first[j] = (j + 1) * kPerVector - j * kWords;
      for (std::size_t i = 0; i < kWords; ++i) {
        const std::size_t word = j * kWords + i;
        const std::size_t t = i < first[j] ? word - j * kPerVector : word - (j + 1) * kPerVector;
        (i < first[j] ? low : high)[j][i] = static_cast<std::uint32_t>(4 * (t / 3) + t % 3);
      }
    }
  }
};
constexpr PackedWords kPackedWords{};

using Words32 = decltype(hn::SetTableIndices(D32(), static_cast<const std::uint32_t*>(nullptr)));

// What one output vector takes of two packed ones.
struct OutputWords {
  Words32 low;
  Words32 high;
  hn::Mask<D32> first;
  explicit OutputWords(std::size_t j) noexcept
      : low(hn::SetTableIndices(D32(), kPackedWords.low[j])),
        high(hn::SetTableIndices(D32(), kPackedWords.high[j])),
        first(hn::FirstN(D32(), kPackedWords.first[j])) {}
  hn::Vec<D32> of(hn::Vec<D32> a, hn::Vec<D32> b) const noexcept {
    return hn::IfThenElse(first, hn::TableLookupLanes(a, low), hn::TableLookupLanes(b, high));
  }
};

// Groups of 4 vectors of pixels in, 3 of triples out; then a vector at a time, and the portable
// kernel for the last few.
void Copy32To24ForwardV(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                        const KernelContext&) noexcept {
  const D8 d;
  const D32 d32;
  const std::size_t bytes = hn::Lanes(d);
  const hn::Vec<D8> pack = hn::LoadDup128(d, kPack);
  const OutputWords out0(0), out1(1), out2(2);
  std::size_t k = 0;
  for (; k + bytes <= count; k += bytes) {  // a group: as many pixels as a vector has bytes
    const std::uint8_t* s = src + 4 * k;
    std::uint8_t* t = dst + 3 * k;
    const auto packed = [&](std::size_t v) {
      return hn::BitCast(d32, hn::TableLookupBytesOr0(hn::LoadU(d, s + v * bytes), pack));
    };
    const hn::Vec<D32> w0 = packed(0), w1 = packed(1), w2 = packed(2), w3 = packed(3);
    hn::StoreU(hn::BitCast(d, out0.of(w0, w1)), d, t);
    hn::StoreU(hn::BitCast(d, out1.of(w1, w2)), d, t + bytes);
    hn::StoreU(hn::BitCast(d, out2.of(w2, w3)), d, t + 2 * bytes);
  }
  for (; 3 * k + bytes <= 3 * count; k += hn::Lanes(d32)) {
    hn::Vec<D8> v = hn::TableLookupBytesOr0(hn::LoadU(d, src + 4 * k), pack);
    if constexpr (hn::MaxLanes(D8()) == 32) {
      v = hn::BitCast(
          d, hn::TableLookupLanes(hn::BitCast(d32, v), hn::SetTableIndices(d32, kPackWords)));
    }
    hn::StoreU(v, d, dst + 3 * k);
  }
  Copy32To24Forward(src + 4 * k, dst + 3 * k, count - k);
}
#else
// BGRX words split into planes and stored again as BGR triples, Lanes pixels a step.
void Copy32To24ForwardV(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                        const KernelContext&) noexcept {
  const D8 d;
  const std::size_t step = hn::Lanes(d);
  std::size_t k = 0;
  for (; k + step <= count; k += step) {
    hn::Vec<D8> b, g, r, x;
    hn::LoadInterleaved4(d, src + 4 * k, b, g, r, x);
    hn::StoreInterleaved3(b, g, r, d, dst + 3 * k);
  }
  Copy32To24Forward(src + 4 * k, dst + 3 * k, count - k);
}
#endif

}  // namespace

// row_kernels_convert_vector.cpp, compiled for the same targets.
void Indexed4To32ForwardV(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                          const KernelContext& context) noexcept;
void Indexed8To32ForwardV(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                          const KernelContext& context) noexcept;
void Masked16To32ForwardV(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                          const KernelContext& context) noexcept;
void Masked32To32ForwardV(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                          const KernelContext& context) noexcept;
template <int Bytes, bool Reversed>
void NearestTo8V(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                 const KernelContext& context) noexcept;
template <int Bytes, bool Reversed>
void NearestTo4V(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                 const KernelContext& context) noexcept;

namespace {

const VectorRowKernels kKernels{
    .copy24To32Forward = Copy24To32ForwardV,
    .copy24To32Reversed = Copy24To32ReversedV,
    .copy32To32Reversed = Copy32To32ReversedV,
    .copy32To24Forward = Copy32To24ForwardV,
    // SSSE3 has no lane inserts, which the 8 bpp kernel needs to beat the portable one.
    .indexed4To32Forward = Indexed4To32ForwardV,
    .indexed8To32Forward = HWY_TARGET == HWY_SSSE3 ? nullptr : Indexed8To32ForwardV,
    .masked16To32Forward = Masked16To32ForwardV,
    .masked32To32Forward = Masked32To32ForwardV,
    .nearest24To8Forward = NearestTo8V<3, false>,
    .nearest24To8Reversed = NearestTo8V<3, true>,
    .nearest32To8Forward = NearestTo8V<4, false>,
    .nearest32To8Reversed = NearestTo8V<4, true>,
    .nearest24To4Forward = NearestTo4V<3, false>,
    .nearest24To4Reversed = NearestTo4V<3, true>,
    .nearest32To4Forward = NearestTo4V<4, false>,
    .nearest32To4Reversed = NearestTo4V<4, true>,
    .stream24To32Forward = Stream24To32Forward,
    .stream24To32Reversed = Stream24To32Reversed,
    .stream32To32Forward = Stream32To32Forward,
    .stream32To32Reversed = Stream32To32Reversed,
};

#endif

}  // namespace

// Not noexcept: Highway's dispatch table holds plain function types.
const VectorRowKernels* KernelsOfTarget() {
  return &kKernels;
}

}  // namespace HWY_NAMESPACE
}  // namespace gdi
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace gdi {

HWY_EXPORT(KernelsOfTarget);

const VectorRowKernels& VectorKernels() noexcept {
  return *HWY_DYNAMIC_DISPATCH(KernelsOfTarget)();
}

void EndStreaming() noexcept {
  hwy::FlushStream();
}

// HWY_TARGETS: what this file was compiled for. Scalar targets are not vectors.
std::vector<std::int64_t> VectorTargets() {
  std::vector<std::int64_t> targets;
  for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
    if ((target & (HWY_SCALAR | HWY_EMU128)) == 0) targets.push_back(target);
  }
  return targets;
}

const char* VectorTargetName(std::int64_t target) noexcept {
  return hwy::TargetName(target);
}

}  // namespace gdi
#endif
