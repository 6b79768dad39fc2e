// The program's icon: an "L" and its mirror image either side of a dashed mirror line, in the
// 16 VGA colours, drawn at any size from one design, and the icon file that holds it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gdi/dib.h"

namespace generate {

// The sizes of the icon theme's pictures, in pixels a side.
inline constexpr std::array<int, 7> kThemeIconSizes{16, 24, 32, 48, 64, 128, 256};

// The side of the stored icon; its design is laid out on this grid.
inline constexpr int kIconFileSize = 32;

// The icon at `size` x `size` (16 to 256) as a 4 bpp bitmap with the VGA colour table. Every
// edge falls on a whole pixel, so the picture stays sharp at every size; at 32 it is the design
// pixel for pixel. Throws std::invalid_argument for a size outside that range.
gdi::Dib DrawIcon(int size);

// An icon file holding `image` as its one picture, every pixel opaque. `image` must be a 4 bpp
// bottom-up bitmap of at most 255 x 255 (the directory's size fields are one byte).
std::vector<std::uint8_t> IconFile(const gdi::Dib& image);

}  // namespace generate
