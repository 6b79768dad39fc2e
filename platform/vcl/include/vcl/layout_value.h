// A property value as a stored layout gives it, with the line it came from.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// Any fault in a stored layout: `what` starts with "line N: " when the line is known.
class LayoutError : public std::runtime_error {
 public:
  LayoutError(int line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
  int line() const noexcept { return line_; }

 private:
  int line_;
};

struct LayoutValue {
  enum class Kind { Integer, String, Identifier, Set, Binary };

  Kind kind = Kind::Integer;
  int line = 0;
  std::int64_t integer = 0;
  std::string text;                 // String (UTF-8) or Identifier
  std::vector<std::string> items;   // Set
  std::vector<std::uint8_t> bytes;  // Binary

  // Accessors for property setters; a value of another kind, or an integer outside the range
  // of int, raises a LayoutError naming this value's line and what was expected.
  int AsInt() const;
  const std::string& AsString() const;
  const std::string& AsIdentifier() const;
  bool AsBool() const;  // the identifiers True and False
  const std::vector<std::string>& AsSet() const;
  std::span<const std::uint8_t> AsBinary() const;

  // A description for messages, e.g. "the integer 12" or "the identifier clRed".
  std::string Describe() const;
};

}  // namespace vcl
