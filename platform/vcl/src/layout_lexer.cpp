/*
 * Cuts layout text into tokens, one for each call. Next skips white space, notes the line and
 * picks a reader by the first character; the reader consumes its token and leaves pos_ just past
 * it. The readers share pos_ and line_, and peek gives a zero character past the end, so the scans
 * of names and digits stop there by themselves. Malformed text throws a LayoutError with a line.
 */
#include "layout_lexer.h"

#include <cctype>
#include <limits>

#include "vcl/layout_value.h"

namespace vcl::layout {

namespace {

bool isIdentStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isIdentPart(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Gives -1 for anything but a hexadecimal digit, which ends a number in integer and is an error in
// binary.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends a code point as UTF-8; surrogates and values past U+10FFFF are refused.
void appendUtf8(std::string& out, std::uint32_t cp, int line) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    throw LayoutError(line, "character code #" + std::to_string(cp) + " is not a character");
  }
  // The range decides the number of bytes: 233 (0xE9) takes two, 0xC0 | 3 = 0xC3 and 0x80 | 0x29 =
  // 0xA9.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

void Lexer::skipSpace() {
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c == '\n') ++line_;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return;
    ++pos_;
  }
}

Token Lexer::Next() {
  skipSpace();
  Token token;
  // Taken after the white space, so this is the line where the token starts, not the one where the
  // last token ended.
  token.line = line_;
  if (pos_ >= text_.size()) return token;
  const char c = peek();
  if (isIdentStart(c)) return identifier();
  // A sign starts a number only if a digit or $ follows at once. Any other + becomes a symbol, as
  // needed for joining strings, and any other - is refused below.
  if (isDigit(c) || c == '$' || ((c == '-' || c == '+') && (isDigit(peek(1)) || peek(1) == '$'))) {
    return integer();
  }
  if (c == '\'' || c == '#') return string();
  if (c == '{') return binary();
  if (std::string_view("=:.[],()<>+").find(c) != std::string_view::npos) {
    ++pos_;
    token.kind = Token::Kind::Symbol;
    token.text = std::string(1, c);
    return token;
  }
  throw LayoutError(line_, "unexpected character '" + std::string(1, c) + "'");
}

Token Lexer::identifier() {
  Token token{Token::Kind::Identifier, line_, {}, 0, {}};
  const std::size_t start = pos_;
  while (isIdentPart(peek())) ++pos_;
  token.text = std::string(text_.substr(start, pos_ - start));
  return token;
}

Token Lexer::integer() {
  Token token{Token::Kind::Integer, line_, {}, 0, {}};
  const bool negative = peek() == '-';
  if (peek() == '-' || peek() == '+') ++pos_;
  const bool hex = peek() == '$';
  if (hex) ++pos_;
  const int base = hex ? 16 : 10;
  const std::size_t start = pos_;
  std::uint64_t magnitude = 0;
  // hexValue serves both bases: a letter is worth 10 or more, so it ends a decimal number.
  for (int digit; (digit = hexValue(peek())) >= 0 && digit < base; ++pos_) {
    magnitude = magnitude * base + static_cast<std::uint64_t>(digit);
    // Tested after each digit, so the 64-bit magnitude cannot wrap: it is at most 2^32 before a
    // step. 2^32 itself passes; the range of int is checked later, in LayoutValue::AsInt.
    if (magnitude > (std::uint64_t{1} << 32)) {
      throw LayoutError(line_, "integer " + std::string(text_.substr(start, pos_ - start + 1)) +
                                   "... is too large");
    }
  }
  if (pos_ == start) throw LayoutError(line_, "a number has no digits");
  // Refuses 1.5 or 12ab outright; otherwise each would fall apart into several tokens.
  if (peek() == '.' || isIdentStart(peek())) {
    throw LayoutError(line_, "unsupported number '" +
                                 std::string(text_.substr(start, pos_ - start + 1)) + "...'");
  }
  token.integer =
      negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return token;
}

// A string is a run of quoted parts and #nnn codes with nothing between them: 'It''s'#13'ok'.
Token Lexer::string() {
  Token token{Token::Kind::String, line_, {}, 0, {}};
  while (peek() == '\'' || peek() == '#') {
    if (peek() == '#') {
      ++pos_;
      std::uint32_t code = 0;
      // The loop below stops as soon as the code exceeds 0x10FFFF, so 32 bits are enough however
      // many digits follow, and appendUtf8 then refuses the code.
      const std::size_t start = pos_;
      while (isDigit(peek()) && code <= 0x10FFFF) code = code * 10 + (text_[pos_++] - '0');
      if (pos_ == start) throw LayoutError(line_, "character code # has no digits");
      appendUtf8(token.text, code, line_);
      continue;
    }
    ++pos_;  // opening quote
    for (;;) {
      if (pos_ >= text_.size() || peek() == '\n') {
        throw LayoutError(token.line, "string is not closed on its line");
      }
      // Must be tested before the single quote. Otherwise 'It''s' would lose its apostrophe: the
      // first quote of the pair would close one part and the second would open the next.
      if (peek() == '\'' && peek(1) == '\'') {
        token.text += '\'';
        pos_ += 2;
      } else if (peek() == '\'') {
        ++pos_;
        break;
      } else {
        token.text += text_[pos_++];
      }
    }
  }
  return token;
}

Token Lexer::binary() {
  Token token{Token::Kind::Binary, line_, {}, 0, {}};
  ++pos_;  // the brace
  // Holds the first digit of a pair until the second arrives; -1 means that none is waiting. White
  // space is skipped even inside a pair, so {4 1} gives the single byte 0x41.
  int high = -1;
  for (;;) {
    if (pos_ >= text_.size()) throw LayoutError(token.line, "binary data is not closed with }");
    const char c = text_[pos_++];
    if (c == '}') break;
    // skipSpace never sees the inside of the braces, so line breaks are counted here as well.
    // token.line stays at the opening brace.
    if (c == '\n') ++line_;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    const int value = hexValue(c);
    if (value < 0) {
      throw LayoutError(line_, "bad hexadecimal digit '" + std::string(1, c) + "' in binary data");
    }
    if (high < 0) {
      high = value;
    } else {
      token.bytes.push_back(static_cast<std::uint8_t>(high << 4 | value));
      high = -1;
    }
  }
  if (high >= 0) throw LayoutError(line_, "binary data has an odd number of hexadecimal digits");
  return token;
}

}  // namespace vcl::layout
