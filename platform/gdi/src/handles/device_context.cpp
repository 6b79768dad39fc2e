// The memory device context calls: creating and deleting DCs, selecting bitmaps, the stretch
// mode and reading single pixels.
#include "gdi/bitmap_access.h"
#include "handles/handle_table.h"
#include "pixels/pixel_reader.h"

namespace gdi {

const Dib* DibOf(HDC dc) noexcept {
  return HandleTable::instance().selectedDib(dc);
}

}  // namespace gdi

using gdi::HandleTable;

// Every memory DC is compatible with every other; `hdc` only has to be nullptr or a live DC.
HDC CreateCompatibleDC(HDC hdc) {
  HandleTable& table = HandleTable::instance();
  if (!table.isDisplayOrDc(hdc)) return nullptr;
  return gdi::NullOnFailure([&] { return table.addDc(); });
}

// The bitmap still selected is let go, not freed: its owner deletes it.
BOOL DeleteDC(HDC hdc) {
  HandleTable& table = HandleTable::instance();
  const gdi::DcObject* context = table.dc(hdc);
  if (context == nullptr) return FALSE;
  context->selected->selectedInto = nullptr;
  table.removeDc(hdc);
  return TRUE;
}

// Selecting the bitmap a DC already holds returns that bitmap. The stock bitmap may sit in any
// number of DCs; every other bitmap in one at a time.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  HandleTable& table = HandleTable::instance();
  gdi::DcObject* context = table.dc(hdc);
  gdi::BitmapObject* incoming = table.bitmap(h);
  if (context == nullptr || incoming == nullptr) return nullptr;
  const HBITMAP bitmap = static_cast<HBITMAP>(h);
  if (context->bitmap == bitmap) return h;
  const bool stock = bitmap == table.stockBitmap();
  if (!stock && incoming->selectedInto != nullptr) return nullptr;
  const HBITMAP previous = context->bitmap;
  if (previous != table.stockBitmap()) context->selected->selectedInto = nullptr;
  if (!stock) incoming->selectedInto = hdc;
  context->select(bitmap, *incoming);
  return previous;
}

// The mode decides how StretchBlt shrinks onto this DC (gdi.h).
int SetStretchBltMode(HDC hdc, int mode) {
  gdi::DcObject* context = HandleTable::instance().dc(hdc);
  if (context == nullptr || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  const int previous = context->stretchMode;
  context->stretchMode = mode;
  return previous;
}

int GetStretchBltMode(HDC hdc) {
  const gdi::DcObject* context = HandleTable::instance().dc(hdc);
  return context == nullptr ? 0 : context->stretchMode;
}

// Any format: a palette pixel gives its table's colour (black past its end), a masked one its
// channels widened to eight bits.
COLORREF GetPixel(HDC hdc, int x, int y) {
  const gdi::Dib* dib = gdi::DibOf(hdc);
  if (dib == nullptr || x < 0 || y < 0 || x >= dib->width() || y >= dib->height()) {
    return CLR_INVALID;
  }
  const std::uint32_t bgr = gdi::PixelReader(*dib).Colour(dib->row(y), x);
  return RGB(static_cast<BYTE>(bgr >> 16), static_cast<BYTE>(bgr >> 8), static_cast<BYTE>(bgr));
}
