// A width and a height in pixels: a pane, a stretched target, a picture.
#pragma once

namespace check {

struct PaneSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PaneSize&, const PaneSize&) = default;
};

}  // namespace check
