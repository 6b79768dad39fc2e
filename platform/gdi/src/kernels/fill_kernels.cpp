/*
 * Fills a run of pixels in one row with a single raw value, and picks the loop that does so for a
 * pixel format. Pixels narrower than a byte are widened to a whole byte of repeats and merged
 * under masks at the run's ends. Wider ones go to one shared byte filler, reached through a table
 * indexed by bytes per pixel. Vector kernels replace the table's entry only where the caller
 * allows them and one exists.
 */
#include "kernels/fill_kernels.h"

#include <cstring>

#include "pixels/byte_order.h"

namespace gdi {

namespace {

// The bits lo .. hi - 1 of a byte, counted from its most significant, as sub-byte pixels lie.
std::uint8_t bitsBetween(unsigned lo, unsigned hi) noexcept {
  return static_cast<std::uint8_t>((0xFFu >> lo) & (0xFFu << (8 - hi)));
}

void putBits(std::uint8_t& byte, std::uint8_t mask, std::uint8_t value) noexcept {
  byte = static_cast<std::uint8_t>((byte & ~mask) | (value & mask));
}

// Whole bytes in the middle, the shared bytes at either end bit by bit.
template <int Bits>
void fillBits(std::uint8_t* row, std::size_t first, std::size_t count, std::uint32_t raw) noexcept {
  // An empty run has no last bit: `end - 1` would fall before `begin`, and the memset length below
  // could wrap.
  if (count == 0) return;
  const auto value =
      static_cast<std::uint8_t>(Bits == 1 ? ((raw & 1) != 0 ? 0xFF : 0) : (raw & 0xF) * 0x11);
  const std::size_t begin = first * Bits;
  const std::size_t end = (first + count) * Bits;
  const std::size_t low = begin / 8;
  const std::size_t high = (end - 1) / 8;
  // 1 to 8, never 0, so a run ending on a byte boundary stays out of the next byte. At 1 bpp,
  // first 3 and count 10 give bits 3 to 12: masks 0x1F in byte 0 and 0xF8 in byte 1.
  const auto endBit = static_cast<unsigned>((end - 1) % 8 + 1);
  if (low == high) return putBits(row[low], bitsBetween(begin % 8, endBit), value);
  putBits(row[low], bitsBetween(begin % 8, 8), value);
  std::memset(row + low + 1, value, high - low - 1);
  putBits(row[high], bitsBetween(0, endBit), value);
}

template <int Bytes>
void fillBytes(std::uint8_t* row, std::size_t first, std::size_t count,
               std::uint32_t raw) noexcept {
  FillBytesPortable(row + Bytes * first, count, Bytes, raw);
}

constexpr FillKernel kPortable[5] = {nullptr, fillBytes<1>, fillBytes<2>, fillBytes<3>,
                                     fillBytes<4>};

}  // namespace

void FillBytesPortable(std::uint8_t* p, std::size_t count, int bytes, std::uint32_t raw) noexcept {
  constexpr std::uint32_t kRepeated[5] = {0, 0x1, 0x101, 0x10101, 0x1010101};
  // True when all the pixel's bytes are equal, as 0x2A2A2A at 3 bytes. A one-byte `raw` must have
  // no higher bits: the loops below serve only 2, 3 and 4 bytes.
  if (raw == (raw & 0xFF) * kRepeated[bytes]) {
    std::memset(p, static_cast<int>(raw & 0xFF), count * static_cast<std::size_t>(bytes));
    return;
  }
  if (bytes == 4) {
    for (std::size_t k = 0; k < count; ++k) StoreLittleEndian(p + 4 * k, raw);
  } else if (bytes == 2) {
    const auto word = static_cast<std::uint16_t>(raw);
    for (std::size_t k = 0; k < count; ++k) StoreLittleEndian(p + 2 * k, word);
  } else {
    for (std::size_t k = 0; k < count; ++k) {
      p[3 * k] = static_cast<std::uint8_t>(raw);
      p[3 * k + 1] = static_cast<std::uint8_t>(raw >> 8);
      p[3 * k + 2] = static_cast<std::uint8_t>(raw >> 16);
    }
  }
}

FillChoice FindFillKernel(PixelFormat format, bool vectors, bool streaming) noexcept {
  if (format == PixelFormat::kIndexed1) return {fillBits<1>};
  if (format == PixelFormat::kIndexed4) return {fillBits<4>};
  const int bytes = BytesPerPixel(format);
  FillChoice choice{kPortable[bytes]};
  if (!vectors) return choice;
  const VectorFillKernels& chosen = VectorFills();
  if (streaming && chosen.streaming[bytes] != nullptr) return {chosen.streaming[bytes], true};
  // A null entry leaves the portable kernel in place, as for 8 bpp.
  if (chosen.plain[bytes] != nullptr) choice.kernel = chosen.plain[bytes];
  return choice;
}

}  // namespace gdi
