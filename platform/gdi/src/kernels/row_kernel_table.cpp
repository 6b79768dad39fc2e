#include <array>

#include "kernels/cpu_features.h"
#include "kernels/row_kernel.h"
#include "kernels/row_kernels_avx2.h"
#include "kernels/row_kernels_lut.h"
#include "kernels/row_kernels_nearest.h"
#include "kernels/row_kernels_portable.h"
#include "kernels/row_kernels_ssse3.h"

namespace gdi {

namespace {

using PlainKernel = void (*)(const std::uint8_t*, std::uint8_t*, std::size_t) noexcept;

// A kernel that needs no context, in the table's shape.
template <PlainKernel F>
void plain(const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
           const KernelContext&) noexcept {
  F(src, dst, count);
}

struct KernelEntry {
  PixelFormat src;
  PixelFormat dst;
  Direction direction;
  RowKernel portable;
  RowKernel ssse3;  // nullptr: no such variant
  RowKernel avx2;
  bool usesLut;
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

#if defined(__x86_64__) || defined(__i386__)
constexpr RowKernel k24To32ForwardSsse3 = plain<Copy24To32ForwardSsse3>;
constexpr RowKernel k24To32ReversedSsse3 = plain<Copy24To32ReversedSsse3>;
constexpr RowKernel k32To32ReversedSsse3 = plain<Copy32To32ReversedSsse3>;
constexpr RowKernel k32To24ForwardSsse3 = plain<Copy32To24ForwardSsse3>;
constexpr RowKernel k16To32ForwardSsse3 = Masked16To32ForwardSsse3;
constexpr RowKernel k24To32ForwardAvx2 = plain<Copy24To32ForwardAvx2>;
constexpr RowKernel k24To32ReversedAvx2 = plain<Copy24To32ReversedAvx2>;
constexpr RowKernel k32To32ReversedAvx2 = plain<Copy32To32ReversedAvx2>;
constexpr RowKernel kM32To32ForwardSsse3 = Masked32To32ForwardSsse3;
constexpr RowKernel k4To32ForwardSsse3 = Indexed4To32ForwardSsse3;
constexpr RowKernel k8To32ForwardAvx2 = Indexed8To32ForwardAvx2;
constexpr RowKernel k16To32ForwardAvx2 = Masked16To32ForwardAvx2;
constexpr RowKernel kM32To32ForwardAvx2 = Masked32To32ForwardAvx2;
#else
constexpr RowKernel k4To32ForwardSsse3 = nullptr;
constexpr RowKernel k8To32ForwardAvx2 = nullptr;
constexpr RowKernel k16To32ForwardAvx2 = nullptr;
constexpr RowKernel kM32To32ForwardAvx2 = nullptr;
constexpr RowKernel k16To32ForwardSsse3 = nullptr;
constexpr RowKernel k24To32ForwardAvx2 = nullptr;
constexpr RowKernel k24To32ReversedAvx2 = nullptr;
constexpr RowKernel k32To32ReversedAvx2 = nullptr;
constexpr RowKernel kM32To32ForwardSsse3 = nullptr;
constexpr RowKernel k24To32ForwardSsse3 = nullptr;
constexpr RowKernel k24To32ReversedSsse3 = nullptr;
constexpr RowKernel k32To32ReversedSsse3 = nullptr;
constexpr RowKernel k32To24ForwardSsse3 = nullptr;
#endif

#if defined(__x86_64__) || defined(__i386__)
template <int Bytes, bool Reversed>
constexpr RowKernel NearestAvx2 = NearestTo8<Bytes, Reversed, true>;
#else
template <int Bytes, bool Reversed>
constexpr RowKernel NearestAvx2 = nullptr;
#endif

constexpr std::array kKernels{
    KernelEntry{k24, k32, kFwd, plain<Copy24To32Forward>, k24To32ForwardSsse3, k24To32ForwardAvx2,
                false},
    KernelEntry{k24, k32, kRev, plain<Copy24To32Reversed>, k24To32ReversedSsse3,
                k24To32ReversedAvx2, false},
    // memcpy is as fast as it gets
    KernelEntry{k32, k32, kFwd, plain<Copy32To32Forward>, nullptr, nullptr, false},
    KernelEntry{k32, k32, kRev, plain<Copy32To32Reversed>, k32To32ReversedSsse3,
                k32To32ReversedAvx2, false},
    KernelEntry{k32, k24, kFwd, plain<Copy32To24Forward>, k32To24ForwardSsse3, nullptr, false},
    KernelEntry{k32, k24, kRev, plain<Copy32To24Reversed>, nullptr, nullptr, false},
    KernelEntry{k24, k24, kFwd, plain<Copy24To24Forward>, nullptr, nullptr, false},
    KernelEntry{k24, k24, kRev, plain<Copy24To24Reversed>, nullptr, nullptr, false},
    // equal tables only: the copy's kernelFor (stretch_blt.cpp) checks
    KernelEntry{k8, k8, kFwd, plain<Copy8To8Forward>, nullptr, nullptr, false},
    KernelEntry{k8, k8, kRev, plain<Copy8To8Reversed>, nullptr, nullptr, false},
    KernelEntry{k1, k32, kFwd, IndexedTo32<1, false>, nullptr, nullptr, true},
    KernelEntry{k1, k32, kRev, IndexedTo32<1, true>, nullptr, nullptr, true},
    KernelEntry{k4, k32, kFwd, IndexedTo32<4, false>, k4To32ForwardSsse3, nullptr, true},
    KernelEntry{k4, k32, kRev, IndexedTo32<4, true>, nullptr, nullptr, true},
    KernelEntry{k8, k32, kFwd, IndexedTo32<8, false>, nullptr, k8To32ForwardAvx2, true},
    KernelEntry{k8, k32, kRev, IndexedTo32<8, true>, nullptr, nullptr, true},
    KernelEntry{k16, k32, kFwd, Masked16To32<false>, k16To32ForwardSsse3, k16To32ForwardAvx2, true},
    KernelEntry{k16, k32, kRev, Masked16To32<true>, nullptr, nullptr, true},
    KernelEntry{kM32, k32, kFwd, Masked32To32<false>, kM32To32ForwardSsse3, kM32To32ForwardAvx2,
                true},
    KernelEntry{kM32, k32, kRev, Masked32To32<true>, nullptr, nullptr, true},
    KernelEntry{k24, k8, kFwd, NearestTo8<3, false, false>, nullptr, NearestAvx2<3, false>, false,
                true},
    KernelEntry{k24, k8, kRev, NearestTo8<3, true, false>, nullptr, NearestAvx2<3, true>, false,
                true},
    KernelEntry{k32, k8, kFwd, NearestTo8<4, false, false>, nullptr, NearestAvx2<4, false>, false,
                true},
    KernelEntry{k32, k8, kRev, NearestTo8<4, true, false>, nullptr, NearestAvx2<4, true>, false,
                true},
};

struct StreamingEntry {
  PixelFormat src;
  PixelFormat dst;
  Direction direction;
  RowKernel avx2;
};

#if defined(__x86_64__) || defined(__i386__)
constexpr std::array kStreaming{
    StreamingEntry{k24, k32, kFwd, plain<Copy24To32ForwardStreamAvx2>},
    StreamingEntry{k24, k32, kRev, plain<Copy24To32ReversedStreamAvx2>},
    StreamingEntry{k32, k32, kFwd, plain<Copy32To32ForwardStreamAvx2>},
    StreamingEntry{k32, k32, kRev, plain<Copy32To32ReversedStreamAvx2>},
};
#else
constexpr std::array<StreamingEntry, 0> kStreaming{};
#endif

}  // namespace

RowKernel FindStreamingKernel(PixelFormat src, PixelFormat dst, Direction direction,
                              SimdLevel level) noexcept {
  if (level < SimdLevel::kAvx2 || !ProcessorRunsAvx2()) return nullptr;
  for (const StreamingEntry& entry : kStreaming) {
    if (entry.src == src && entry.dst == dst && entry.direction == direction) return entry.avx2;
  }
  return nullptr;
}

void EndStreaming() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  StreamingDone();
#endif
}

KernelChoice FindRowKernel(PixelFormat src, PixelFormat dst, Direction direction,
                           SimdLevel level) noexcept {
  for (const KernelEntry& entry : kKernels) {
    if (entry.src != src || entry.dst != dst || entry.direction != direction) continue;
    if (level >= SimdLevel::kAvx2 && entry.avx2 != nullptr && ProcessorRunsAvx2()) {
      return {entry.avx2, entry.usesLut, false, entry.usesMap};
    }
    if (level >= SimdLevel::kSsse3 && entry.ssse3 != nullptr && ProcessorRunsSsse3()) {
      return {entry.ssse3, entry.usesLut, false, entry.usesMap};
    }
    return {entry.portable, entry.usesLut, false, entry.usesMap};
  }
  return {};
}

}  // namespace gdi
