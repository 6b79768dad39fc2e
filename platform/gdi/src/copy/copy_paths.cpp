#include <hwy/targets.h>

#include "copy/row_kernel_memo.h"
#include "gdi/bitmap_access.h"

namespace gdi {

namespace {

CopyPaths gPaths;

}  // namespace

CopyPaths GetCopyPaths() noexcept {
  return gPaths;
}

// Highway picks the kernels' target; a chosen one is the only target it then reports (0 ends
// that).
void SetCopyPaths(const CopyPaths& paths) noexcept {
  if (paths.vectorTarget != gPaths.vectorTarget)
    hwy::SetSupportedTargetsForTest(paths.vectorTarget);
  gPaths = paths;
  ForgetRowKernels();
}

}  // namespace gdi
