// The registry behind every GDI handle. A handle is a number handed out once and never reused,
// not a pointer: a deleted or made-up handle finds nothing, so a call given one fails instead of
// touching freed memory. Objects live in node-based maps and keep their address until they are
// removed, which DibOf and a DC's selected object rely on.
#pragma once

#include <cstdint>
#include <exception>

#include "gdi/dib.h"
#include "gdi/gdi.h"
#include "handles/object_map.h"

namespace gdi {

struct BitmapObject {
  Dib dib;
  bool dibSection;             // GetObject hands out bmBits and a DIBSECTION only for these
  HDC selectedInto = nullptr;  // the one DC holding it; not tracked for the stock bitmap
};

struct BrushObject {
  COLORREF colour;
};

struct DcObject {
  HBITMAP bitmap;  // never nullptr: the stock bitmap while nothing else is selected
  // That bitmap's object, so that a copy finds it without a lookup. It lives while selected:
  // DeleteObject refuses a selected bitmap, and the stock one is never freed.
  BitmapObject* selected;
  int stretchMode = BLACKONWHITE;

  void select(HBITMAP handle, BitmapObject& object) noexcept {
    bitmap = handle;
    selected = &object;
  }
};

class HandleTable {
 public:
  static HandleTable& instance();

  HBITMAP addBitmap(Dib dib, bool dibSection);
  HDC addDc();  // starts with the stock bitmap selected
  HBRUSH addBrush(COLORREF colour);

  // nullptr for a handle that names no live object of that kind.
  BitmapObject* bitmap(const void* handle) noexcept { return bitmaps_.find(keyOf(handle)); }
  DcObject* dc(const void* handle) noexcept { return dcs_.find(keyOf(handle)); }
  BrushObject* brush(const void* handle) noexcept { return brushes_.find(keyOf(handle)); }
  // What calls that take a DC to be compatible with accept: nullptr (the display) or a live DC.
  bool isDisplayOrDc(HDC handle) noexcept { return handle == nullptr || dc(handle) != nullptr; }
  Dib* selectedDib(HDC dc) noexcept;

  void removeBitmap(HBITMAP handle) noexcept;
  void removeDc(HDC handle) noexcept;
  void removeBrush(HBRUSH handle) noexcept;

  // The 1 x 1 bitmap every new DC starts with. Shared by all DCs and never freed. (The platform's
  // is monochrome; ours is in the display format.)
  HBITMAP stockBitmap() const noexcept { return stock_; }

 private:
  HandleTable();
  std::uintptr_t nextKey() noexcept;
  static std::uintptr_t keyOf(const void* handle) noexcept {
    return reinterpret_cast<std::uintptr_t>(handle);
  }

  ObjectMap<BitmapObject> bitmaps_;
  ObjectMap<DcObject> dcs_;
  ObjectMap<BrushObject> brushes_;
  std::uintptr_t next_;
  HBITMAP stock_;
};

// Runs `make`, which adds an object to the table, and gives nullptr where it throws (no memory,
// or a bitmap the Dib refuses): the platform's calls report failure, they never throw.
template <class Make>
auto NullOnFailure(Make&& make) noexcept -> decltype(make()) {
  try {
    return make();
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace gdi
