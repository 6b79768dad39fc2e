// Which kernel runs for every copy, in one place (copy/stretch_blt.cpp asks in this order):
// 1. Equal counts on x and nothing combined: the 1:1 rows (kRows), a row per format pair and
//    direction, with its portable kernel (the reference), its vector kernel (Highway,
//    row_kernels_vector.h) and its streaming variant.
// 2. Otherwise, onto a destination of 8 bpp or more: the stretching row loops
//    (copy/scaled_rows.h) for any pair, with the combiner of the copy's Combine (a switch in
//    copy/stretch_scaled.cpp: a table cannot hold a type). The stretching rows (kStretchRows)
//    name the vector kernels (stretch_shrink_vector.cpp) that take the groups they fit.
// 3. Everything else, and every copy with the fast paths off: the generic per-pixel path.
#include <array>

#include "kernels/row_kernel.h"
#include "kernels/row_kernels_lut.h"
#include "kernels/row_kernels_nearest.h"
#include "kernels/row_kernels_portable.h"
#include "kernels/row_kernels_vector.h"
#include "kernels/stretch_shrink.h"

namespace gdi {

namespace {

using PlainKernel = void (*)(const std::uint8_t*, std::uint8_t*, std::size_t) noexcept;

// A kernel that needs no context, in the table's shape.
template <PlainKernel F>
void plain(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
           const KernelContext&) noexcept {
  F(src, dst, count);
}

using VectorKernel = RowKernel VectorRowKernels::*;

struct KernelRow {
  PixelFormat src;
  PixelFormat dst;
  Direction direction;
  RowKernel portable;
  VectorKernel vector = nullptr;  // nullptr: none
  VectorKernel streaming = nullptr;
  bool usesLut = false;
  bool usesMap = false;
};

constexpr PixelFormat k1 = PixelFormat::kIndexed1;
constexpr PixelFormat k4 = PixelFormat::kIndexed4;
constexpr PixelFormat k8 = PixelFormat::kIndexed8;
constexpr PixelFormat k16 = PixelFormat::kMasked16;
constexpr PixelFormat k24 = PixelFormat::kBgr24;
constexpr PixelFormat k32 = PixelFormat::kBgrx32;
constexpr PixelFormat kM32 = PixelFormat::kMasked32;
constexpr Direction kFwd = Direction::kForward;
constexpr Direction kRev = Direction::kReversed;

using V = VectorRowKernels;

constexpr std::array kRows{
    KernelRow{.src = k24,
              .dst = k32,
              .direction = kFwd,
              .portable = plain<Copy24To32Forward>,
              .vector = &V::copy24To32Forward,
              .streaming = &V::stream24To32Forward},
    KernelRow{.src = k24,
              .dst = k32,
              .direction = kRev,
              .portable = plain<Copy24To32Reversed>,
              .vector = &V::copy24To32Reversed,
              .streaming = &V::stream24To32Reversed},
    // memcpy is as fast as it gets, but it cannot stream
    KernelRow{.src = k32,
              .dst = k32,
              .direction = kFwd,
              .portable = plain<Copy32To32Forward>,
              .streaming = &V::stream32To32Forward},
    KernelRow{.src = k32,
              .dst = k32,
              .direction = kRev,
              .portable = plain<Copy32To32Reversed>,
              .vector = &V::copy32To32Reversed,
              .streaming = &V::stream32To32Reversed},
    KernelRow{.src = k32,
              .dst = k24,
              .direction = kFwd,
              .portable = plain<Copy32To24Forward>,
              .vector = &V::copy32To24Forward},
    KernelRow{.src = k32, .dst = k24, .direction = kRev, .portable = plain<Copy32To24Reversed>},
    KernelRow{.src = k24, .dst = k24, .direction = kFwd, .portable = plain<Copy24To24Forward>},
    KernelRow{.src = k24, .dst = k24, .direction = kRev, .portable = plain<Copy24To24Reversed>},
    // equal tables only: the copy's kernelFor (stretch_blt.cpp) checks
    KernelRow{.src = k8, .dst = k8, .direction = kFwd, .portable = plain<Copy8To8Forward>},
    KernelRow{.src = k8, .dst = k8, .direction = kRev, .portable = plain<Copy8To8Reversed>},
    KernelRow{.src = k1,
              .dst = k32,
              .direction = kFwd,
              .portable = IndexedTo32<1, false>,
              .usesLut = true},
    KernelRow{.src = k1,
              .dst = k32,
              .direction = kRev,
              .portable = IndexedTo32<1, true>,
              .usesLut = true},
    KernelRow{.src = k4,
              .dst = k32,
              .direction = kFwd,
              .portable = IndexedTo32<4, false>,
              .vector = &V::indexed4To32Forward,
              .usesLut = true},
    KernelRow{.src = k4,
              .dst = k32,
              .direction = kRev,
              .portable = IndexedTo32<4, true>,
              .usesLut = true},
    KernelRow{.src = k8,
              .dst = k32,
              .direction = kFwd,
              .portable = IndexedTo32<8, false>,
              .vector = &V::indexed8To32Forward,
              .usesLut = true},
    KernelRow{.src = k8,
              .dst = k32,
              .direction = kRev,
              .portable = IndexedTo32<8, true>,
              .usesLut = true},
    KernelRow{.src = k16,
              .dst = k32,
              .direction = kFwd,
              .portable = Masked16To32<false>,
              .vector = &V::masked16To32Forward,
              .usesLut = true},
    KernelRow{
        .src = k16, .dst = k32, .direction = kRev, .portable = Masked16To32<true>, .usesLut = true},
    KernelRow{.src = kM32,
              .dst = k32,
              .direction = kFwd,
              .portable = Masked32To32<false>,
              .vector = &V::masked32To32Forward,
              .usesLut = true},
    KernelRow{.src = kM32,
              .dst = k32,
              .direction = kRev,
              .portable = Masked32To32<true>,
              .usesLut = true},
    KernelRow{.src = k24,
              .dst = k8,
              .direction = kFwd,
              .portable = NearestTo8<3, false>,
              .vector = &V::nearest24To8Forward,
              .usesMap = true},
    KernelRow{.src = k24,
              .dst = k8,
              .direction = kRev,
              .portable = NearestTo8<3, true>,
              .vector = &V::nearest24To8Reversed,
              .usesMap = true},
    KernelRow{.src = k32,
              .dst = k8,
              .direction = kFwd,
              .portable = NearestTo8<4, false>,
              .vector = &V::nearest32To8Forward,
              .usesMap = true},
    KernelRow{.src = k32,
              .dst = k8,
              .direction = kRev,
              .portable = NearestTo8<4, true>,
              .vector = &V::nearest32To8Reversed,
              .usesMap = true},
    KernelRow{.src = k24,
              .dst = k4,
              .direction = kFwd,
              .portable = NearestTo4<3, false>,
              .vector = &V::nearest24To4Forward,
              .usesMap = true},
    KernelRow{.src = k24,
              .dst = k4,
              .direction = kRev,
              .portable = NearestTo4<3, true>,
              .vector = &V::nearest24To4Reversed,
              .usesMap = true},
    KernelRow{.src = k32,
              .dst = k4,
              .direction = kFwd,
              .portable = NearestTo4<4, false>,
              .vector = &V::nearest32To4Forward,
              .usesMap = true},
    KernelRow{.src = k32,
              .dst = k4,
              .direction = kRev,
              .portable = NearestTo4<4, true>,
              .vector = &V::nearest32To4Reversed,
              .usesMap = true},
};

// The best kernel of a row that the settings and the processor allow.
KernelChoice choiceOf(const KernelRow& row, bool vectors, bool streaming) noexcept {
  KernelChoice choice{.kernel = row.portable,
                      .usesLut = row.usesLut,
                      .usesMap = row.usesMap,
                      .joinsRows = row.direction == kFwd && BytesPerPixel(row.src) != 0 &&
                                   BytesPerPixel(row.dst) != 0};
  if (!vectors) return choice;
  const VectorRowKernels& chosen = VectorKernels();
  if (streaming && row.streaming != nullptr && chosen.*row.streaming != nullptr) {
    choice.kernel = chosen.*row.streaming;
    choice.streams = true;
  } else if (row.vector != nullptr && chosen.*row.vector != nullptr) {
    choice.kernel = chosen.*row.vector;
  }
  return choice;
}

using VectorShrink = ShrinkKernels VectorShrinkKernels::*;

// A pair and Combine whose stretching rows have vector kernels, for groups of at most `widest`
// source pixels on each axis (the rest of a copy takes the combiner's scalar loop).
struct StretchRow {
  PixelFormat src;
  PixelFormat dst;
  Combine combine;
  std::uint32_t widest;
  VectorShrink vector;
};

using S = VectorShrinkKernels;

constexpr std::array kStretchRows{
    StretchRow{.src = k24, .dst = k32, .combine = Combine::kNone, .widest = 2, .vector = &S::keep},
    StretchRow{
        .src = k24, .dst = k32, .combine = Combine::kAnd, .widest = 2, .vector = &S::andFold},
    StretchRow{.src = k24, .dst = k32, .combine = Combine::kOr, .widest = 2, .vector = &S::orFold},
    StretchRow{
        .src = k24, .dst = k32, .combine = Combine::kAverage, .widest = 2, .vector = &S::mean},
};

// The shrinking kernels take one pair, which the row loops build their vector plan for; and
// groups of one or two rows and columns (ShrinkKernels holds one kernel for each).
constexpr bool stretchRowsFit() noexcept {
  for (const StretchRow& row : kStretchRows) {
    if (row.src != kShrinkFrom || row.dst != kShrinkTo || row.widest > 2) return false;
  }
  return true;
}
static_assert(stretchRowsFit(), "a stretching row the shrinking kernels cannot take");

}  // namespace

StretchChoice FindStretchKernels(PixelFormat src, PixelFormat dst, Combine combine,
                                 bool vectors) noexcept {
  if (!vectors) return {};
  for (const StretchRow& row : kStretchRows) {
    if (row.src == src && row.dst == dst && row.combine == combine) {
      const ShrinkKernels& kernels = ChosenShrinkKernels().*row.vector;
      if (kernels.lanes[0] == nullptr) return {};
      return {kernels, row.widest};
    }
  }
  return {};
}

KernelChoice FindRowKernel(PixelFormat src, PixelFormat dst, Direction direction, bool vectors,
                           bool streaming) noexcept {
  for (const KernelRow& row : kRows) {
    if (row.src == src && row.dst == dst && row.direction == direction) {
      return choiceOf(row, vectors, streaming);
    }
  }
  return {};
}

}  // namespace gdi
