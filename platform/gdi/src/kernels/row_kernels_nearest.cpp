/*
 * Maps rows of 24 or 32 bpp pixels to 8 bpp palette indices, asking the context's inverse colour
 * map only when the colour differs from the pixel before. Forward and reversed runs differ just in
 * which source pixel is read.
 */
#include "kernels/row_kernels_nearest.h"

#include "palette/inverse_colour_map.h"

namespace gdi {

template <int Bytes, bool Reversed>
void NearestTo8(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                const KernelContext& context) noexcept {
  InverseColourMap& map = *context.map;
  // This value can't equal a 24-bit colour, so the first pixel is looked up even if it is white,
  // 0x00FFFFFF.
  std::uint32_t lastColour = 0xFFFFFFFF;  // no colour has a fourth byte
  std::uint32_t lastIndex = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t* s = src + Bytes * (Reversed ? count - 1 - k : k);
    // A 32 bpp pixel's fourth byte is left out, so it can't break up a run.
    const std::uint32_t colour = s[0] | std::uint32_t{s[1]} << 8 | std::uint32_t{s[2]} << 16;
    if (colour != lastColour) {
      lastColour = colour;
      lastIndex = map.Nearest(colour);
    }
    dst[k] = static_cast<std::uint8_t>(lastIndex);
  }
}

template void NearestTo8<3, false>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                   const KernelContext&) noexcept;
template void NearestTo8<3, true>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                  const KernelContext&) noexcept;
template void NearestTo8<4, false>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                   const KernelContext&) noexcept;
template void NearestTo8<4, true>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                  const KernelContext&) noexcept;

}  // namespace gdi
