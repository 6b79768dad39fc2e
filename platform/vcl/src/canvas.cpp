/*
 * Draws on a bitmap through a device context that is made at first use and kept until the bitmap
 * is changed or the canvas is destroyed.
 */
#include "vcl/canvas.h"

#include "vcl/exceptions.h"

namespace vcl {

TCanvas::~TCanvas() {
  FreeHandle();
}

HDC TCanvas::Handle() {
  if (dc_ != nullptr) return dc_;
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) throw EOutOfResources("Out of system resources: cannot make a device context");
  HGDIOBJ previous = SelectObject(dc, bitmap_);
  if (previous == nullptr) {
    DeleteDC(dc);
    throw EOutOfResources(
        "Out of system resources: cannot select the bitmap into a device context");
  }
  // The fields are set only once both steps have succeeded, so after a failure the next call
  // starts afresh.
  dc_ = dc;
  previous_ = previous;
  return dc_;
}

void TCanvas::SetBitmap(HBITMAP bitmap) noexcept {
  FreeHandle();
  bitmap_ = bitmap;
}

void TCanvas::FreeHandle() noexcept {
  if (dc_ == nullptr) return;
  // Putting the previous object back releases the bitmap for other contexts before this one goes.
  SelectObject(dc_, previous_);
  DeleteDC(dc_);
  dc_ = nullptr;
  previous_ = nullptr;
}

// The pixels are the raster core's to write: the canvas hands it a brush and the rectangle.
void TCanvas::FillRect(const TRect& rect) {
  if (bitmap_ == nullptr) return;
  HDC dc = Handle();
  HBRUSH brush = CreateSolidBrush(ColorToRGB(brush_.Color()));
  if (brush == nullptr) throw EOutOfResources("Out of system resources: cannot make a brush");
  ::FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

}  // namespace vcl
