/*
 * Keeps the row kernels in one constant table keyed by source format, destination format and
 * direction, and finds one by scanning it. Off x86 the SSSE3 column is nullptr throughout, so the
 * table and the lookup need no conditional code of their own. The processor is asked only when the
 * caller wants SIMD and the matching entry has a variant.
 */
#include <array>

#include "row_kernel.h"
#include "row_kernels_portable.h"
#include "row_kernels_ssse3.h"

namespace gdi {

namespace {

// The first three fields are the key. No key occurs twice in the table, so the order of its
// entries does not affect the result.
struct KernelEntry {
  PixelFormat src;
  PixelFormat dst;
  Direction direction;
  RowKernel portable;
  RowKernel ssse3;  // nullptr: no SIMD variant
};

constexpr PixelFormat k24 = PixelFormat::kBgr24;
constexpr PixelFormat k32 = PixelFormat::kBgrx32;
constexpr PixelFormat k8 = PixelFormat::kIndexed8;
constexpr Direction kFwd = Direction::kForward;
constexpr Direction kRev = Direction::kReversed;

#if defined(__x86_64__) || defined(__i386__)
constexpr RowKernel k24To32ForwardSsse3 = Copy24To32ForwardSsse3;
constexpr RowKernel k24To32ReversedSsse3 = Copy24To32ReversedSsse3;
constexpr RowKernel k32To32ReversedSsse3 = Copy32To32ReversedSsse3;
#else
constexpr RowKernel k24To32ForwardSsse3 = nullptr;
constexpr RowKernel k24To32ReversedSsse3 = nullptr;
constexpr RowKernel k32To32ReversedSsse3 = nullptr;
#endif

// 32 to 24 bits is rare enough to stay on the generic path.
constexpr std::array kKernels{
    KernelEntry{k24, k32, kFwd, Copy24To32Forward, k24To32ForwardSsse3},
    KernelEntry{k24, k32, kRev, Copy24To32Reversed, k24To32ReversedSsse3},
    KernelEntry{k32, k32, kFwd, Copy32To32Forward, nullptr},  // memcpy is as fast as it gets
    KernelEntry{k32, k32, kRev, Copy32To32Reversed, k32To32ReversedSsse3},
    KernelEntry{k24, k24, kFwd, Copy24To24Forward, nullptr},
    KernelEntry{k24, k24, kRev, Copy24To24Reversed, nullptr},
    KernelEntry{k8, k8, kFwd, Copy8To8Forward, nullptr},  // equal tables only: see KernelFor
    KernelEntry{k8, k8, kRev, Copy8To8Reversed, nullptr},
};

bool ProcessorRunsSsse3() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  // The processor is queried on the first call only; later calls reuse the answer.
  static const bool runs = CpuHasSsse3();
  return runs;
#else
  return false;
#endif
}

}  // namespace

RowKernel FindRowKernel(PixelFormat src, PixelFormat dst, Direction direction, bool simd) noexcept {
  for (const KernelEntry& entry : kKernels) {
    if (entry.src != src || entry.dst != dst || entry.direction != direction) continue;
    if (simd && entry.ssse3 != nullptr && ProcessorRunsSsse3()) return entry.ssse3;
    return entry.portable;
  }
  // Pairs without an entry end here, for example k32 to k24 or k8 to k32.
  return nullptr;
}

}  // namespace gdi
