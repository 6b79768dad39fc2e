// Row loops for solid fills, chosen by the destination's format: the portable ones (the
// reference beside the per-pixel fill) and, for 16, 24 and 32 bpp, vector ones with plain or
// streaming stores.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pixels/pixel_format.h"

namespace gdi {

// Sets pixels first .. first + count - 1 of `row` to `raw`, the pixel's bits as stored. Sub-byte
// pixels keep their neighbours' bits in the bytes they share; nothing outside the run is touched.
using FillKernel = void (*)(std::uint8_t* row, std::size_t first, std::size_t count,
                            std::uint32_t raw) noexcept;

struct FillChoice {
  FillKernel kernel = nullptr;
  bool streams = false;  // EndStreaming() after the last row
};

// As FindRowKernel: with `vectors` the best variant the processor runs, with `streaming` too one
// with streaming stores.
FillChoice FindFillKernel(PixelFormat format, bool vectors, bool streaming) noexcept;

// Whole bytes of one value, which memset writes as fast as anything; the vector fills also take
// it for short runs. `bytes` is 1, 2, 3 or 4.
void FillBytesPortable(std::uint8_t* p, std::size_t count, int bytes, std::uint32_t raw) noexcept;

// The vector fills for 1 to 4 bytes a pixel (index 1..4; 0 unused), plain and streaming; every
// entry nullptr on a target without vectors.
struct VectorFillKernels {
  FillKernel plain[5] = {};
  FillKernel streaming[5] = {};
};
const VectorFillKernels& VectorFills() noexcept;

}  // namespace gdi
