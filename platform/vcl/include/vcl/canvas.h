// A drawing surface over a bitmap: its Handle is a memory device context with the bitmap
// selected, made on first use and owned by the canvas.
#pragma once

#include "gdi/gdi.h"
#include "vcl/classes.h"
#include "vcl/colors.h"

namespace vcl {

class TBrush : public TPersistent {
 public:
  TColor Color() const noexcept { return color_; }
  void SetColor(TColor color) noexcept { color_ = color; }

 private:
  TColor color_ = clWhite;
};

class TCanvas : public TPersistent {
 public:
  explicit TCanvas(HBITMAP bitmap) noexcept : bitmap_(bitmap) {}
  ~TCanvas() override;

  // The device context; throws EOutOfResources when the platform cannot make one.
  HDC Handle();
  TBrush* Brush() noexcept { return &brush_; }
  // Fills `rect` (clipped to the bitmap) with the brush colour, in the bitmap's format (a palette
  // bitmap takes the nearest colour). Throws EOutOfResources when no device context or brush can
  // be made.
  void FillRect(const TRect& rect);

  // The bitmap changed handles: the device context is released and made again on next use.
  void SetBitmap(HBITMAP bitmap) noexcept;

 private:
  void FreeHandle() noexcept;

  HBITMAP bitmap_;
  HDC dc_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  TBrush brush_;
};

}  // namespace vcl
