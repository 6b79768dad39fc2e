// The brush calls: making solid brushes and filling rectangles with them.
#include "handles/handle_table.h"
#include "pixels/fill.h"

using gdi::HandleTable;

// The top byte of the colour is dropped, so 0x12345678 is stored as 0x345678.
HBRUSH CreateSolidBrush(COLORREF color) {
  return gdi::NullOnFailure([color] { return HandleTable::instance().addBrush(color & 0xFFFFFF); });
}

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  HandleTable& table = HandleTable::instance();
  gdi::Dib* dib = table.selectedDib(hDC);
  const gdi::BrushObject* brush = table.brush(hbr);
  if (dib == nullptr || brush == nullptr || lprc == nullptr) return 0;
  const COLORREF c = brush->colour;  // 0x00BBGGRR
  // Swaps red and blue, because FillDib is given blue in the low byte: 0x00112233 becomes
  // 0x332211.
  gdi::FillDib(*dib, *lprc, (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
  return 1;
}
