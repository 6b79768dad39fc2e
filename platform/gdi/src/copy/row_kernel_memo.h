// The kernel table's answer for each format pair, direction and kind of store, asked once and
// kept until the copy's paths change: a small copy otherwise spends about as long choosing its
// kernel as running it.
#pragma once

#include "kernels/row_kernel.h"

namespace gdi {

// FindRowKernel's choice under the current CopyPaths.
KernelChoice RememberedRowKernel(PixelFormat src, PixelFormat dst, Direction direction,
                                 bool streaming) noexcept;

// SetCopyPaths calls this: the paths' vector setting and target decide every choice.
void ForgetRowKernels() noexcept;

}  // namespace gdi
