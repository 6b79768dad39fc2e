// Which axes a copy mirrors, and the source rectangle the window's buttons hand StretchBlt for
// it: a mirrored axis starts at the rectangle's far edge with a negative extent.
#pragma once

namespace check {

enum class Mirror { None, Vertical, Horizontal, Both };

constexpr bool FlipsX(Mirror mirror) noexcept {
  return mirror == Mirror::Horizontal || mirror == Mirror::Both;
}

constexpr bool FlipsY(Mirror mirror) noexcept {
  return mirror == Mirror::Vertical || mirror == Mirror::Both;
}

// StretchBlt's source origin and signed extents.
struct SourceRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The w x h rectangle at (0, 0) as the buttons give it for `mirror`.
constexpr SourceRect MirroredSource(Mirror mirror, int w, int h) noexcept {
  return {.x = FlipsX(mirror) ? w : 0,
          .y = FlipsY(mirror) ? h : 0,
          .width = FlipsX(mirror) ? -w : w,
          .height = FlipsY(mirror) ? -h : h};
}

}  // namespace check
