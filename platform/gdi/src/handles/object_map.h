// The objects of one kind by their handle's key, with the last few found kept in front of the
// map: a copy looks up its two DCs on every call, and a hit skips the map's hash and the
// division that picks its bucket.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace gdi {

template <class Object>
class ObjectMap {
 public:
  // Keys are never reused, so a remembered key names its object until remove() forgets it.
  // Key 0 (a null handle) finds the empty slot's nullptr.
  Object* find(std::uintptr_t key) noexcept {
    Slot& slot = slotOf(key);
    if (slot.key == key) return slot.object;
    const auto found = objects_.find(key);
    if (found == objects_.end()) return nullptr;
    slot = {key, &found->second};
    return slot.object;
  }

  void add(std::uintptr_t key, Object object) { objects_.try_emplace(key, std::move(object)); }

  void remove(std::uintptr_t key) noexcept {
    Slot& slot = slotOf(key);
    if (slot.key == key) slot = {};
    objects_.erase(key);
  }

 private:
  struct Slot {
    std::uintptr_t key = 0;
    Object* object = nullptr;
  };
  static constexpr std::size_t kSlots = 8;

  // Keys step by 4, so neighbouring handles take neighbouring slots.
  Slot& slotOf(std::uintptr_t key) noexcept { return slots_[key / 4 % kSlots]; }

  // Node-based: an object keeps its address until it is removed.
  std::unordered_map<std::uintptr_t, Object> objects_;
  std::array<Slot, kSlots> slots_{};
};

}  // namespace gdi
