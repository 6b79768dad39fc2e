// A white target for a copy, as a pane makes its bitmap: the display's format (32 bpp,
// top-down), selected into a memory DC in a given stretch mode.
#pragma once

#include "check/base/pane_size.h"
#include "gdi/bitmap_access.h"

namespace check {

class WhiteTarget {
 public:
  // Throws OutOfMemory naming `what` when the system refuses the bitmap.
  WhiteTarget(PaneSize size, int mode, const char* what);

  HDC dc() const noexcept { return surface_.dc(); }
  const gdi::Dib& dib() const noexcept { return surface_.dib(); }
  // White again, for a copy repeated onto the same target.
  void Clear() const;

 private:
  gdi::DibSurface surface_;
  PaneSize size_;
};

}  // namespace check
