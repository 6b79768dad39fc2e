// A line of text without a native window: its parent paints it over its own background, in the
// label's effective font, from the label's left edge and centred on its height.
#pragma once

#include "vcl/graphic_control.h"

namespace vcl {

class TLabel : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;

  void PaintOnParent(native::Painter& painter) const override;

 protected:
  void CaptionChanged() override { Invalidate(); }
  void FontChanged() override { Invalidate(); }
};

}  // namespace vcl
