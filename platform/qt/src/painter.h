// A native::Painter over a QPainter: fills and unscaled bitmaps, pixel for pixel, and text.
#pragma once

#include <QPainter>

#include "vcl/native.h"

namespace vcl::qt {

class Painter final : public native::Painter {
 public:
  explicit Painter(QPainter& painter) noexcept : painter_(painter) {}

  void FillRect(const TRect& rect, COLORREF color) override;
  void DrawDib(int x, int y, const gdi::Dib& dib, const TRect& clip) override;
  void DrawText(const TRect& rect, const std::string& text, const native::FontSpec& font) override;

 private:
  QPainter& painter_;
};

// The part of `dib` placed at (x, y) that lies inside `clip`, as an opaque RGB32 image; a null
// image when nothing is inside. Rows are taken in logical order, whatever the DIB's row order.
QImage ClippedImage(int x, int y, const gdi::Dib& dib, const TRect& clip);

}  // namespace vcl::qt
