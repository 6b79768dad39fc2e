// Whether the processor runs the SSSE3 and AVX2 kernels, asked once per process; false where
// they are not built (other than x86).
#pragma once

namespace gdi {

inline bool ProcessorRunsSsse3() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  static const bool runs = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return runs;
#else
  return false;
#endif
}

inline bool ProcessorRunsAvx2() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  static const bool runs = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return runs;
#else
  return false;
#endif
}

}  // namespace gdi
