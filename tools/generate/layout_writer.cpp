#include "layout_writer.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string_view>

#include "gdi/bmp.h"
#include "little_endian.h"

namespace generate {

namespace {

void indent(std::string& out, int depth) {
  out.append(static_cast<std::size_t>(2 * depth), ' ');
}

std::string quoted(std::string_view text) {
  std::string out = "'";
  for (const char ch : text) {
    if (ch < ' ' || ch > '~') {
      throw std::invalid_argument("string '" + std::string(text) +
                                  "' holds a character outside printable ASCII");
    }
    out += ch;
    if (ch == '\'') out += ch;
  }
  return out + "'";
}

// Binary data: upper-case hex, 32 bytes a line, one level deeper than its property, the closing
// brace right after the last digit.
void writeBinary(std::string& out, std::span<const std::uint8_t> bytes, int depth) {
  constexpr std::size_t kBytesPerLine = 32;
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  out += '{';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % kBytesPerLine == 0) {
      out += '\n';
      indent(out, depth + 1);
    }
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xF];
  }
  out += '}';
}

void writeProperty(std::string& out, const Property& property, int depth) {
  indent(out, depth);
  out += property.name + " = ";
  if (const auto* number = std::get_if<int>(&property.value)) out += std::to_string(*number);
  if (const auto* symbol = std::get_if<Symbol>(&property.value)) out += symbol->text;
  if (const auto* text = std::get_if<std::string>(&property.value)) out += quoted(*text);
  if (const auto* bytes = std::get_if<Bytes>(&property.value)) writeBinary(out, *bytes, depth);
  out += '\n';
}

void writeObject(std::string& out, const Object& object, int depth) {
  indent(out, depth);
  out += "object " + object.name + ": " + object.className + '\n';
  for (const Property& property : object.properties) writeProperty(out, property, depth + 1);
  for (const Object& child : object.children) writeObject(out, child, depth + 1);
  indent(out, depth);
  out += "end\n";
}

}  // namespace

std::string LayoutText(const Object& root) {
  std::string out;
  writeObject(out, root, 0);
  return out;
}

Bytes PictureData(const gdi::Dib& dib) {
  constexpr std::string_view kClassName = "TBitmap";
  const Bytes bmp = gdi::WriteBmp(dib);
  // Sized for the name up front: g++ 12 at -O3 takes a push_back followed by an insert for a
  // write out of bounds (-Warray-bounds), which would stop a build with -Werror.
  Bytes out(1 + kClassName.size());
  out[0] = static_cast<std::uint8_t>(kClassName.size());
  std::ranges::copy(kClassName, out.begin() + 1);
  AppendLe(out, static_cast<std::uint32_t>(bmp.size()), 4);
  out.insert(out.end(), bmp.begin(), bmp.end());
  return out;
}

}  // namespace generate
