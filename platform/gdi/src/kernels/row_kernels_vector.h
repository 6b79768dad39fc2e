// The vector row kernels (contract in row_kernel.h): one source, kernels/row_kernels_vector.cpp,
// compiled by Highway for every target the build ships and chosen at run time for the best one
// the processor runs. Each kernel takes rows of any length; those too short for a vector step
// go to the portable kernel.
#pragma once

#include "kernels/row_kernel.h"

namespace gdi {

struct VectorRowKernels {
  RowKernel copy24To32Forward = nullptr;
  RowKernel copy24To32Reversed = nullptr;
  RowKernel copy32To32Reversed = nullptr;
  RowKernel copy32To24Forward = nullptr;
  // Into the display's 32 bits, forwards (row_kernels_convert_vector.cpp).
  RowKernel indexed4To32Forward = nullptr;
  RowKernel indexed8To32Forward = nullptr;
  RowKernel masked16To32Forward = nullptr;
  RowKernel masked32To32Forward = nullptr;
  // 24 and 32 bits into an 8 or 4 bpp palette through the call's map (the same file).
  RowKernel nearest24To8Forward = nullptr;
  RowKernel nearest24To8Reversed = nullptr;
  RowKernel nearest32To8Forward = nullptr;
  RowKernel nearest32To8Reversed = nullptr;
  RowKernel nearest24To4Forward = nullptr;
  RowKernel nearest24To4Reversed = nullptr;
  RowKernel nearest32To4Forward = nullptr;
  RowKernel nearest32To4Reversed = nullptr;
  // With streaming stores, for destinations larger than the last-level cache: the written lines
  // go straight to memory instead of evicting the source. EndStreaming() after the last row.
  RowKernel stream24To32Forward = nullptr;
  RowKernel stream24To32Reversed = nullptr;
  RowKernel stream32To32Forward = nullptr;
  RowKernel stream32To32Reversed = nullptr;
};

// The kernels of the target Highway chose (every field nullptr on a target without vectors,
// where the portable kernels serve).
const VectorRowKernels& VectorKernels() noexcept;

}  // namespace gdi
