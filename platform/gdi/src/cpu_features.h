// Whether the processor runs the SSSE3 and AVX2 kernels, asked once per process; false where
// they are not built (other than x86).
#pragma once

#include "row_kernels_avx2.h"
#include "row_kernels_ssse3.h"

namespace gdi {

inline bool ProcessorRunsSsse3() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  static const bool runs = CpuHasSsse3();
  return runs;
#else
  return false;
#endif
}

inline bool ProcessorRunsAvx2() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  static const bool runs = CpuHasAvx2();
  return runs;
#else
  return false;
#endif
}

}  // namespace gdi
