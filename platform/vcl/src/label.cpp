/*
 * Draws a non-empty caption in the label's effective font.
 */
#include "vcl/label.h"

namespace vcl {

void TLabel::PaintOnParent(native::Painter& painter) const {
  if (!Caption().empty()) painter.DrawText(BoundsRect(), Caption(), EffectiveFont().Spec());
}

}  // namespace vcl
