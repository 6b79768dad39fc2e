// The sample picture: one line of black capitals on white, smoothed with coloured fringes,
// rendered with FreeType so that it fills the stored layout's ink box.
#pragma once

#include <freetype/freetype.h>
#include <ft2build.h>

#include <string>

#include "gdi/dib.h"
#include "gdi/gdi.h"

namespace generate {

// Size in 26.6 pixels and horizontal scale in 16.16.
struct TextStyle {
  FT_F26Dot6 pixelSize;
  FT_Fixed xScale;
};

struct Picture {
  gdi::Dib dib;     // 24 bpp, bottom-up, the stored picture's size
  TextStyle style;  // what the line was rendered with
  TRect placed;     // where its ink went
};

// The picture with the text drawn in the font at `fontPath`: the largest size and widest scale
// whose ink fits the ink box, centred in it. Throws std::runtime_error naming the FreeType call
// that failed, or saying that no size fits.
Picture MakePicture(const std::string& fontPath);

}  // namespace generate
