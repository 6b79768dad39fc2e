#include "handles/handle_table.h"

#include <utility>

namespace gdi {

namespace {

// Keys start well above the small integers a caller might pass by mistake and step by 4, as
// the platform's handles do; one counter serves every map, so a DC's handle never names a bitmap or
// a brush.
constexpr std::uintptr_t kFirstKey = 0x10000;
constexpr std::uintptr_t kKeyStep = 4;

template <class Handle>
Handle handleOf(std::uintptr_t key) noexcept {
  return reinterpret_cast<Handle>(key);
}

}  // namespace

// Never destroyed: objects that outlive it (the class library's application, destroyed at exit)
// still select and delete through it, and a lookup then must not find a freed object.
HandleTable& HandleTable::instance() {
  static HandleTable& table = *new HandleTable;
  return table;
}

// The counter must be set before addBitmap draws on it. The stock bitmap therefore takes the first
// key, 0x10000, and the next object gets 0x10004.
HandleTable::HandleTable() : next_(kFirstKey), stock_(nullptr) {
  stock_ = addBitmap(Dib(1, 1, 32, true), false);
}

std::uintptr_t HandleTable::nextKey() noexcept {
  const std::uintptr_t key = next_;
  next_ += kKeyStep;
  return key;
}

HBITMAP HandleTable::addBitmap(Dib dib, bool dibSection) {
  const std::uintptr_t key = nextKey();
  bitmaps_.add(key, BitmapObject{std::move(dib), dibSection, nullptr});
  return handleOf<HBITMAP>(key);
}

HDC HandleTable::addDc() {
  const std::uintptr_t key = nextKey();
  dcs_.add(key, DcObject{stock_, bitmap(stock_), BLACKONWHITE});
  return handleOf<HDC>(key);
}

HBRUSH HandleTable::addBrush(COLORREF colour) {
  const std::uintptr_t key = nextKey();
  brushes_.add(key, BrushObject{colour});
  return handleOf<HBRUSH>(key);
}

Dib* HandleTable::selectedDib(HDC dc) noexcept {
  const DcObject* context = this->dc(dc);
  return context == nullptr ? nullptr : &context->selected->dib;
}

void HandleTable::removeBitmap(HBITMAP handle) noexcept {
  if (handle != stock_) bitmaps_.remove(keyOf(handle));
}

void HandleTable::removeDc(HDC handle) noexcept {
  dcs_.remove(keyOf(handle));
}

void HandleTable::removeBrush(HBRUSH handle) noexcept {
  brushes_.remove(keyOf(handle));
}

}  // namespace gdi
