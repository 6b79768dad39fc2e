/*
 * Caches what FindRowKernel picks for a format pair, direction and streaming flag, filling entries
 * on first request until SetCopyPaths clears them.
 */
#include "copy/row_kernel_memo.h"

#include <array>
#include <cstddef>

#include "gdi/bitmap_access.h"

namespace gdi {

namespace {

constexpr std::size_t kFormats = static_cast<std::size_t>(PixelFormat::kMasked32) + 1;  // the last

struct Remembered {
  KernelChoice choice;
  bool known = false;
};

std::array<Remembered, kFormats * kFormats * 4> gRemembered;

// Direction must be 0 or 1 to keep slots distinct: pair 5, direction 1, streaming gives 5 * 4 + 2
// + 1 = 23.
std::size_t indexOf(PixelFormat src, PixelFormat dst, Direction direction,
                    bool streaming) noexcept {
  const std::size_t pair = static_cast<std::size_t>(src) * kFormats + static_cast<std::size_t>(dst);
  return pair * 4 + static_cast<std::size_t>(direction) * 2 + (streaming ? 1 : 0);
}

}  // namespace

KernelChoice RememberedRowKernel(PixelFormat src, PixelFormat dst, Direction direction,
                                 bool streaming) noexcept {
  Remembered& entry = gRemembered[indexOf(src, dst, direction, streaming)];
  if (!entry.known) {
    // The vectors setting is not in the index, so a change to it must be followed by
    // ForgetRowKernels.
    entry = {FindRowKernel(src, dst, direction, GetCopyPaths().vectors, streaming), true};
  }
  return entry.choice;
}

void ForgetRowKernels() noexcept {
  gRemembered = {};
}

}  // namespace gdi
