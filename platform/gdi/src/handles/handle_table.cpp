/*
 * Stores bitmaps, DCs and brushes in one map per kind and converts between map keys and handles by
 * plain casts. Adding an object takes a fresh key from the shared counter; a lookup searches only
 * the map of the kind asked for. The remove calls do not look at selections, so callers settle
 * those first.
 */
#include "handles/handle_table.h"

#include <utility>

namespace gdi {

namespace {

// Keys start well above the small integers a caller might pass by mistake and step by 4, as
// the platform's handles do; one counter serves every map, so a DC's handle never names a bitmap or
// a brush.
constexpr std::uintptr_t kFirstKey = 0x10000;
constexpr std::uintptr_t kKeyStep = 4;

std::uintptr_t keyOf(const void* handle) noexcept {
  return reinterpret_cast<std::uintptr_t>(handle);
}

template <class Handle>
Handle handleOf(std::uintptr_t key) noexcept {
  return reinterpret_cast<Handle>(key);
}

}  // namespace

HandleTable& HandleTable::instance() {
  static HandleTable table;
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
  // The key is already spent if this throws, which leaves a gap in the numbering but never a
  // repeated handle.
  bitmaps_.try_emplace(key, BitmapObject{std::move(dib), dibSection, nullptr});
  return handleOf<HBITMAP>(key);
}

HDC HandleTable::addDc() {
  const std::uintptr_t key = nextKey();
  // The stock bitmap's selectedInto stays untouched, since many DCs may hold it at once.
  dcs_.try_emplace(key, DcObject{stock_, BLACKONWHITE});
  return handleOf<HDC>(key);
}

HBRUSH HandleTable::addBrush(COLORREF colour) {
  const std::uintptr_t key = nextKey();
  brushes_.try_emplace(key, BrushObject{colour});
  return handleOf<HBRUSH>(key);
}

BitmapObject* HandleTable::bitmap(const void* handle) noexcept {
  const auto found = bitmaps_.find(keyOf(handle));
  return found == bitmaps_.end() ? nullptr : &found->second;
}

DcObject* HandleTable::dc(const void* handle) noexcept {
  const auto found = dcs_.find(keyOf(handle));
  return found == dcs_.end() ? nullptr : &found->second;
}

BrushObject* HandleTable::brush(const void* handle) noexcept {
  const auto found = brushes_.find(keyOf(handle));
  return found == brushes_.end() ? nullptr : &found->second;
}

Dib* HandleTable::selectedDib(HDC dc) noexcept {
  // The parameter hides the method of the same name, hence `this->`.
  const DcObject* context = this->dc(dc);
  if (context == nullptr) return nullptr;
  BitmapObject* selected = bitmap(context->bitmap);
  return selected == nullptr ? nullptr : &selected->dib;
}

void HandleTable::removeBitmap(HBITMAP handle) noexcept {
  // The stock bitmap must survive, as addDc hands it to every new DC. Whether another bitmap is
  // still selected is for the caller to check, as DeleteObject does.
  if (handle != stock_) bitmaps_.erase(keyOf(handle));
}

void HandleTable::removeDc(HDC handle) noexcept {
  // A bitmap still selected would keep this handle in selectedInto, so DeleteDC clears that before
  // calling.
  dcs_.erase(keyOf(handle));
}

void HandleTable::removeBrush(HBRUSH handle) noexcept {
  brushes_.erase(keyOf(handle));
}

}  // namespace gdi
