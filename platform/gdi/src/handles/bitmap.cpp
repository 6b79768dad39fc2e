// The bitmap calls: making DIB sections and display-format bitmaps, and describing them.
#include <cstring>
#include <utility>

#include "gdi/bitmap_access.h"
#include "handles/bitmap_info.h"
#include "handles/handle_table.h"
#include "pixels/pixel_format.h"

namespace gdi {

namespace {

BITMAP describeBitmap(const BitmapObject& object) noexcept {
  const Dib& dib = object.dib;
  BITMAP bm{};
  bm.bmType = 0;
  bm.bmWidth = dib.width();
  bm.bmHeight = dib.height();
  bm.bmWidthBytes = static_cast<LONG>(dib.stride());
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(dib.bitCount());
  // The first byte in memory: the bottom row of a bottom-up DIB, as on the platform.
  bm.bmBits = object.dibSection ? const_cast<std::uint8_t*>(dib.bits().data()) : nullptr;
  return bm;
}

}  // namespace

HBITMAP CreateBitmapFromDib(Dib dib) {
  return HandleTable::instance().addBitmap(std::move(dib), true);
}

Dib* DibOf(HBITMAP bitmap) noexcept {
  BitmapObject* object = HandleTable::instance().bitmap(bitmap);
  return object == nullptr ? nullptr : &object->dib;
}

}  // namespace gdi

using gdi::HandleTable;

// Any format ReadBitmapInfo and the Dib accept. Colour tables are RGB colours only: with no
// logical palette here, DIB_PAL_COLORS has nothing to index, and `hdc` (which would supply that
// palette) only has to be nullptr or a live DC. File-mapping sections (`hSection`) are not
// supported.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                         HANDLE hSection, DWORD /*offset*/) {
  if (ppvBits != nullptr) *ppvBits = nullptr;
  HandleTable& table = HandleTable::instance();
  if (!table.isDisplayOrDc(hdc)) return nullptr;
  if (pbmi == nullptr || hSection != nullptr || usage != DIB_RGB_COLORS) return nullptr;
  // nullptr for a header, depth, mask or dimension refused, or no memory.
  const HBITMAP bitmap = gdi::NullOnFailure([&] {
    gdi::DibLayout layout = gdi::ReadBitmapInfo(*pbmi);
    return table.addBitmap(
        gdi::Dib(layout.width, layout.height, std::move(layout.format), layout.topDown), true);
  });
  if (bitmap != nullptr && ppvBits != nullptr) *ppvBits = gdi::DibOf(bitmap)->bits().data();
  return bitmap;
}

// The platform makes a bitmap like the one selected into a memory DC (monochrome for a fresh
// one); here every compatible bitmap has the display's format, which is what callers want. A zero
// dimension gives the 1 x 1 stock bitmap, as the platform gives a 1 x 1 one.
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  HandleTable& table = HandleTable::instance();
  if (!table.isDisplayOrDc(hdc)) return nullptr;
  if (cx < 0 || cy < 0) return nullptr;
  if (cx == 0 || cy == 0) return table.stockBitmap();
  return gdi::NullOnFailure([&] { return table.addBitmap(gdi::Dib(cx, cy, 32, true), false); });
}

// With `pv` nullptr: the size of the largest structure the bitmap has (DIBSECTION for a DIB
// section). Otherwise a DIBSECTION when `c` holds one and the bitmap is a DIB section, else a
// BITMAP; 0 when `c` is too small for a BITMAP.
int GetObject(HANDLE h, int c, void* pv) {
  const gdi::BitmapObject* object = HandleTable::instance().bitmap(h);
  if (object == nullptr) return 0;
  constexpr int kBitmapSize = sizeof(BITMAP);
  constexpr int kSectionSize = sizeof(DIBSECTION);
  if (pv == nullptr) return object->dibSection ? kSectionSize : kBitmapSize;
  if (c < kBitmapSize) return 0;
  const BITMAP bm = gdi::describeBitmap(*object);
  if (object->dibSection && c >= kSectionSize) {
    DIBSECTION ds{};
    ds.dsBm = bm;
    ds.dsBmih = object->dib.header();
    // The channels of every depth above 8 bpp, BI_RGB's fixed ones included; 0 for palettes.
    const gdi::ChannelMasks masks = gdi::MasksOf(object->dib.format());
    ds.dsBitfields[0] = masks.red;
    ds.dsBitfields[1] = masks.green;
    ds.dsBitfields[2] = masks.blue;
    std::memcpy(pv, &ds, sizeof ds);
    return kSectionSize;
  }
  std::memcpy(pv, &bm, sizeof bm);
  return kBitmapSize;
}
