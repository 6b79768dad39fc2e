// Splits a stored layout into tokens, each with its line. Strings arrive decoded (quotes,
// doubled quotes and #nnn character codes resolved, UTF-8); binary data in braces arrives as
// bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vcl::layout {

struct Token {
  enum class Kind { Identifier, Integer, String, Binary, Symbol, End };

  Kind kind = Kind::End;
  int line = 1;
  std::string text;  // identifier, decoded string, or the symbol's character
  std::int64_t integer = 0;
  std::vector<std::uint8_t> bytes;
};

class Lexer {
 public:
  explicit Lexer(std::string_view text) noexcept : text_(text) {}
  // The next token; Kind::End at the end of the text. Throws LayoutError.
  Token Next();

 private:
  void skipSpace();
  Token identifier();
  Token integer();
  Token string();
  Token binary();
  char peek(std::size_t ahead = 0) const noexcept {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace vcl::layout
