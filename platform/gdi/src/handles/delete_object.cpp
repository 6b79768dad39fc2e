// DeleteObject, for every kind of object that has one: bitmaps and brushes.
#include "handles/handle_table.h"

using gdi::HandleTable;

// Deleting a stock object succeeds and does nothing, as on the platform.
BOOL DeleteObject(HGDIOBJ ho) {
  HandleTable& table = HandleTable::instance();
  if (table.brush(ho) != nullptr) {
    table.removeBrush(static_cast<HBRUSH>(ho));
    return TRUE;
  }
  const gdi::BitmapObject* object = table.bitmap(ho);
  if (object == nullptr) return FALSE;
  if (ho == table.stockBitmap()) return TRUE;
  if (object->selectedInto != nullptr) return FALSE;
  table.removeBitmap(static_cast<HBITMAP>(ho));
  return TRUE;
}
