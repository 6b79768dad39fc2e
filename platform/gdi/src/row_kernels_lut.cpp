/*
 * Converts rows to 32-bit pixels through lookup tables, and packs 32-bit rows to 24 bits by
 * dropping a byte. BuildLut must fill the context from the source bitmap before a table kernel
 * runs; it stores the colour that each value of each pixel byte contributes. The kernels then only
 * look up bytes and OR the results, with no format decisions per pixel.
 */
#include "row_kernels_lut.h"

#include <cstring>

#include "pixel_reader.h"

namespace gdi {

namespace {

// memcpy because a row pointer cast to a 32-bit type might be misaligned.
inline void Store32(std::uint8_t* d, std::uint32_t value) noexcept {
  std::memcpy(d, &value, 4);
}

// Source pixel k of the run for destination pixel k.
template <bool Reversed>
inline std::size_t From(std::size_t k, std::size_t count) noexcept {
  // Needs k < count, or the unsigned subtraction wraps; the loops guarantee it, and with count 0
  // they never get here.
  return Reversed ? count - 1 - k : k;
}

}  // namespace

// Here src is the byte from which srcPhase counts pixels, since a run of packed pixels can start
// in the middle of a byte.
template <int Bits, bool Reversed>
void IndexedTo32(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                 const KernelContext& context) noexcept {
  const auto& colours = context.lut[0];
  constexpr unsigned kMask = (1u << Bits) - 1;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t p = context.srcPhase + From<Reversed>(k, count);
    // The leftmost pixel sits in the highest bits. With Bits = 4, p = 3 reads byte 1 with shift 8
    // - 4 - 4 = 0, the low half; p = 2 reads the same byte with shift 4. With Bits = 8 the shift
    // is always 0.
    const unsigned shift = 8 - Bits - (p * Bits) % 8;
    Store32(dst + 4 * k, colours[(src[p * Bits / 8] >> shift) & kMask]);
  }
}

// Looking up the bytes separately is right only if a pixel's colour equals the OR of its two
// bytes' colours, even for a channel that spans both.
template <bool Reversed>
void Masked16To32(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                  const KernelContext& context) noexcept {
  const auto& low = context.lut[0];
  const auto& high = context.lut[1];
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t* s = src + 2 * From<Reversed>(k, count);
    Store32(dst + 4 * k, low[s[0]] | high[s[1]]);
  }
}

template <bool Reversed>
void Masked32To32(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                  const KernelContext& context) noexcept {
  const auto& lut = context.lut;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t* s = src + 4 * From<Reversed>(k, count);
    Store32(dst + 4 * k, lut[0][s[0]] | lut[1][s[1]] | lut[2][s[2]] | lut[3][s[3]]);
  }
}

// The template bodies are visible only in this source file, so other files can link just the
// variants instantiated here; a new bit depth needs its own pair.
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

// Copies exactly three bytes a pixel, so the fourth source byte is dropped and the last pixel
// writes nothing past the run.
void Copy32To24Forward(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept {
  for (std::size_t k = 0; k < count; ++k) std::memcpy(dst + 3 * k, src + 4 * k, 3);
}

void Copy32To24Reversed(const std::uint8_t* src, std::uint8_t* dst, std::size_t count) noexcept {
  for (std::size_t k = 0; k < count; ++k) std::memcpy(dst + 3 * k, src + 4 * (count - 1 - k), 3);
}

void BuildLut(const Dib& src, KernelContext& context) noexcept {
  const PixelReader reader(src);
  VisitFormat(FormatOf(src), [&](auto f) {
    constexpr PixelFormat F = f();
    // An indexed pixel never exceeds one byte, so one table serves 1, 4 and 8 bpp. Tables past
    // this count are left untouched, as is srcPhase.
    constexpr int bytes = IsIndexed(F) ? 1 : BytesPerPixel(F);
    for (int b = 0; b < bytes; ++b) {
      for (std::uint32_t v = 0; v < 256; ++v) {
        // Byte b is placed where it sits in the raw value, the other bytes being 0: v = 0x7C with
        // b = 1 gives raw 0x7C00. Indices past the palette's end come out black, so the kernels
        // need no range check.
        context.lut[b][v] = reader.template ColourOfRaw<F>(v << (8 * b));
      }
    }
  });
}

}  // namespace gdi
