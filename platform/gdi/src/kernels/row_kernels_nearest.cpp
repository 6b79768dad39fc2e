#include "kernels/row_kernels_nearest.h"

#include "palette/inverse_colour_map.h"

namespace gdi {

template <int Bytes, bool Reversed, bool Avx2>
void NearestTo8(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                const KernelContext& context) noexcept {
  InverseColourMap& map = *context.map;
#if defined(__x86_64__) || defined(__i386__)
  if constexpr (Avx2) {
    constexpr std::ptrdiff_t kStep = Reversed ? -Bytes : Bytes;
    if (count > 0)
      map.NearestRunAvx2(src + (Reversed ? Bytes * (count - 1) : 0), kStep, dst, count);
    return;
  }
#endif
  std::uint32_t lastColour = 0xFFFFFFFF;  // no colour has a fourth byte
  std::uint32_t lastIndex = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t* s = src + Bytes * (Reversed ? count - 1 - k : k);
    const std::uint32_t colour = s[0] | std::uint32_t{s[1]} << 8 | std::uint32_t{s[2]} << 16;
    if (colour != lastColour) {
      lastColour = colour;
      lastIndex = map.Nearest(colour);
    }
    dst[k] = static_cast<std::uint8_t>(lastIndex);
  }
}

template void NearestTo8<3, false, false>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                          const KernelContext&) noexcept;
template void NearestTo8<3, true, false>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                         const KernelContext&) noexcept;
template void NearestTo8<4, false, false>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                          const KernelContext&) noexcept;
template void NearestTo8<4, true, false>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                         const KernelContext&) noexcept;
#if defined(__x86_64__) || defined(__i386__)
template void NearestTo8<3, false, true>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                         const KernelContext&) noexcept;
template void NearestTo8<3, true, true>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                        const KernelContext&) noexcept;
template void NearestTo8<4, false, true>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                         const KernelContext&) noexcept;
template void NearestTo8<4, true, true>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                        const KernelContext&) noexcept;
#endif

}  // namespace gdi
