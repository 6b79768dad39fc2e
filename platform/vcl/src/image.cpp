/*
 * Shows a picture in a pane and lets callers draw on it. Any change the picture reports repaints
 * the pane, and painting does nothing while there is no graphic. Canvas() creates a bitmap on
 * first use if the pane is empty.
 */
#include "vcl/image.h"

#include "vcl/exceptions.h"

namespace vcl {

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
  picture_.OnChange = [this] { Invalidate(); };
}

TCanvas* TImage::Canvas() {
  if (picture_.Graphic() == nullptr) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(Width(), Height());
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect(0, 0, Width(), Height()));
    picture_.SetGraphic(std::move(bitmap));  // invalidates the pane
  }
  // Fetched again because the new bitmap was moved into the picture. Null here means a graphic of
  // another kind, which cannot be drawn on.
  TBitmap* bitmap = picture_.Bitmap();
  if (bitmap == nullptr) {
    throw EInvalidOperation("Can only modify an image if it contains a bitmap");
  }
  return bitmap->Canvas();
}

void TImage::PaintOnParent(native::Painter& painter) const {
  if (const TGraphic* graphic = picture_.Graphic()) {
    graphic->Draw(painter, Left(), Top(), BoundsRect());
  }
}

const PropertyTable& TImage::ClassProperties() {
  static const PropertyTable table(
      &TControl::ClassProperties(),
      {
          NestedProperty<TImage>("Picture",
                                 [](TImage& image) -> TPersistent* { return &image.picture_; }),
      });
  return table;
}

}  // namespace vcl
