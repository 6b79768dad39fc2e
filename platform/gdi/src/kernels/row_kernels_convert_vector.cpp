// The converting vector row kernels (contract in row_kernel.h), one source that Highway compiles
// for every target (foreach_target.h includes it again for each), forwards: 16 and 32 bpp masks
// widened arithmetically and 4 and 8 bpp palettes through the call's table, into the display's
// 32 bits; 24 and 32 bpp into an 8 or 4 bpp palette through the call's inverse colour map. Rows
// shorter than a step go to the portable kernels. row_kernels_vector.cpp lists them. Lanes hold
// pixels in the processor's own order, which is the pixels' (little-endian) on every target
// with vectors (s390x has none).
#include <array>
#include <cstddef>
#include <cstdint>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "kernels/row_kernels_convert_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
// foreach_target.h first, then highway.h: that order is Highway's own.
#include <hwy/highway.h>

#include "kernels/row_kernel.h"
#include "kernels/row_kernels_lut.h"
#include "kernels/row_kernels_nearest.h"
#include "kernels/widen_by_multiply.h"
#include "pixels/byte_order.h"

HWY_BEFORE_NAMESPACE();
namespace gdi {
namespace HWY_NAMESPACE {

#if HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128

// palette/inverse_colour_map_vector.cpp, compiled for the same targets.
void NearestRun(InverseColourMap& map, const std::uint8_t* src, std::ptrdiff_t step,
                std::uint8_t* dst, std::size_t count) noexcept;

namespace {

namespace hn = hwy::HWY_NAMESPACE;

// Byte shuffles and interleaving work within 16-byte blocks; vectors of two blocks (AVX2) put
// them in order at the store, scalable ones take one block.
#if HWY_HAVE_SCALABLE
using D8 = hn::FixedTag<std::uint8_t, 16>;
#else
using D8 = hn::CappedTag<std::uint8_t, 32>;
#endif
using D16 = hn::Repartition<std::uint16_t, D8>;
using D32 = hn::Repartition<std::uint32_t, D8>;
using DBlock = hn::FixedTag<std::uint8_t, 16>;
constexpr bool kTwoBlocks = hn::MaxLanes(D8()) == 32;

constexpr std::uint8_t kZero = 0x80;  // a shuffle index that writes 0

// The tag says how many lanes: a scalable vector's own type would say the whole register.
template <class D>
void store(D, hn::Vec<D> v, std::uint8_t* p) noexcept {
  const hn::Repartition<std::uint8_t, D> d8;
  hn::StoreU(hn::BitCast(d8, v), d8, p);
}

// Pixels interleaved block by block, `low` holding pixels 8j..8j+3 of block j and `high`
// 8j+4..8j+7, stored in pixel order.
void storeZipped(hn::Vec<D32> low, hn::Vec<D32> high, std::uint8_t* p) noexcept {
  const D32 d;
  if constexpr (kTwoBlocks) {
    store(d, hn::ConcatLowerLower(d, high, low), p);
    store(d, hn::ConcatUpperUpper(d, high, low), p + 32);
  } else {
    store(d, low, p);
    store(d, high, p + 16);
  }
}

// 16 bpp in 16-bit lanes: Widen16ByMultiply's two multiplications a channel. (The parameters,
// not vectors of them, travel: a scalable vector cannot be a member.)
hn::Vec<D16> widen16(hn::Vec<D16> v, const Widen16ByMultiply& w) noexcept {
  const D16 d;
  return hn::MulHigh(hn::Mul(hn::And(v, hn::Set(d, w.mask)), hn::Set(d, w.toTop)),
                     hn::Set(d, w.factor));
}

// A vector of pixels: blue | green << 8 in one, red in another, interleaved into BGRX words.
void masked16Step(const std::uint8_t* s, std::uint8_t* d,
                  const Widen16ByMultiply (&w)[3]) noexcept {
  const D32 d32;
  const hn::Vec<D16> words = hn::BitCast(D16(), hn::LoadU(D8(), s));
  const hn::Vec<D16> bg = hn::Or(widen16(words, w[0]), hn::ShiftLeft<8>(widen16(words, w[1])));
  const hn::Vec<D16> r = widen16(words, w[2]);
  storeZipped(hn::ZipLower(d32, bg, r), hn::ZipUpper(d32, bg, r), d);
}

// 32 bpp in 32-bit lanes: Widen32ByMultiply's shift, mask and (below eight bits) 16-bit
// multiplication, then a byte shuffle to the channel's place in the output (`Place` 0 blue to
// 2 red), which costs no shift.
template <int Place>
struct Moves {
  static constexpr auto kBytes = [] {
    std::array<std::uint8_t, 16> moves{};
    for (int i = 0; i < 16; ++i) {
      moves[i] = i % 4 == Place ? static_cast<std::uint8_t>(i / 4 * 4) : kZero;
    }
    return moves;
  }();
};

// Narrow: some channel is below eight bits and needs its bits repeated.
template <bool Narrow, int Place>
hn::Vec<D32> widen32(hn::Vec<D32> v, const Widen32ByMultiply& w) noexcept {
  const D32 d;
  hn::Vec<D32> x = hn::And(hn::ShiftRightSame(v, w.shift), hn::Set(d, w.mask));
  if constexpr (Narrow) {
    const D16 d16;
    const hn::Vec<D16> factor = hn::BitCast(d16, hn::Set(d, std::uint32_t{w.factor}));
    x = hn::ShiftRightSame(hn::BitCast(d, hn::Mul(hn::BitCast(d16, x), factor)), w.drop);
  }
  const hn::Vec<D8> place = hn::LoadDup128(D8(), Moves<Place>::kBytes.data());
  return hn::BitCast(d, hn::TableLookupBytesOr0(hn::BitCast(D8(), x), place));
}

template <bool Narrow>
void masked32Run(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                 const Widen32ByMultiply (&w)[3]) noexcept {
  const std::size_t step = hn::Lanes(D32());
  const auto at = [&](std::size_t k) {
    const hn::Vec<D32> p = hn::BitCast(D32(), hn::LoadU(D8(), src + 4 * k));
    store(D32(),
          hn::Or(hn::Or(widen32<Narrow, 0>(p, w[0]), widen32<Narrow, 1>(p, w[1])),
                 widen32<Narrow, 2>(p, w[2])),
          dst + 4 * k);
  };
  for (std::size_t k = 0; k + step <= count; k += step) at(k);
  if (count % step != 0) at(count - step);
}

// The colours of the four indices at `at`, lowest first. Inserting loaded lanes beats a gather
// instruction here; a processor without lane inserts (SSSE3) has no such kernel.
HWY_INLINE hn::Vec<hn::FixedTag<std::uint32_t, 4>> fourColours(const std::uint32_t* colours,
                                                               const std::uint8_t* at) noexcept {
  const hn::FixedTag<std::uint32_t, 4> d;
  const auto q = LoadLittleEndian<std::uint32_t>(at);
  hn::Vec<decltype(d)> v = hn::Zero(d);
  v = hn::InsertLane(v, 0, colours[q & 0xFF]);
  v = hn::InsertLane(v, 1, colours[q >> 8 & 0xFF]);
  v = hn::InsertLane(v, 2, colours[q >> 16 & 0xFF]);
  return hn::InsertLane(v, 3, colours[q >> 24]);
}

// The colours of the eight indices at `at`, stored at `p`.
template <class D>
HWY_INLINE void eightColours(D d, const std::uint32_t* colours, const std::uint8_t* at,
                             std::uint8_t* p) noexcept {
  if constexpr (hn::MaxLanes(D()) == 8) {
    store(d, hn::Combine(d, fourColours(colours, at + 4), fourColours(colours, at)), p);
  } else {
    const hn::FixedTag<std::uint32_t, 4> d4;
    store(d4, fourColours(colours, at), p);
    store(d4, fourColours(colours, at + 4), p + 16);
  }
}

// Sixteen pixels from eight bytes, the high nibble of each first, through `planes`: byte b of
// the sixteen colours of a 4 bpp table in plane b, for byte shuffles to look up sixteen indices
// at once.
void indexed4Step(const std::uint8_t* s, std::uint8_t* d, hn::Vec<DBlock> blue,
                  hn::Vec<DBlock> green, hn::Vec<DBlock> red, hn::Vec<DBlock> fourth) noexcept {
  const DBlock d8;
  const hn::Repartition<std::uint16_t, DBlock> d16;
  const hn::Repartition<std::uint32_t, DBlock> d32;
  const hn::Vec<DBlock> bytes = hn::ZeroExtendVector(d8, hn::LoadU(hn::Half<DBlock>(), s));
  const hn::Vec<DBlock> index =
      hn::InterleaveLower(d8, hn::ShiftRight<4>(bytes), hn::And(bytes, hn::Set(d8, 0x0F)));
  const auto b = hn::TableLookupBytes(blue, index);
  const auto g = hn::TableLookupBytes(green, index);
  const auto r = hn::TableLookupBytes(red, index);
  const auto x = hn::TableLookupBytes(fourth, index);
  const auto bgLow = hn::ZipLower(d16, b, g), bgHigh = hn::ZipUpper(d16, b, g);
  const auto rxLow = hn::ZipLower(d16, r, x), rxHigh = hn::ZipUpper(d16, r, x);
  hn::StoreU(hn::BitCast(d8, hn::ZipLower(d32, bgLow, rxLow)), d8, d);
  hn::StoreU(hn::BitCast(d8, hn::ZipUpper(d32, bgLow, rxLow)), d8, d + 16);
  hn::StoreU(hn::BitCast(d8, hn::ZipLower(d32, bgHigh, rxHigh)), d8, d + 32);
  hn::StoreU(hn::BitCast(d8, hn::ZipUpper(d32, bgHigh, rxHigh)), d8, d + 48);
}

}  // namespace

// A row of a vector's pixels or more ends with a step that overlaps the one before.
void Masked16To32ForwardV(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                          const KernelContext& context) noexcept {
  const PixelChannels& ch = context.channels;
  const std::size_t step = hn::Lanes(D16());
  if (count < step || !FitsIn16(ch.blue) || !FitsIn16(ch.green) || !FitsIn16(ch.red)) {
    return Masked16To32<false>(src, dst, count, context);
  }
  const Widen16ByMultiply w[3] = {Widen16Of(ch.blue), Widen16Of(ch.green), Widen16Of(ch.red)};
  for (std::size_t k = 0; k + step <= count; k += step) masked16Step(src + 2 * k, dst + 4 * k, w);
  if (count % step != 0) masked16Step(src + 2 * (count - step), dst + 4 * (count - step), w);
}

void Masked32To32ForwardV(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                          const KernelContext& context) noexcept {
  if (count < hn::Lanes(D32())) return Masked32To32<false>(src, dst, count, context);
  const PixelChannels& ch = context.channels;
  const Widen32ByMultiply w[3] = {Widen32Of(ch.blue), Widen32Of(ch.green), Widen32Of(ch.red)};
  if (ch.blue.width < 8 || ch.green.width < 8 || ch.red.width < 8) {
    masked32Run<true>(src, dst, count, w);
  } else {
    masked32Run<false>(src, dst, count, w);
  }
}

// Sixteen indices a turn; the portable kernel takes the rest.
void Indexed8To32ForwardV(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                          const KernelContext& context) noexcept {
  const std::uint32_t* colours = context.lut[0].data();
  std::size_t k = 0;
  for (; k + 16 <= count; k += 16) {
    eightColours(D32(), colours, src + k, dst + 4 * k);
    eightColours(D32(), colours, src + k + 8, dst + 4 * k + 32);
  }
  IndexedTo32<8, false>(src + k, dst + 4 * k, count - k, context);
}

// A run starting in the low half of a byte takes that pixel alone; so does each pixel after the
// last whole step.
void Indexed4To32ForwardV(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                          const KernelContext& context) noexcept {
  const std::uint32_t* colours = context.lut[0].data();
  if (context.srcPhase != 0 && count > 0) {
    StoreLittleEndian(dst, colours[src[0] & 0xF]);
    ++src, dst += 4, --count;
  }
  hn::Vec<DBlock> blue, green, red, fourth;
  hn::LoadInterleaved4(DBlock(), reinterpret_cast<const std::uint8_t*>(colours), blue, green, red,
                       fourth);
  std::size_t k = 0;
  for (; k + 16 <= count; k += 16) {
    indexed4Step(src + k / 2, dst + 4 * k, blue, green, red, fourth);
  }
  for (; k < count; ++k)
    StoreLittleEndian(dst + 4 * k, colours[src[k / 2] >> (k % 2 == 0 ? 4 : 0) & 0xF]);
}

template <int Bytes, bool Reversed>
void NearestTo8V(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                 const KernelContext& context) noexcept {
  if (count == 0) return;
  NearestRun(*context.map, src + (Reversed ? Bytes * (count - 1) : 0), Reversed ? -Bytes : Bytes,
             dst, count);
}

// A chunk's indices a byte each, as into 8 bpp, then packed.
template <int Bytes, bool Reversed>
void NearestTo4V(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                 const KernelContext& context) noexcept {
  NearestInChunks(dst, count, context.dstPhase,
                  [&](std::size_t done, std::size_t n, std::uint8_t* indices) {
                    const std::uint8_t* s = src + Bytes * (Reversed ? count - 1 - done : done);
                    NearestRun(*context.map, s, Reversed ? -Bytes : Bytes, indices, n);
                  });
}

template void NearestTo8V<3, false>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                    const KernelContext&) noexcept;
template void NearestTo8V<3, true>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                   const KernelContext&) noexcept;
template void NearestTo8V<4, false>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                    const KernelContext&) noexcept;
template void NearestTo8V<4, true>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                   const KernelContext&) noexcept;
template void NearestTo4V<3, false>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                    const KernelContext&) noexcept;
template void NearestTo4V<3, true>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                   const KernelContext&) noexcept;
template void NearestTo4V<4, false>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                    const KernelContext&) noexcept;
template void NearestTo4V<4, true>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                   const KernelContext&) noexcept;

#endif

}  // namespace HWY_NAMESPACE
}  // namespace gdi
HWY_AFTER_NAMESPACE();
