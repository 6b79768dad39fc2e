/*
 * Turns colour values and names into RGB. System colours stay symbolic in a TColor and are looked
 * up at each conversion, so the button face follows whichever backend is current at that moment.
 */
#include "vcl/colors.h"

#include <array>
#include <utility>

#include "vcl/native.h"

namespace vcl {

namespace {

// The classic defaults, used when no backend supplies the platform's own.
COLORREF systemColor(int index) {
  switch (index) {
    case 5:  // window background
      return RGB(255, 255, 255);
    case 15:  // button face
      if (const native::Backend* backend = native::CurrentBackend()) {
        return backend->ButtonFaceColor();
      }
      return RGB(240, 240, 240);
    default:  // window and button text
      return RGB(0, 0, 0);
  }
}

constexpr std::array<std::pair<std::string_view, TColor>, 9> kNamedColors{{
    {"clBlack", clBlack},
    {"clWhite", clWhite},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clBlue", clBlue},
    {"clWindow", clWindow},
    {"clWindowText", clWindowText},
    {"clBtnFace", clBtnFace},
    {"clBtnText", clBtnText},
}};

}  // namespace

COLORREF ColorToRGB(TColor color) {
  // With the system flag set, the low byte is an index: 15 gives the button face. Otherwise the
  // low three bytes are the colour itself and the top byte is dropped.
  if ((color & clSystemColor) != 0) return systemColor(color & 0xFF);
  return static_cast<COLORREF>(color) & 0xFFFFFF;
}

std::optional<TColor> ColorFromIdent(std::string_view name) {
  for (const auto& [ident, color] : kNamedColors) {
    if (ident == name) return color;
  }
  return std::nullopt;
}

TColor ColorFromValue(const LayoutValue& value) {
  // A number is taken without a check; anything else must match one of the named colours exactly,
  // case included.
  if (value.kind == LayoutValue::Kind::Integer) return static_cast<TColor>(value.integer);
  if (auto color = ColorFromIdent(value.AsIdentifier())) return *color;
  throw LayoutError(value.line, "unknown colour " + value.text);
}

}  // namespace vcl
