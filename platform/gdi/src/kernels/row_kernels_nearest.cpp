/*
 * Turns rows of 24 or 32 bpp pixels into palette indices, one a byte or two packed in a byte. The
 * 4 bpp path runs the 8 bpp kernel into the chunk buffer of NearestInChunks, which then hands the
 * indices to PackNibbles. Mirroring happens wholly on the source side, so destinations are written
 * in ascending order either way.
 */
#include "kernels/row_kernels_nearest.h"

#include "palette/inverse_colour_map.h"

namespace gdi {

template <int Bytes, bool Reversed>
void NearestTo8(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                const KernelContext& context) noexcept {
  // Dereferenced even for an empty run, so context.map must be set.
  InverseColourMap& map = *context.map;
  // This start value therefore makes the first pixel ask the map.
  std::uint32_t lastColour = 0xFFFFFFFF;  // no colour has a fourth byte
  std::uint32_t lastIndex = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t* s = src + Bytes * (Reversed ? count - 1 - k : k);
    // A 32 bpp pixel's fourth byte is left out, so pixels differing only there count as one
    // colour.
    const std::uint32_t colour = s[0] | std::uint32_t{s[1]} << 8 | std::uint32_t{s[2]} << 16;
    if (colour != lastColour) {
      lastColour = colour;
      lastIndex = map.Nearest(colour);
    }
    dst[k] = static_cast<std::uint8_t>(lastIndex);
  }
}

template <int Bytes, bool Reversed>
void NearestTo4(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                const KernelContext& context) noexcept {
  NearestInChunks(dst, count, context.dstPhase,
                  [&](std::size_t done, std::size_t n, std::uint8_t* indices) {
                    // Reversed, a chunk's source is counted from the run's end: with count 600,
                    // done 256 and n 256 it starts at pixel 88, and NearestTo8 reads from pixel
                    // 343 down.
                    const std::uint8_t* s = src + Bytes * (Reversed ? count - done - n : done);
                    NearestTo8<Bytes, Reversed>(s, indices, n, context);
                  });
}

// With phase 1 and count 4, the pixels fill the low half of dst[0], both halves of dst[1] and the
// high half of dst[2].
void PackNibbles(const std::uint8_t* indices, std::uint8_t* dst, unsigned phase,
                 std::size_t count) noexcept {
  std::size_t k = 0;
  if (phase != 0 && count > 0) {
    *dst = static_cast<std::uint8_t>((*dst & 0xF0) | (indices[0] & 0xF));
    ++dst, k = 1;
  }
  for (; k + 2 <= count; k += 2) {
    *dst++ = static_cast<std::uint8_t>((indices[k] & 0xF) << 4 | (indices[k + 1] & 0xF));
  }
  // A lone last pixel takes the high half, whatever the phase.
  if (k < count) *dst = static_cast<std::uint8_t>((*dst & 0x0F) | (indices[k] & 0xF) << 4);
}

// The template bodies are visible only here, so a kernel used elsewhere needs its instantiation in
// this list.
template void NearestTo8<3, false>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                   const KernelContext&) noexcept;
template void NearestTo8<3, true>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                  const KernelContext&) noexcept;
template void NearestTo8<4, false>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                   const KernelContext&) noexcept;
template void NearestTo8<4, true>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                  const KernelContext&) noexcept;

template void NearestTo4<3, false>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                   const KernelContext&) noexcept;
template void NearestTo4<3, true>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                  const KernelContext&) noexcept;
template void NearestTo4<4, false>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                   const KernelContext&) noexcept;
template void NearestTo4<4, true>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                  const KernelContext&) noexcept;

}  // namespace gdi
