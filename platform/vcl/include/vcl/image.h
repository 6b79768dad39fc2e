// A picture pane: shows its picture unscaled at its top-left corner, clipped to itself, and
// draws nothing where the picture does not reach. It takes no keyboard focus.
#pragma once

#include "vcl/canvas.h"
#include "vcl/graphic_control.h"
#include "vcl/picture.h"

namespace vcl {

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);

  TPicture* Picture() noexcept { return &picture_; }
  // The canvas of the pane's bitmap. Without a picture, first makes a white bitmap of the
  // pane's size in the display's format, installs it and invalidates the pane. Throws
  // EInvalidOperation when the picture is not a bitmap.
  TCanvas* Canvas();

  void PaintOnParent(native::Painter& painter) const override;

  static const PropertyTable& ClassProperties();
  const PropertyTable& Properties() const override { return ClassProperties(); }

 private:
  TPicture picture_;
};

}  // namespace vcl
