// A stored layout in the text form of a form file: `object Name: TClass`, one
// `Property = value` a line, children nested in creation order, two spaces a level.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "gdi/dib.h"

namespace generate {

using Bytes = std::vector<std::uint8_t>;

// An identifier, boolean or set, written as it is.
struct Symbol {
  std::string text;
};

// A number, a symbol, a string (written quoted) or binary data (written as hexadecimal).
using Value = std::variant<int, Symbol, std::string, Bytes>;

struct Property {
  std::string name;
  Value value;
};

struct Object {
  std::string name;
  std::string className;
  std::vector<Property> properties;
  std::vector<Object> children;
};

// The text of `root` and its children. Throws std::invalid_argument for a string holding a
// character outside printable ASCII.
std::string LayoutText(const Object& root);

// A bitmap as a picture's data: the class name, then the class's own stream, for a bitmap a
// 32-bit length and its BMP file.
Bytes PictureData(const gdi::Dib& dib);

}  // namespace generate
