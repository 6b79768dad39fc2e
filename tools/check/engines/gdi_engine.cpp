#include "check/engines/gdi_engine.h"

#include "check/reference/stretch_reference.h"
#include "gdi/bitmap_access.h"

namespace check {

void GdiCopyOnto(HDC target, HDC source, const StretchbltCopy& c, int mode) {
  const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  const RECT whole{0, 0, c.destWidth, c.destHeight};
  FillRect(target, &whole, white);
  DeleteObject(white);
  SetStretchBltMode(target, mode);
  StretchBlt(target, 0, 0, c.destWidth, c.destHeight, source, c.x, c.y, c.width, c.height, SRCCOPY);
}

gdi::Dib GdiCopy(HDC source, const StretchbltCopy& c, int mode) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = CreateCompatibleBitmap(nullptr, c.destWidth, c.destHeight);
  const HGDIOBJ previous = SelectObject(dc, bitmap);
  GdiCopyOnto(dc, source, c, mode);
  gdi::Dib picture = *gdi::DibOf(bitmap);
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return picture;
}

std::string GdiCall(const StretchbltCopy& c, int mode) {
  return "SetStretchBltMode(dst, " + std::string(StretchModeName(mode)) +
         "); StretchBlt(dst, 0, 0, " + std::to_string(c.destWidth) + ", " +
         std::to_string(c.destHeight) + ", src, " + std::to_string(c.x) + ", " +
         std::to_string(c.y) + ", " + std::to_string(c.width) + ", " + std::to_string(c.height) +
         ", SRCCOPY)";
}

}  // namespace check
