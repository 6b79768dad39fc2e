/*
 * Stores a font's properties as a layout gives them and turns them into the specification the
 * native side uses. Changes are announced through OnChange, by which the owning control learns of
 * them.
 */
#include "vcl/font.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace vcl {

namespace {

constexpr std::array<std::string_view, 4> kCharsets{
    "ANSI_CHARSET",
    "DEFAULT_CHARSET",
    "SYMBOL_CHARSET",
    "OEM_CHARSET",
};

// A charset by number or by name.
void checkCharset(const LayoutValue& value) {
  // The charset is only checked, not kept: an integer goes to the integer check, and an identifier
  // must be one of the four names.
  if (value.kind == LayoutValue::Kind::Integer) return CheckInt(value);
  for (std::string_view name : kCharsets) {
    if (name == value.AsIdentifier()) return;
  }
  throw LayoutError(value.line, "unknown charset " + value.text);
}

}  // namespace

void TFont::SetName(std::string name) {
  // Without this test, setting the same name again would still fire OnChange and cost the owning
  // control its ParentFont.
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

void TFont::ReadStyle(const LayoutValue& value) {
  // The flags are collected first, so an unknown style throws with the font unchanged. The set
  // replaces the old styles: one that is not listed is switched off.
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
}

const PropertyTable& TFont::ClassProperties() {
  static const PropertyTable table(
      nullptr,
      {
          StringProperty("Name", &TFont::SetName),
          IntProperty("Height", &TFont::SetHeight),
          ColorProperty("Color", &TFont::SetColor),
          Property<TFont>("Style",
                          [](TFont& font, const LayoutValue& value) { font.ReadStyle(value); }),
          // Which glyphs a classic font offers; the faces the platform substitutes
          // hold every character a layout can name.
          StoredOnly("Charset", &checkCharset),
      });
  return table;
}

native::FontSpec TFont::Spec() const {
  native::FontSpec spec;
  // A negative height is used by its size, so -11 gives 11 pixels; 20 gives 20 * 4 / 5 = 16.
  spec.name = name_;
  // A positive height counts the internal leading too; about a fifth of it for these faces.
  spec.pixelHeight = height_ < 0 ? -height_ : height_ * 4 / 5;
  // System colours are resolved at this point, so a specification made earlier keeps the RGB value
  // it was given.
  spec.color = ColorToRGB(color_);
  spec.bold = bold_;
  spec.italic = italic_;
  spec.underline = underline_;
  spec.strikeOut = strikeOut_;
  return spec;
}

}  // namespace vcl
