/*
 * Gives components their class names, property reading and ownership. An owner holds its
 * components through unique_ptr and destroys them last to first.
 */
#include "vcl/classes.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace vcl {

std::string ClassNameOf(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  // A name that cannot be demangled is used as it is. The part after the last "::" is kept, so
  // "vcl::TButton" becomes "TButton".
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  const auto colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

std::string TObject::ClassName() const {
  return ClassNameOf(typeid(*this));
}

bool TPersistent::ReadProperty(std::string_view name, const LayoutValue& value) {
  return Properties().Set(*this, name, value);
}

// The table for classes without properties of their own; derived classes override this, and
// ReadProperty then reaches their table through the virtual call.
const PropertyTable& TPersistent::Properties() const {
  static const PropertyTable none(nullptr, {});
  return none;
}

TComponent::~TComponent() {
  DestroyComponents();
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  for (const auto& component : components_) {
    if (component->Name() == name) return component.get();
  }
  return nullptr;
}

void TComponent::DestroyComponents() noexcept {
  // Testing the list afresh each time allows for a destructor that changes it.
  while (!components_.empty()) {
    // Moved out first so that the component is no longer listed while it is destroyed.
    std::unique_ptr<TComponent> last = std::move(components_.back());
    components_.pop_back();
  }
}

void TComponent::InsertComponent(std::unique_ptr<TComponent> component) {
  components_.push_back(std::move(component));
}

}  // namespace vcl
