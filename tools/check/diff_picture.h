// A picture of where a target differs from what was expected: the one renderer of every
// difference picture the checker saves, for the panes and the stretched targets alike.
#pragma once

#include <functional>

#include "pane_check.h"
#include "rgb_rows.h"

namespace check {

// The colour wrong pixels are painted in, and how far right pixels fade toward white (they
// keep a quarter of their difference from white), so that the wrong ones stand out.
inline constexpr std::uint8_t kWrongRgb[3] = {255, 0, 255};
constexpr std::uint8_t Faded(std::uint8_t channel) noexcept {
  return static_cast<std::uint8_t>(255 - (255 - channel) / 4);
}

// What target pixel (x, y) must hold.
using Expectation = std::function<Bgrx(int x, int y)>;

// The expected picture itself, width x height, a row at a time as the rows are asked for.
RgbRows ExpectedPicture(int width, int height, Expectation expected);

// The expected picture, faded, with every pixel of `target` (24 or 32 bpp) that differs from it
// in magenta, a row at a time as the rows are asked for. `target` and whatever `expected`
// reads must outlive the rows.
RgbRows DiffPicture(const gdi::Dib& target, Expectation expected);

// The same for a pane after `operation`'s copy of the source pane's rectangle `rect` from
// `source`.
RgbRows DiffPicture(const gdi::Dib& source, const Operation& operation, const gdi::Dib& target,
                    const TRect& rect);

}  // namespace check
