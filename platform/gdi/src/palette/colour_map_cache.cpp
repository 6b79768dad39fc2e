/*
 * Keeps inverse colour maps between copies in one list bounded by bytes. BorrowColourMap moves a
 * map with an equal table out of the list, or builds one outside the lock; when its LentColourMap
 * is destroyed or assigned over, the map goes back to the front. One mutex guards the list, its
 * byte total and the limit.
 */
#include "palette/colour_map_cache.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>
#include <new>

#include "gdi/colour_maps.h"

namespace gdi {

namespace {

// Sizes go first so that memcmp stays inside both tables. It compares whole RGBQUADs, so tables
// that differ just in rgbReserved count as different.
bool sameTable(std::span<const RGBQUAD> a, std::span<const RGBQUAD> b) noexcept {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
}

// `bytes` is the size when the map was given back; subtracting that same number later keeps the
// total exact.
struct Kept {
  std::unique_ptr<InverseColourMap> map;
  std::size_t bytes;
};

// The kept maps, the most recently used first.
class ColourMapCache {
 public:
  std::unique_ptr<InverseColourMap> Take(std::span<const RGBQUAD> palette) noexcept {
    const std::lock_guard lock(mutex_);
    const auto found = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) {
      return sameTable(k.map->Palette(), palette);
    });
    if (found == kept_.end()) return nullptr;
    std::unique_ptr<InverseColourMap> map = std::move(found->map);
    bytes_ -= found->bytes;
    kept_.erase(found);
    return map;
  }

  // Keeps `map` unless it is larger than the limit; drops a map of the same table kept by
  // another copy meanwhile, and the least recently used ones past the limit. Frees them after
  // the lock is let go.
  void Give(std::unique_ptr<InverseColourMap> map) noexcept {
    // Declared before the guard, so destroyed after it: the mutex is free again when the maps are
    // deleted.
    std::list<Kept> dropped;
    const std::lock_guard lock(mutex_);
    // Measured at each return, because a map can grow while it is lent out.
    const std::size_t bytes = map->Bytes();
    if (bytes > limit_) return;
    const auto same = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) {
      return sameTable(k.map->Palette(), map->Palette());
    });
    if (same != kept_.end()) Drop(same, dropped);
    try {
      kept_.push_front({std::move(map), bytes});
    } catch (const std::bad_alloc&) {
      return;  // not kept: the map is freed with `map`
    }
    // Added once the insertion has succeeded. The new map fits the limit alone and is at the
    // front, so dropping from the back ends before it: with a limit of 16, 10 and 5 kept and 4
    // new, the total 19 falls to 14 once the 5 goes.
    bytes_ += bytes;
    while (bytes_ > limit_) Drop(std::prev(kept_.end()), dropped);
  }

  std::size_t Bytes() noexcept {
    const std::lock_guard lock(mutex_);
    return bytes_;
  }
  std::size_t Limit() noexcept {
    const std::lock_guard lock(mutex_);
    return limit_;
  }
  void SetLimit(std::size_t bytes) noexcept {
    std::list<Kept> dropped;
    const std::lock_guard lock(mutex_);
    limit_ = bytes;
    while (bytes_ > limit_) Drop(std::prev(kept_.end()), dropped);
  }

 private:
  // Splicing relinks the node without allocating or freeing, so the map lives until `into` is
  // destroyed.
  void Drop(std::list<Kept>::iterator k, std::list<Kept>& into) noexcept {
    bytes_ -= k->bytes;
    into.splice(into.end(), kept_, k);
  }

  std::mutex mutex_;
  std::list<Kept> kept_;
  std::size_t bytes_ = 0;
  std::size_t limit_ = std::size_t{16} << 20;
};

ColourMapCache& cache() noexcept {
  static ColourMapCache instance;
  return instance;
}

}  // namespace

LentColourMap::~LentColourMap() {
  if (map_) cache().Give(std::move(map_));
}

LentColourMap& LentColourMap::operator=(LentColourMap&& other) noexcept {
  if (this != &other) {
    // Plain assignment of the pointer would delete the current map instead of returning it to the
    // cache.
    if (map_) cache().Give(std::move(map_));
    map_ = std::move(other.map_);
  }
  return *this;
}

LentColourMap BorrowColourMap(std::span<const RGBQUAD> palette) noexcept {
  if (palette.empty()) return {};
  // The map's constructor cuts its table to 256 entries too; an uncut longer table would never
  // match a kept one.
  palette = palette.first(std::min<std::size_t>(palette.size(), 256));
  if (std::unique_ptr<InverseColourMap> kept = cache().Take(palette)) {
    return LentColourMap(std::move(kept));
  }
  try {
    return LentColourMap(std::make_unique<InverseColourMap>(palette));
  } catch (const std::bad_alloc&) {
    return {};
  }
}

std::size_t ColourMapBytes() noexcept {
  return cache().Bytes();
}

std::size_t ColourMapLimit() noexcept {
  return cache().Limit();
}

void SetColourMapLimit(std::size_t bytes) noexcept {
  cache().SetLimit(bytes);
}

}  // namespace gdi
