/*
 * Turns the chosen Highway target into a level of hand-written kernels, kNone when vectors are off
 * or off x86.
 */
#include "kernels/kernels.h"

#include <hwy/targets.h>

#include "kernels/row_kernels_vector.h"

namespace gdi {

SimdLevel HandWrittenLevel(bool vectors) noexcept {
#if defined(__x86_64__) || defined(__i386__)
  if (!vectors) return SimdLevel::kNone;
  const std::int64_t targets = ChosenTarget();
  if ((targets & HWY_AVX2) != 0) return SimdLevel::kAvx2;
  // SSE4 processors also run SSSE3, so both targets share this level.
  if ((targets & (HWY_SSE4 | HWY_SSSE3)) != 0) return SimdLevel::kSsse3;
#else
  (void)vectors;
#endif
  return SimdLevel::kNone;
}

}  // namespace gdi
