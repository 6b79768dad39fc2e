#include "vcl/canvas.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "gdi/bitmap_access.h"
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
  SelectObject(dc_, previous_);
  DeleteDC(dc_);
  dc_ = nullptr;
  previous_ = nullptr;
}

void TCanvas::FillRect(const TRect& rect) {
  gdi::Dib* dib = gdi::DibOf(bitmap_);
  if (dib == nullptr) return;
  // Only the bitmaps that panes make (display format) and 24-bit ones are ever filled.
  const gdi::DibFormat& format = dib->format();
  if (format != gdi::DibFormat::Rgb(24) && format != gdi::DibFormat::Rgb(32)) {
    throw EInvalidOperation("FillRect supports 24 and 32 bpp bitmaps only, not " +
                            std::to_string(format.bitCount) + " bpp or bit fields");
  }
  const int left = std::max(0, rect.left), right = std::min(dib->width(), rect.right);
  const int top = std::max(0, rect.top), bottom = std::min(dib->height(), rect.bottom);
  if (left >= right || top >= bottom) return;
  const COLORREF rgb = ColorToRGB(brush_.Color());
  const std::uint8_t bgr[4] = {static_cast<std::uint8_t>(rgb >> 16),
                               static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb),
                               0};
  const int bytesPerPixel = dib->bitCount() / 8;
  for (int y = top; y < bottom; ++y) {
    std::uint8_t* pixel = dib->row(y) + static_cast<std::size_t>(left) * bytesPerPixel;
    for (int x = left; x < right; ++x, pixel += bytesPerPixel) {
      std::memcpy(pixel, bgr, static_cast<std::size_t>(bytesPerPixel));
    }
  }
}

}  // namespace vcl
