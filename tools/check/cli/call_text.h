// A call as --call and a calls file write it: "XD,YD,WD,HD,XS,YS,WS,HS", eight whole numbers
// in StretchBlt's argument order (destination then source, each x, y, width, height), spaces
// allowed around each, optionally followed by "@MODE" (a stretch mode's name, as --mode takes
// it, or its number 1 to 4).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "check/base/stretch_call.h"

namespace check {

// A call's text that cannot be read: where (1-based, in bytes of the text) and why.
class CallSyntaxError : public std::runtime_error {
 public:
  CallSyntaxError(std::size_t column, const std::string& what)
      : std::runtime_error(what), column_(column) {}
  std::size_t column() const noexcept { return column_; }

 private:
  std::size_t column_;
};

// The call `text` writes (name and where left empty). Throws CallSyntaxError.
StretchCall ParseCall(std::string_view text);

// Throws CallSyntaxError (column 1) when a rectangle of `call` holds more pixels, at 4 bytes a
// pixel, than `budget` bytes: its engines' copies could not be held.
void CheckCallExtents(const StretchCall& call, std::uint64_t budget);

}  // namespace check
