/*
 * Maps class names to factories that create the component under a given owner; a name without an
 * entry gives nullptr.
 */
#include "vcl/class_registry.h"

#include <map>
#include <string>

#include "vcl/button.h"
#include "vcl/image.h"

namespace vcl {

namespace {

std::map<std::string, ComponentFactory, std::less<>>& registry() {
  // Built on the first call, so a lookup does not depend on the order in which static objects are
  // initialised.
  static std::map<std::string, ComponentFactory, std::less<>> factories = [] {
    std::map<std::string, ComponentFactory, std::less<>> builtIn;
    builtIn["TImage"] = [](TComponent& owner) { return TComponent::Create<TImage>(owner); };
    builtIn["TButton"] = [](TComponent& owner) { return TComponent::Create<TButton>(owner); };
    return builtIn;
  }();
  return factories;
}

}  // namespace

const ComponentFactory* FindComponentClass(std::string_view className) {
  const auto found = registry().find(className);
  return found == registry().end() ? nullptr : &found->second;
}

}  // namespace vcl
