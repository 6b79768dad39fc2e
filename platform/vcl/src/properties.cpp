/*
 * Applies one named layout value to an object through a chain of tables, from a class to its
 * bases. A dotted name is split at its first dot, and the rest goes to the nested object.
 */
#include "vcl/properties.h"

#include "vcl/classes.h"

namespace vcl {

bool PropertyTable::Set(TPersistent& object, std::string_view name,
                        const LayoutValue& value) const {
  const auto dot = name.find('.');
  const PropertyEntry* entry = Find(name.substr(0, dot));
  // The base gets the whole name, dot included, so its own nested objects are still found.
  if (entry == nullptr) return base_ != nullptr && base_->Set(object, name, value);
  if (dot == std::string_view::npos) {
    if (!entry->set) return false;  // a nested object takes no value of its own
    entry->set(object, value);
    return true;
  }
  TPersistent* nested = entry->nested ? entry->nested(object) : nullptr;
  // For "Font.Height" the nested object is asked for "Height".
  return nested != nullptr && nested->ReadProperty(name.substr(dot + 1), value);
}

const PropertyEntry* PropertyTable::Find(std::string_view name) const {
  for (const PropertyEntry& entry : entries_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

PropertyEntry StoredOnly(std::string name, void (*check)(const LayoutValue& value)) {
  return {std::move(name), [check](TPersistent&, const LayoutValue& value) { check(value); },
          nullptr};
}

void CheckInt(const LayoutValue& value) {
  (void)value.AsInt();
}

void CheckBool(const LayoutValue& value) {
  (void)value.AsBool();
}

}  // namespace vcl
