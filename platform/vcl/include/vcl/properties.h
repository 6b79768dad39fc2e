// A class's published properties: what a stored layout may set on its objects, registered once
// per class in a table, beside its published fields and methods. Each entry says how a value
// is set, or which nested object a dotted name ("Font.Height") goes on to, or that the layout
// carries the property and this library has no use for it. A table names its base class's
// table for the properties it inherits:
//
//   const PropertyTable& TControl::ClassProperties() {
//     static const PropertyTable table(nullptr, {IntProperty("Left", &TControl::SetLeft), ...});
//     return table;
//   }
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/colors.h"
#include "vcl/layout_value.h"

namespace vcl {

class TPersistent;

struct PropertyEntry {
  std::string name;
  // Sets the property from a layout's value; throws LayoutError for a wrong one.
  std::function<void(TPersistent& object, const LayoutValue& value)> set;
  // For a nested object: the object the rest of a dotted name is set on.
  std::function<TPersistent*(TPersistent& object)> nested;
};

class PropertyTable {
 public:
  PropertyTable(const PropertyTable* base, std::vector<PropertyEntry> entries)
      : base_(base), entries_(std::move(entries)) {}

  // Sets `name` (possibly dotted) on `object`, whose class this table is for. False when
  // neither this table nor a base one has the property.
  bool Set(TPersistent& object, std::string_view name, const LayoutValue& value) const;

 private:
  const PropertyEntry* Find(std::string_view name) const;

  const PropertyTable* base_;
  std::vector<PropertyEntry> entries_;
};

// A property set by `set(object, value)`, for what the typed forms below do not cover.
template <class T>
PropertyEntry Property(std::string name, void (*set)(T& object, const LayoutValue& value)) {
  return {
      std::move(name),
      [set](TPersistent& object, const LayoutValue& value) { set(static_cast<T&>(object), value); },
      nullptr};
}

// A property set through a setter of the class, from the value as `read` gives it.
template <class T, class V, class Read>
PropertyEntry SetterProperty(std::string name, void (T::*setter)(V), Read read) {
  return {std::move(name),
          [setter, read](TPersistent& object, const LayoutValue& value) {
            (static_cast<T&>(object).*setter)(read(value));
          },
          nullptr};
}

template <class T, class V>
PropertyEntry IntProperty(std::string name, void (T::*setter)(V)) {
  return SetterProperty(std::move(name), setter, [](const LayoutValue& v) { return v.AsInt(); });
}

template <class T, class V>
PropertyEntry BoolProperty(std::string name, void (T::*setter)(V)) {
  return SetterProperty(std::move(name), setter, [](const LayoutValue& v) { return v.AsBool(); });
}

template <class T, class V>
PropertyEntry StringProperty(std::string name, void (T::*setter)(V)) {
  return SetterProperty(std::move(name), setter,
                        [](const LayoutValue& v) -> const std::string& { return v.AsString(); });
}

template <class T, class V>
PropertyEntry ColorProperty(std::string name, void (T::*setter)(V)) {
  return SetterProperty(std::move(name), setter, &ColorFromValue);
}

// A nested object reached by `name`: "Font" for "Font.Height".
template <class T>
PropertyEntry NestedProperty(std::string name, TPersistent* (*get)(T& object)) {
  return {std::move(name), nullptr,
          [get](TPersistent& object) { return get(static_cast<T&>(object)); }};
}

// A property that layouts carry and this library has no use for (the comment at the entry
// says why): its value is checked by `check`, which throws LayoutError for a wrong one, then
// dropped.
PropertyEntry StoredOnly(std::string name, void (*check)(const LayoutValue& value));

// Checks for StoredOnly.
void CheckInt(const LayoutValue& value);
void CheckBool(const LayoutValue& value);

}  // namespace vcl
