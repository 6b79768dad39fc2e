// The expected result of a stretched copy, pixel by pixel, written from the stretch modes'
// definitions (gdi.h) as plainly as possible and apart from the copy routine: which source
// pixels fall on each target pixel, found by mapping every source pixel's centre forwards, and
// what the mode makes of them.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "check/base/mirror.h"
#include "check/base/stretch_modes.h"
#include "check/picture/source_colour.h"
#include "check/reference/mirror_reference.h"
#include "gdi/dib.h"

namespace check {

// A copy of the source rectangle w x h at (0, 0), mirrored as `mirror` says the way the buttons
// mirror it, stretched onto the whole of a targetWidth x targetHeight target in `mode`.
class StretchReference {
 public:
  StretchReference(const gdi::Dib& source, Mirror mirror, int w, int h, int targetWidth,
                   int targetHeight, int mode);

  // The bytes target pixel (x, y) of a 32 bpp target must hold; white where nothing is copied.
  Bgrx Expected(int x, int y) const;

 private:
  const gdi::Dib& source_;
  int mode_;
  std::vector<std::vector<int>> columns_;  // per target column, the source columns; none: white
  std::vector<std::vector<int>> rows_;
  // The raw value a combining mode makes, decoded through a bitmap of the source's format; one
  // for the whole reference (its pixel is rewritten for every value), not one per value.
  Bgrx colourOfRaw(std::uint32_t raw) const;
  mutable gdi::Dib onePixel_;
};

}  // namespace check
