#include "vcl/font.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace vcl {

namespace {

constexpr std::array<std::pair<std::string_view, int>, 4> kCharsets{{
    {"ANSI_CHARSET", 0},
    {"DEFAULT_CHARSET", 1},
    {"SYMBOL_CHARSET", 2},
    {"OEM_CHARSET", 255},
}};

int charsetFromValue(const LayoutValue& value) {
  if (value.kind == LayoutValue::Kind::Integer) return value.AsInt();
  for (const auto& [name, charset] : kCharsets) {
    if (name == value.AsIdentifier()) return charset;
  }
  throw LayoutError(value.line, "unknown charset " + value.text);
}

}  // namespace

void TFont::SetName(std::string name) {
  if (name == name_) return;
  name_ = std::move(name);
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::Changed() {
  if (OnChange) OnChange();
}

bool TFont::ReadProperty(std::string_view name, const LayoutValue& value) {
  if (name == "Name") {
    SetName(value.AsString());
  } else if (name == "Height") {
    SetHeight(value.AsInt());
  } else if (name == "Color") {
    SetColor(ColorFromValue(value));
  } else if (name == "Charset") {
    charset_ = charsetFromValue(value);
  } else if (name == "Style") {
    bool bold = false, italic = false, underline = false, strikeOut = false;
    for (const std::string& style : value.AsSet()) {
      if (style == "fsBold")
        bold = true;
      else if (style == "fsItalic")
        italic = true;
      else if (style == "fsUnderline")
        underline = true;
      else if (style == "fsStrikeOut")
        strikeOut = true;
      else
        throw LayoutError(value.line, "unknown font style " + style);
    }
    bold_ = bold, italic_ = italic, underline_ = underline, strikeOut_ = strikeOut;
    Changed();
  } else {
    return false;
  }
  return true;
}

native::FontSpec TFont::Spec() const {
  native::FontSpec spec;
  spec.name = name_;
  // A positive height counts the internal leading too; about a fifth of it for these faces.
  spec.pixelHeight = height_ < 0 ? -height_ : height_ * 4 / 5;
  spec.color = ColorToRGB(color_);
  spec.bold = bold_;
  spec.italic = italic_;
  spec.underline = underline_;
  spec.strikeOut = strikeOut_;
  return spec;
}

}  // namespace vcl
