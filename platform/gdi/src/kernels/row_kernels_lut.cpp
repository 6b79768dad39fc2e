/*
 * Scalar conversion of pixel rows into 32-bit colours by table lookup, with two 32 to 24 bpp
 * copies that use no table. BuildLut comes first for a source bitmap: it fills the context's
 * tables, which the row functions then only read. Indexed rows take whole colours from lut[0], or
 * from the pairs and nibbles tables derived from it; masked rows OR together one partial colour
 * for each source byte. The Reversed variants read the source from its last pixel while still
 * writing the destination forwards.
 */
#include "kernels/row_kernels_lut.h"

#include <cstring>

#include "pixels/byte_order.h"
#include "pixels/pixel_reader.h"

namespace gdi {

namespace {

inline void store32(std::uint8_t* d, std::uint32_t value) noexcept {
  StoreLittleEndian(d, value);
}

// Source pixel k of the run for destination pixel k.
template <bool Reversed>
inline std::size_t from(std::size_t k, std::size_t count) noexcept {
  // With count 5, destination pixel 0 takes source pixel 4 and pixel 4 takes source pixel 0.
  return Reversed ? count - 1 - k : k;
}

}  // namespace

// Two pixels in one store: the store port, not the lookups, is what limits these loops.
inline void Store2(std::uint8_t* d, std::uint32_t first, std::uint32_t second) noexcept {
  // The low half of a little-endian store lands at the lower address, so `first` becomes the left
  // pixel.
  StoreLittleEndian(d, first | std::uint64_t{second} << 32);
}

// Pixel p of a 1 or 4 bpp run, most significant bits first.
template <int Bits>
inline unsigned IndexAt(const std::uint8_t* src, std::size_t p) noexcept {
  // For 4 bpp and p = 3, the bit offset is 12: byte 1, shift 8 - 4 - 4 = 0, hence the low nibble.
  const unsigned shift = 8 - Bits - (p * Bits) % 8;
  return (src[p * Bits / 8] >> shift) & ((1u << Bits) - 1);
}

// Whole bytes (4 bpp) or nibbles (1 bpp, two from each byte loaded) of a forward run through
// their tables; `p` is the first pixel, on a byte or nibble boundary. Returns the pixels done.
template <int Bits>
std::size_t PackedForward(const std::uint8_t* src, std::size_t p, std::uint8_t* dst,
                          std::size_t count, const KernelContext& context) noexcept {
  std::size_t k = 0;
  if constexpr (Bits == 4) {
    // Needs an even p, since each table entry covers both pixels of one byte; an odd last pixel is
    // left to the caller.
    for (; k + 2 <= count; k += 2) std::memcpy(dst + 4 * k, &context.pairs[src[(p + k) / 2]], 8);
  } else {
    const auto nibble = [&](std::size_t at) {
      // q is a multiple of 4, so the shift is 4 for the high nibble and 0 for the low one.
      const std::size_t q = p + at;
      std::memcpy(dst + 4 * at, context.nibbles[(src[q / 8] >> (4 - q % 8)) & 0xF].data(), 16);
    };
    // A start at pixel 4 of a byte takes one nibble first, so that the byte loop below begins on a
    // byte boundary.
    if (p % 8 != 0 && count >= 4) {
      nibble(k);
      k += 4;
    }
    // Then a byte at a time: one load for eight pixels.
    for (; k + 8 <= count; k += 8) {
      const unsigned byte = src[(p + k) / 8];
      std::memcpy(dst + 4 * k, context.nibbles[byte >> 4].data(), 16);
      std::memcpy(dst + 4 * k + 16, context.nibbles[byte & 0xF].data(), 16);
    }
    // Fewer than eight pixels remain here, so one nibble at most; up to three pixels go back to
    // the caller.
    if (k + 4 <= count) {
      nibble(k);
      k += 4;
    }
  }
  return k;
}

template <int Bits, bool Reversed>
void IndexedTo32(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                 const KernelContext& context) noexcept {
  const std::uint32_t* colours = context.lut[0].data();
  // The 8 bpp loops below index src without the phase, while the last loop adds it, so the two
  // agree only when the phase is 0 for 8 bpp.
  const std::size_t phase = context.srcPhase;
  std::size_t k = 0;
  if constexpr (Bits == 8 && !Reversed) {
    for (; k + 8 <= count; k += 8) {
      const auto eight = LoadLittleEndian<std::uint64_t>(src + k);  // one load, eight indices
      // Spelt out: as a loop, the compiler shifts by a register and keeps the loop.
      std::uint8_t* d = dst + 4 * k;
      Store2(d, colours[eight & 0xFF], colours[eight >> 8 & 0xFF]);
      Store2(d + 8, colours[eight >> 16 & 0xFF], colours[eight >> 24 & 0xFF]);
      Store2(d + 16, colours[eight >> 32 & 0xFF], colours[eight >> 40 & 0xFF]);
      Store2(d + 24, colours[eight >> 48 & 0xFF], colours[eight >> 56]);
    }
  }
  if constexpr (Bits == 8) {
    for (; k + 2 <= count; k += 2) {
      Store2(dst + 4 * k, colours[src[from<Reversed>(k, count)]],
             colours[src[from<Reversed>(k + 1, count)]]);
    }
  } else if constexpr (!Reversed) {
    // Single pixels lead up to a table boundary: a 1 bpp run with phase 3 writes one pixel, and
    // the nibble lookups start at pixel 4.
    constexpr std::size_t kGroup = Bits == 4 ? 2 : 4;
    for (; k < count && (phase + k) % kGroup != 0; ++k) {
      store32(dst + 4 * k, colours[IndexAt<Bits>(src, phase + k)]);
    }
    // Only dst moves on by k; src stays at the row's first byte because the pixel position carries
    // the offset.
    k += PackedForward<Bits>(src, phase + k, dst + 4 * k, count - k, context);
  }
  // Finishes what the faster loops left, and does the whole run for reversed 1 and 4 bpp.
  for (; k < count; ++k) {
    store32(dst + 4 * k, colours[IndexAt<Bits>(src, phase + from<Reversed>(k, count))]);
  }
}

template <bool Reversed>
void Masked16To32(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                  const KernelContext& context) noexcept {
  const std::uint32_t* low = context.lut[0].data();
  const std::uint32_t* high = context.lut[1].data();
  const auto colour = [&](std::size_t k) {
    const std::uint8_t* s = src + 2 * from<Reversed>(k, count);
    // A pixel stored as bytes 0x34, 0x12 gives low[0x34] | high[0x12]; a channel that straddles
    // both bytes gets its bits from both tables.
    return low[s[0]] | high[s[1]];
  };
  std::size_t k = 0;
  for (; k + 2 <= count; k += 2) Store2(dst + 4 * k, colour(k), colour(k + 1));
  if (k < count) store32(dst + 4 * k, colour(k));
}

template <bool Reversed>
void Masked32To32(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                  const KernelContext& context) noexcept {
  const auto& lut = context.lut;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t* s = src + 4 * from<Reversed>(k, count);
    store32(dst + 4 * k, lut[0][s[0]] | lut[1][s[1]] | lut[2][s[2]] | lut[3][s[3]]);
  }
}

// The template bodies are in this source file, so callers elsewhere link to these instantiations;
// another combination needs its own line.
template void IndexedTo32<1, false>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                    const KernelContext&) noexcept;
template void IndexedTo32<1, true>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                   const KernelContext&) noexcept;
template void IndexedTo32<4, false>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                    const KernelContext&) noexcept;
template void IndexedTo32<4, true>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                   const KernelContext&) noexcept;
template void IndexedTo32<8, false>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                    const KernelContext&) noexcept;
template void IndexedTo32<8, true>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                   const KernelContext&) noexcept;
template void Masked16To32<false>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                  const KernelContext&) noexcept;
template void Masked16To32<true>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                 const KernelContext&) noexcept;
template void Masked32To32<false>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                  const KernelContext&) noexcept;
template void Masked32To32<true>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                 const KernelContext&) noexcept;

void Copy32To24Forward(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept {
  // Drops each pixel's fourth byte: pixel 1 moves from offset 4 to offset 3.
  for (std::size_t k = 0; k < count; ++k) std::memcpy(dst + 3 * k, src + 4 * k, 3);
}

void Copy32To24Reversed(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept {
  // Pixels change order, but the three bytes within each keep theirs.
  for (std::size_t k = 0; k < count; ++k) std::memcpy(dst + 3 * k, src + 4 * (count - 1 - k), 3);
}

namespace {

// Both tables hold their colours as stored (little-endian), for copying as they are.
void buildPacked(int bitCount, KernelContext& context) noexcept {
  const auto& colours = context.lut[0];
  if (bitCount == 4) {
    for (unsigned b = 0; b < 256; ++b) {
      // Byte 0x2F puts colour 2 in the low half and colour 15 in the high half, as the high nibble
      // is the left pixel.
      context.pairs[b] = FromLittleEndian(colours[b >> 4] | std::uint64_t{colours[b & 0xF]} << 32);
    }
  } else if (bitCount == 1) {
    for (unsigned n = 0; n < 16; ++n) {
      for (unsigned i = 0; i < 4; ++i) {
        // Bit 3 is the leftmost pixel: n = 8 gives colour 1 followed by three of colour 0.
        context.nibbles[n][i] = FromLittleEndian(colours[(n >> (3 - i)) & 1]);
      }
    }
  }
}

}  // namespace

void BuildLut(const Dib& src, KernelContext& context) noexcept {
  const PixelReader reader(src);
  VisitFormat(FormatOf(src), [&](auto f) {
    constexpr PixelFormat F = f();
    // An index needs one table, a masked pixel one for each of its bytes; tables beyond that count
    // are not written.
    constexpr int bytes = IsIndexed(F) ? 1 : BytesPerPixel(F);
    for (int b = 0; b < bytes; ++b) {
      for (std::uint32_t v = 0; v < 256; ++v) {
        // Converts a raw pixel in which only byte b is set, which is the part the masked kernels
        // OR together.
        context.lut[b][v] = reader.template ColourOfRaw<F>(v << (8 * b));
      }
    }
  });
  // Must follow the loop above, because the packed tables copy their colours from lut[0].
  buildPacked(src.bitCount(), context);
  context.channels = ChannelsOf(src.format());
}

}  // namespace gdi
