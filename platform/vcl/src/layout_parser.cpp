// The grammar, as far as stored layouts here use it:
//   object   = ("object" | "inherited") Name ":" Class { property } { object } "end"
//   property = Name { "." Name } "=" value
//   value    = integer | string { "+" string } | identifier | "[" [ident { "," ident }] "]"
//            | binary
#include <algorithm>
#include <cctype>
#include <string>

#include "layout_lexer.h"
#include "vcl/layout.h"

namespace vcl {

namespace {

using layout::Lexer;
using layout::Token;

// Deeper nesting than any real form; the limit keeps hostile input from exhausting the stack.
constexpr int kMaxDepth = 64;

// Matches in any letter case, but only identifiers, so the quoted string 'end' is no keyword. The
// sizes are compared first because std::equal reads as many characters of the token as the keyword
// has.
bool isKeyword(const Token& token, std::string_view keyword) {
  if (token.kind != Token::Kind::Identifier || token.text.size() != keyword.size()) return false;
  return std::equal(keyword.begin(), keyword.end(), token.text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

bool isSymbol(const Token& token, char symbol) {
  return token.kind == Token::Kind::Symbol && token.text.size() == 1 && token.text[0] == symbol;
}

// Names a token for error messages; identifiers and symbols appear as their own text, while
// strings and binary data are only named by kind.
std::string describe(const Token& token) {
  switch (token.kind) {
    case Token::Kind::End:
      return "the end of the layout";
    case Token::Kind::Integer:
      return "the number " + std::to_string(token.integer);
    case Token::Kind::String:
      return "a string";
    case Token::Kind::Binary:
      return "binary data";
    default:
      return "'" + token.text + "'";
  }
}

// Recursive descent with one token of lookahead. current_ is the next token not yet consumed; each
// grammar method starts with it on the first token of its rule and leaves it just past the last. A
// token that does not fit ends the parse through fail, which throws.
class Parser {
 public:
  // Fetches the first token at once, so construction can already throw a LayoutError.
  explicit Parser(std::string_view text) : lexer_(text) { advance(); }

  LayoutObject document() {
    LayoutObject root = object(0);
    if (current_.kind != Token::Kind::End) fail("nothing after the last end");
    return root;
  }

 private:
  [[noreturn]] void fail(const std::string& expected) const {
    throw LayoutError(current_.line, "expected " + expected + ", found " + describe(current_));
  }

  void advance() { current_ = lexer_.Next(); }

  std::string identifier(const char* what) {
    if (current_.kind != Token::Kind::Identifier) fail(what);
    // The text must be taken before advance overwrites current_.
    std::string text = std::move(current_.text);
    advance();
    return text;
  }

  void expect(char symbol) {
    if (!isSymbol(current_, symbol)) fail(std::string("'") + symbol + "'");
    advance();
  }

  LayoutObject object(int depth) {
    // The root has depth 0, so 64 levels are accepted and the 65th is refused before it recurses
    // further.
    if (depth >= kMaxDepth) throw LayoutError(current_.line, "objects nested too deeply");
    if (!isKeyword(current_, "object") && !isKeyword(current_, "inherited")) fail("object");
    LayoutObject result;
    result.line = current_.line;
    advance();
    result.name = identifier("a component name");
    expect(':');
    result.className = identifier("a class name");
    // The end of the text cannot keep this loop going: it is no keyword, so it fails either in
    // property or, once there are children, in the branch that refuses late properties.
    while (!isKeyword(current_, "end")) {
      if (isKeyword(current_, "object") || isKeyword(current_, "inherited")) {
        result.children.push_back(object(depth + 1));
      } else if (!result.children.empty()) {
        fail("object or end");  // properties come before the children
      } else {
        result.properties.push_back(property());
      }
    }
    advance();
    return result;
  }

  LayoutProperty property() {
    LayoutProperty result;
    result.name = identifier("a property name or end");
    // The parts are joined again with dots into one name, so Font . Name and Font.Name give the
    // same result.
    while (isSymbol(current_, '.')) {
      advance();
      result.name += '.' + identifier("a property name after '.'");
    }
    expect('=');
    result.value = value();
    return result;
  }

  LayoutValue value() {
    LayoutValue result;
    // The line of the first token, even if a joined string goes on over later lines.
    result.line = current_.line;
    switch (current_.kind) {
      case Token::Kind::Integer:
        result.kind = LayoutValue::Kind::Integer;
        result.integer = current_.integer;
        advance();
        return result;
      case Token::Kind::String:
        result.kind = LayoutValue::Kind::String;
        result.text = strings();
        return result;
      case Token::Kind::Identifier:
        // When the value is missing, the next keyword must not be taken for it: in "Caption = end"
        // the error is reported here rather than at some later token.
        if (isKeyword(current_, "end") || isKeyword(current_, "object")) break;
        result.kind = LayoutValue::Kind::Identifier;
        result.text = identifier("a value");
        return result;
      case Token::Kind::Binary:
        result.kind = LayoutValue::Kind::Binary;
        result.bytes = std::move(current_.bytes);
        advance();
        return result;
      // Symbols and the end of the text come here; of these only an opening bracket, tested below,
      // starts a value.
      default:
        break;
    }
    if (isSymbol(current_, '[')) {
      result.kind = LayoutValue::Kind::Set;
      result.items = set();
      return result;
    }
    // fail does not return, so no path leaves this method without a value.
    fail("a value (number, string, identifier, set or binary data)");
  }

  // 'one' + 'two': long strings are split over lines.
  std::string strings() {
    std::string text = std::move(current_.text);
    advance();
    // Each + must be followed by a string token, so 'one' + 'two' gives onetwo, and a + at the end
    // is an error.
    while (isSymbol(current_, '+')) {
      advance();
      if (current_.kind != Token::Kind::String) fail("a string after '+'");
      text += current_.text;
      advance();
    }
    return text;
  }

  // Starts on the opening bracket. [] gives an empty list; otherwise an element must follow each
  // comma, so [a,] is refused. Order and duplicates are kept as written.
  std::vector<std::string> set() {
    std::vector<std::string> items;
    advance();  // [
    if (isSymbol(current_, ']')) {
      advance();
      return items;
    }
    for (;;) {
      items.push_back(identifier("a set element"));
      if (isSymbol(current_, ']')) break;
      expect(',');
    }
    advance();
    return items;
  }

  Lexer lexer_;
  Token current_;
};

}  // namespace

// The text must hold exactly one root object, with nothing but white space around it; empty text
// is an error.
LayoutObject ParseLayout(std::string_view text) {
  return Parser(text).document();
}

}  // namespace vcl
