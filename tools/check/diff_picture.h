// A picture of where a target pane differs from what was expected.
#pragma once

#include "pane_check.h"
#include "rgb_rows.h"

namespace check {

// The colour wrong pixels are painted in, and how far right pixels fade toward white (they
// keep a quarter of their difference from white), so that the wrong ones stand out.
inline constexpr std::uint8_t kWrongRgb[3] = {255, 0, 255};
constexpr std::uint8_t Faded(std::uint8_t channel) noexcept {
  return static_cast<std::uint8_t>(255 - (255 - channel) / 4);
}

// The expected picture, faded, with every pixel of `target` that differs from it in magenta.
// `target` is a pane's 24 or 32 bpp bitmap after `operation`'s copy of the source pane's
// rectangle `rect`; `source` and `target` must outlive the rows.
RgbRows DiffPicture(const gdi::Dib& source, const Operation& operation, const gdi::Dib& target,
                    const TRect& rect);

}  // namespace check
