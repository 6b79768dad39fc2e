/*
 * Parses one call from left to right with a Cursor, which holds the position that errors report as
 * a column. ParseCall reads eight numbers through readNumber, then an optional mode through
 * readMode, and throws CallSyntaxError at the first thing that does not fit. CheckCallExtents is a
 * separate step, run on a parsed call once the budget is known.
 */
#include "check/cli/call_text.h"

#include <array>
#include <charconv>
#include <cstdlib>

#include "check/base/errors.h"
#include "check/base/printable.h"
#include "check/base/stretch_modes.h"

namespace check {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t';
}

// Reads the text a character at a time, each error at the column it found.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  void skipSpaces() {
    while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
  }
  bool done() const { return at_ >= text_.size(); }
  // The end reads as '\0', so callers can compare with ',' or '@' without testing done() first.
  char peek() const { return done() ? '\0' : text_[at_]; }
  void advance() { ++at_; }
  std::size_t column() const { return at_ + 1; }
  std::string_view rest() const { return text_.substr(at_); }
  std::string_view take(std::size_t count) {
    const std::string_view part = text_.substr(at_, count);
    at_ += part.size();
    return part;
  }
  // The column is that of the next unread character, so a reader must fail before it takes the
  // text it complains about.
  [[noreturn]] void fail(const std::string& what) const { throw CallSyntaxError(column(), what); }

 private:
  // A view, not a copy: the caller's text must outlive the cursor.
  std::string_view text_;
  std::size_t at_ = 0;
};

std::int32_t readNumber(Cursor& in, int index) {
  in.skipSpaces();
  const std::string_view rest = in.rest();
  // One leading sign counts towards the length, then digits. "+-5" stops after the plus and is
  // refused as no number.
  std::size_t length = rest.starts_with('-') || rest.starts_with('+') ? 1 : 0;
  while (length < rest.size() && rest[length] >= '0' && rest[length] <= '9') ++length;
  const std::string_view digits = rest.substr(0, length);
  const std::string what = "number " + std::to_string(index + 1) + " of 8";
  if (digits.empty() || digits == "-" || digits == "+") {
    in.fail(what + ": expected a whole number, found " +
            (rest.empty() ? std::string("the end") : OneLine(rest.substr(0, 12))));
  }
  std::int32_t value = 0;
  // from_chars accepts a minus but not a plus, so the plus is dropped here; `length` still counts
  // it for take below.
  const std::string_view number = digits.starts_with('+') ? digits.substr(1) : digits;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // Only digits are left by now, so a failure means the value does not fit: 2147483648 is refused,
  // -2147483648 is read.
  if (error != std::errc{} || end != number.data() + number.size()) {
    in.fail(what + ": " + std::string(digits) +
            " is past a 32-bit int (-2147483648 to 2147483647)");
  }
  in.take(length);
  return value;
}

int readMode(Cursor& in) {
  in.skipSpaces();
  // The word runs to the end of the text, inner spaces included, so "HALFTONE x" matches no name
  // and nothing can follow a mode.
  std::string_view word = in.rest();
  while (!word.empty() && isSpace(word.back())) word.remove_suffix(1);
  int number = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
  // The number must fill the whole word: "4" is taken, while "5" and "4x" go on to the name lookup
  // and fail there.
  if (error == std::errc{} && end == word.data() + word.size() && number >= 1 && number <= 4) {
    return number;
  }
  if (const std::optional<int> mode = StretchModeNamed(word)) return *mode;
  in.fail(
      "@" + OneLine(word) +
      ": expected a stretch mode, BLACKONWHITE, WHITEONBLACK, COLORONCOLOR, HALFTONE or 1 to 4");
}

}  // namespace

StretchCall ParseCall(std::string_view text) {
  Cursor in(text);
  std::array<std::int32_t, 8> n{};
  for (int i = 0; i < 8; ++i) {
    if (i > 0) {
      in.skipSpaces();
      // At this point i numbers have been read, so "1,2,3" ends here with i at 3 and reports
      // "found 3".
      if (in.peek() != ',') {
        in.fail("expected 8 numbers XD,YD,WD,HD,XS,YS,WS,HS; found " + std::to_string(i) +
                (in.done() ? "" : ", then " + OneLine(in.rest().substr(0, 12))));
      }
      in.advance();
    }
    n[static_cast<std::size_t>(i)] = readNumber(in, i);
  }
  StretchCall call = StretchCall::Of({}, n);
  in.skipSpaces();
  if (in.peek() == '@') {
    in.advance();
    call.mode = readMode(in);
    return call;
  }
  // A ninth number shows itself by its comma and gets its own message; other leftovers are quoted,
  // cut to 12 bytes.
  if (!in.done()) {
    in.fail(in.peek() == ',' ? "more than 8 numbers: expected XD,YD,WD,HD,XS,YS,WS,HS"
                             : "expected the end or @MODE after 8 numbers, found " +
                                   OneLine(in.rest().substr(0, 12)));
  }
  return call;
}

void CheckCallExtents(const StretchCall& call, std::uint64_t budget) {
  const auto check = [&](const char* which, std::int32_t width, std::int32_t height) {
    // The signs are dropped because a mirrored rectangle has negative extents: 100 x -50 counts as
    // 20000 bytes.
    const std::uint64_t bytes = std::uint64_t{4} * static_cast<std::uint64_t>(std::llabs(width)) *
                                static_cast<std::uint64_t>(std::llabs(height));
    if (bytes <= budget) return;
    throw CallSyntaxError(1, std::string("the ") + which + " extents " + std::to_string(width) +
                                 " x " + std::to_string(height) + " make " + MiB(bytes) +
                                 " at 4 bytes a pixel, past the memory budget of " + MiB(budget) +
                                 " (--max-memory)");
  };
  // Each rectangle is measured against the whole budget by itself, not added to the other.
  check("destination", call.destWidth, call.destHeight);
  check("source", call.sourceWidth, call.sourceHeight);
}

}  // namespace check
