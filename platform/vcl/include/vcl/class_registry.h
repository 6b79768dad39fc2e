// The component classes a stored layout may name, found by class name.
#pragma once

#include <functional>
#include <string_view>

#include "vcl/classes.h"

namespace vcl {

using ComponentFactory = std::function<TComponent*(TComponent& owner)>;

// The factory for `className`, or nullptr when no such class is registered. TImage and TButton
// are always there.
const ComponentFactory* FindComponentClass(std::string_view className);

}  // namespace vcl
