// A control without a native window: its parent paints it, in creation order, after the
// parent's background.
#pragma once

#include "vcl/control.h"
#include "vcl/native.h"

namespace vcl {

class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
  bool PaintedByParent() const noexcept final { return true; }
  // Paints in the parent's client coordinates; `painter` is already clipped to the dirty area.
  void PaintOnParent(native::Painter& painter) const override = 0;
};

}  // namespace vcl
