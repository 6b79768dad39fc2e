// Highway compiles this file once per target, as row_kernels_vector.cpp. A fill stores one
// pattern of 1, 2, 3 or 4 bytes a pixel; three vectors hold it for any of them, since three
// vectors' bytes are a multiple of every pixel size.
#include <cstddef>
#include <cstdint>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "kernels/fill_kernels_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// foreach_target.h first, then highway.h: that order is Highway's own.
#include <hwy/highway.h>

#include "kernels/fill_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace gdi {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128

const VectorFillKernels kFills{};

#else

using D8 = hn::CappedTag<std::uint8_t, 32>;
using D32 = hn::Repartition<std::uint32_t, D8>;

// Byte i of a vector whose first byte is byte `phase` of a pixel: byte (phase + i) % Bytes of
// the pixel's word, looked up in each 16-byte block of the word repeated.
template <int Bytes>
struct Repeat {
  alignas(32) std::uint8_t index[hn::MaxLanes(D8()) + 4];
  constexpr Repeat() : index() {
    for (std::size_t i = 0; i < sizeof index; ++i) index[i] = static_cast<std::uint8_t>(i % Bytes);
  }
};
template <int Bytes>
constexpr Repeat<Bytes> kRepeat{};

// The pattern for a vector stored at byte `at` of the run.
template <int Bytes>
hn::Vec<D8> patternAt(hn::Vec<D8> word, std::size_t at) noexcept {
  return hn::TableLookupBytes(word, hn::LoadU(D8(), kRepeat<Bytes>.index + at % Bytes));
}

template <bool Stream>
void put(hn::Vec<D8> v, std::uint8_t* p) noexcept {
  if constexpr (Stream) {
    hn::Stream(v, D8(), p);
  } else {
    hn::StoreU(v, D8(), p);
  }
}

#if HWY_ARCH_X86 && defined(__GNUC__)
// x86's string stores write whole lines without reading them in first, as memset does (it is
// one, of bytes); vector stores fetch each line before they write it, some 10% slower into the
// last-level cache. There are string stores of 2 and 4 bytes, none of 3. Short runs pay their
// start-up.
template <int Bytes>
bool stringStore(std::uint8_t* p, std::size_t count, std::uint32_t raw) noexcept {
  constexpr std::size_t kFrom = 2048;  // bytes; glibc's memset starts its string store there
  if (Bytes * count < kFrom) return false;
  if constexpr (Bytes == 4) {
    asm volatile("rep stosl" : "+D"(p), "+c"(count) : "a"(raw) : "memory");
    return true;
  } else if constexpr (Bytes == 2) {
    asm volatile("rep stosw" : "+D"(p), "+c"(count) : "a"(raw) : "memory");
    return true;
  }
  return false;
}

// 3 bytes a pixel: the string copy, which writes lines as the string stores do, repeats the
// pattern from the run's own start, `kRepeatFrom` bytes behind (a multiple of 3, so the copy
// lands in phase). A copy that overlaps its source is defined byte by byte, so it is exact at any
// distance; the processor keeps its fast lines for distances past a line. 6 KiB behind reads from
// the first-level cache and never from the same place in a 4 KiB page as the store, which stalls
// the load: measured on an AMD EPYC (2048 x 2048), 1.5 and 3 KiB behind ran at 0.3-0.6 of memset,
// 12 KiB and more slower the farther. Past the streaming threshold it was no faster than the
// streaming stores (48 MiB: 0.86-0.99 of memset against 0.98-1.07), which serve there.
constexpr std::size_t kRepeatFrom = 6144;
constexpr std::size_t kRepeatAbove = 2 * kRepeatFrom;

// Copies the first kRepeatFrom bytes of p on over the rest of `total`.
void repeatAlong(std::uint8_t* p, std::size_t total) noexcept {
  const std::uint8_t* from = p;
  std::uint8_t* to = p + kRepeatFrom;
  std::size_t bytes = total - kRepeatFrom;
  asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(bytes) : : "memory");
}
#else
template <int Bytes>
bool stringStore(std::uint8_t*, std::size_t, std::uint32_t) noexcept {
  return false;
}
constexpr std::size_t kRepeatFrom = 0;
constexpr std::size_t kRepeatAbove = SIZE_MAX;
void repeatAlong(std::uint8_t*, std::size_t) noexcept {}
#endif

// Plain vectors over the first cache line, then whole vectors from the next line's start
// (streaming stores need them aligned, and stores of whole lines in a row are what memset does),
// six at a time: the pattern repeats every three. The last vector ends with the run,
// overlapping the one before.
template <int Bytes, bool Stream>
void FillV(std::uint8_t* row, std::size_t first, std::size_t count, std::uint32_t raw) noexcept {
  constexpr std::size_t kLine = 64;
  const D8 d;
  const std::size_t lanes = hn::Lanes(d);
  std::uint8_t* p = row + Bytes * first;
  const std::size_t total = Bytes * count;
  constexpr std::uint32_t kRepeated = Bytes == 2 ? 0x101 : Bytes == 3 ? 0x10101 : 0x1010101;
  if (total < kLine + lanes || raw == (raw & 0xFF) * kRepeated) {
    return FillBytesPortable(p, count, Bytes, raw);
  }
  if constexpr (Bytes == 3) {
    if (!Stream && total >= kRepeatAbove) {
      FillV<Bytes, false>(row, first, kRepeatFrom / 3, raw);
      return repeatAlong(p, total);
    }
  } else if (!Stream && stringStore<Bytes>(p, count, raw)) {
    return;
  }
  const hn::Vec<D8> word = hn::BitCast(d, hn::Set(D32(), raw));
  for (std::size_t at = 0; at < kLine; at += lanes)
    hn::StoreU(patternAt<Bytes>(word, at), d, p + at);
  std::size_t at = (kLine - reinterpret_cast<std::uintptr_t>(p) % kLine) % kLine;
  const hn::Vec<D8> v0 = patternAt<Bytes>(word, at);
  const hn::Vec<D8> v1 = patternAt<Bytes>(word, at + lanes);
  const hn::Vec<D8> v2 = patternAt<Bytes>(word, at + 2 * lanes);
  for (; at + 3 * lanes <= total; at += 3 * lanes) {
    put<Stream>(v0, p + at);
    put<Stream>(v1, p + at + lanes);
    put<Stream>(v2, p + at + 2 * lanes);
  }
  for (; at + lanes <= total; at += lanes) put<Stream>(patternAt<Bytes>(word, at), p + at);
  if (at < total) hn::StoreU(patternAt<Bytes>(word, total - lanes), d, p + total - lanes);
}

// 8 bpp is memset's.
const VectorFillKernels kFills{
    .plain = {nullptr, nullptr, FillV<2, false>, FillV<3, false>, FillV<4, false>},
    .streaming = {nullptr, nullptr, FillV<2, true>, FillV<3, true>, FillV<4, true>},
};

#endif

}  // namespace

// Not noexcept: Highway's dispatch table holds plain function types.
const VectorFillKernels* FillsOfTarget() {
  return &kFills;
}

}  // namespace HWY_NAMESPACE
}  // namespace gdi
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace gdi {

HWY_EXPORT(FillsOfTarget);

const VectorFillKernels& VectorFills() noexcept {
  return *HWY_DYNAMIC_DISPATCH(FillsOfTarget)();
}

}  // namespace gdi
#endif
