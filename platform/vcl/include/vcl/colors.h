// Colours as the class library stores them: 0x00BBGGRR, or a system colour (high bit set, the
// low byte the system colour index) that resolves at drawing time.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "gdi/gdi.h"
#include "vcl/layout_value.h"

namespace vcl {

using TColor = std::int32_t;

inline constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clBlue = 0xFF0000;

// The RGB value of a colour, resolving system colours through the native backend (or the
// classic defaults when there is none).
COLORREF ColorToRGB(TColor color);

// The colour named by a layout identifier ("clBtnFace"), if it names one.
std::optional<TColor> ColorFromIdent(std::string_view name);
// A colour property's stored value: a number or a colour's name; LayoutError otherwise.
TColor ColorFromValue(const LayoutValue& value);

}  // namespace vcl
