// Row loops for 1:1 copies, chosen from a table by format pair and direction: raw copies
// between equal formats, 24 and 32 bits either way, and every format into the display's 32
// bits through lookup tables built once per call. The copy falls back on its generic per-pixel
// path for every other pair.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "gdi/dib.h"
#include "kernels/kernels.h"
#include "pixels/pixel_format.h"

namespace gdi {

class InverseColourMap;

// What a converting kernel needs besides the pixels, made once per call.
struct KernelContext {
  // Palette formats: table 0 maps an index to its colour (black past the table's end). Masked
  // formats: table b maps byte b of a pixel to the colour of a pixel holding only that byte;
  // since widening a channel only shifts and ORs its bits, the ORed tables give the colour.
  std::array<std::array<std::uint32_t, 256>, 4> lut;
  // 4 bpp: both pixels of a byte, the first in the low half. 1 bpp: the four pixels of a nibble.
  // Both as stored in a row (little-endian), for copying as they are.
  std::array<std::uint64_t, 256> pairs;
  std::array<std::array<std::uint32_t, 4>, 16> nibbles;
  // 16 and 32 bpp: the source's channels, for kernels that widen them arithmetically.
  PixelChannels channels;
  // 1 and 4 bpp sources: the lowest pixel's place within the byte `src` points at.
  unsigned srcPhase = 0;
  // 4 bpp destinations: the same within the byte `dst` points at (1: its low half).
  unsigned dstPhase = 0;
  // 8 and 4 bpp palette destinations: the call's map of the destination's table.
  InverseColourMap* map = nullptr;
};

// Copies `count` >= 0 pixels. Forward: destination pixel k takes source pixel k; reversed: it
// takes source pixel count-1-k. Both pointers address the lowest pixel of their run (its byte,
// for 1 and 4 bpp), so a kernel touches exactly count pixels of each and nothing beyond.
using RowKernel = void (*)(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                           const KernelContext& context) noexcept;

struct KernelChoice {
  RowKernel kernel = nullptr;  // nullptr: the generic path serves
  bool usesLut = false;
  bool streams = false;  // EndStreaming() after the last row
  bool usesMap = false;
  // Forwards between whole-byte pixels: rows that lie end to end on both sides, the same way,
  // are one run of every row's pixels, one call.
  bool joinsRows = false;
};

// The kernel for a pair and direction: with `vectors`, the best variant there is that the
// processor runs; with `streaming` too, one with streaming stores where there is one (then
// choice.streams).
KernelChoice FindRowKernel(PixelFormat src, PixelFormat dst, Direction direction, bool vectors,
                           bool streaming) noexcept;
void EndStreaming() noexcept;

// Fills context.lut for a copy from `src` into the display's 32 bpp format.
void BuildLut(const Dib& src, KernelContext& context) noexcept;

}  // namespace gdi
