/*
 * Gives typed access to a parsed layout value. Each accessor checks the kind first and throws a
 * LayoutError with the value's line, saying what was expected and what was found, if it does not
 * fit; a quoted '5' is not accepted as an integer. Strings, sets and binary data are returned as
 * references or views into the value, so they must not outlive it.
 */
#include "vcl/layout_value.h"

#include <limits>

namespace vcl {

namespace {

[[noreturn]] void wrongKind(const LayoutValue& value, const char* expected) {
  throw LayoutError(value.line,
                    std::string("expected ") + expected + ", found " + value.Describe());
}

}  // namespace

int LayoutValue::AsInt() const {
  if (kind != Kind::Integer) wrongKind(*this, "an integer");
  // The stored integer has 64 bits and the lexer lets through magnitudes up to 2^32, so 2147483648
  // arrives here and does not fit a 32-bit int.
  if (integer < std::numeric_limits<int>::min() || integer > std::numeric_limits<int>::max()) {
    throw LayoutError(line, "integer " + std::to_string(integer) + " is out of range");
  }
  return static_cast<int>(integer);
}

const std::string& LayoutValue::AsString() const {
  if (kind != Kind::String) wrongKind(*this, "a quoted string");
  return text;
}

const std::string& LayoutValue::AsIdentifier() const {
  if (kind != Kind::Identifier) wrongKind(*this, "an identifier");
  return text;
}

bool LayoutValue::AsBool() const {
  // Letter case counts here, unlike for the parser's keywords: true is refused.
  if (kind == Kind::Identifier && text == "True") return true;
  if (kind == Kind::Identifier && text == "False") return false;
  wrongKind(*this, "True or False");
}

const std::vector<std::string>& LayoutValue::AsSet() const {
  if (kind != Kind::Set) wrongKind(*this, "a set in brackets");
  return items;
}

std::span<const std::uint8_t> LayoutValue::AsBinary() const {
  if (kind != Kind::Binary) wrongKind(*this, "binary data in braces");
  return bytes;
}

std::string LayoutValue::Describe() const {
  switch (kind) {
    case Kind::Integer:
      return "the integer " + std::to_string(integer);
    case Kind::String:
      return "the string '" + text + "'";
    case Kind::Identifier:
      return "the identifier " + text;
    case Kind::Set:
      return "a set of " + std::to_string(items.size()) + " items";
    case Kind::Binary:
      return std::to_string(bytes.size()) + " bytes of binary data";
  }
  return "a value";
}

}  // namespace vcl
