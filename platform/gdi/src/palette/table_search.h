// The nearest entry of a colour table searched entry by entry: the rule every path follows
// (smallest squared RGB distance, ties to the lowest index), for the first colour of a copy and
// for the colours of a fill, where making a map would cost more than it saves.
#pragma once

#include <cstdint>
#include <span>

#include "gdi/gdi.h"

namespace gdi {

// The index for colour B | G << 8 | R << 16; 0 for an empty table.
std::uint32_t SearchTable(std::span<const RGBQUAD> palette, std::uint32_t colour) noexcept;

}  // namespace gdi
