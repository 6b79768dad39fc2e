#include "sample_picture.h"

#include <freetype/ftlcdfil.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "freetype_handles.h"
#include "resources/stored_layout.h"

namespace generate {

namespace {

constexpr std::string_view kSampleText = "LEFT-SAMPLE-RIGHT";

constexpr TRect kInkBox{stored_layout::kPictureInk.left, stored_layout::kPictureInk.top,
                        stored_layout::kPictureInk.right(), stored_layout::kPictureInk.bottom()};

// Ink coverage of the red, green and blue parts of each pixel, 0 (none) to 255 (full). The line
// is rasterised here first so that its exact ink extent is known before it is placed.
class Coverage {
 public:
  Coverage(int width, int height)
      : width_(width), height_(height), values_(static_cast<std::size_t>(width) * height * 3) {}

  // Adds a rendered glyph whose top-left pixel goes to (left, top); overlaps keep the stronger.
  void add(const FT_Bitmap& bitmap, int left, int top) {
    const bool lcd = bitmap.pixel_mode == FT_PIXEL_MODE_LCD;
    if (!lcd && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
      throw std::runtime_error("glyph bitmap has pixel mode " + std::to_string(bitmap.pixel_mode) +
                               "; expected LCD or grey");
    }
    if (bitmap.rows == 0 || bitmap.width == 0) return;
    if (bitmap.pitch <= 0) {
      throw std::runtime_error("glyph bitmap has pitch " + std::to_string(bitmap.pitch) +
                               "; expected a positive (top-down) pitch");
    }
    const int columns = static_cast<int>(lcd ? bitmap.width / 3 : bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    if (left < 0 || top < 0 || left + columns > width_ || top + rows > height_) {
      throw std::runtime_error("glyph of " + std::to_string(columns) + " x " +
                               std::to_string(rows) + " at (" + std::to_string(left) + ", " +
                               std::to_string(top) + ") falls outside the scratch canvas");
    }
    for (int y = 0; y < rows; ++y) {
      const std::uint8_t* source = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
      for (int x = 0; x < columns; ++x) {
        std::uint8_t* target = at(left + x, top + y);
        for (int c = 0; c < 3; ++c) {
          target[c] = std::max(target[c], lcd ? source[3 * x + c] : source[x]);
        }
      }
    }
  }

  // Red, green, blue coverage of pixel (x, y); both must lie inside the canvas.
  const std::uint8_t* at(int x, int y) const {
    return values_.data() + (static_cast<std::size_t>(y) * width_ + x) * 3;
  }

  // The smallest rectangle holding every pixel with any coverage; none for an empty canvas.
  std::optional<TRect> inkBox() const {
    std::optional<TRect> box;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const std::uint8_t* p = at(x, y);
        if ((p[0] | p[1] | p[2]) == 0) continue;
        if (!box) box = TRect{x, y, x + 1, y + 1};
        box->left = std::min<LONG>(box->left, x);
        box->right = std::max<LONG>(box->right, x + 1);
        box->top = std::min<LONG>(box->top, y);
        box->bottom = std::max<LONG>(box->bottom, y + 1);
      }
    }
    return box;
  }

 private:
  std::uint8_t* at(int x, int y) {
    return values_.data() + (static_cast<std::size_t>(y) * width_ + x) * 3;
  }

  int width_;
  int height_;
  std::vector<std::uint8_t> values_;
};

constexpr FT_Fixed kUnitScale = 0x10000;
constexpr int kScratchWidth = 1024;
constexpr int kScratchHeight = 128;
constexpr int kScratchBaseline = 96;
constexpr int kScratchPenStart = 32;

// Lays the line out with unhinted advances and renders each glyph at its fractional pen
// position, so the spacing stays even whatever scale is chosen.
Coverage renderLine(FT_Face face, TextStyle style) {
  CheckFt(FT_Set_Char_Size(face, 0, style.pixelSize, 72, 72), "FT_Set_Char_Size");
  FT_Matrix matrix{style.xScale, 0, 0, kUnitScale};
  Coverage canvas(kScratchWidth, kScratchHeight);
  std::int64_t pen = std::int64_t{kScratchPenStart} * 64;  // 26.6
  for (const char ch : kSampleText) {
    FT_Vector delta{static_cast<FT_Pos>(pen & 63), 0};
    FT_Set_Transform(face, &matrix, &delta);
    CheckFt(FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_TARGET_LCD),
            std::string("loading glyph '") + ch + "'");
    FT_GlyphSlot slot = face->glyph;
    CheckFt(FT_Render_Glyph(slot, FT_RENDER_MODE_LCD), std::string("rendering glyph '") + ch + "'");
    canvas.add(slot->bitmap, static_cast<int>(pen >> 6) + slot->bitmap_left,
               kScratchBaseline - slot->bitmap_top);
    // 16.16 advance times 16.16 scale is 32.32; 26.6 keeps the top 6 fraction bits.
    const std::int64_t scaled = std::int64_t{slot->linearHoriAdvance} * style.xScale;
    pen += (scaled + (std::int64_t{1} << 25)) >> 26;
  }
  FT_Set_Transform(face, nullptr, nullptr);
  return canvas;
}

TRect inkOf(const Coverage& line) {
  const std::optional<TRect> box = line.inkBox();
  if (!box)
    throw std::runtime_error("the font drew no ink for \"" + std::string(kSampleText) + '"');
  return *box;
}

// The largest size whose ink is no taller than the box, then the widest scale whose ink is no
// wider: the capitals fill the box in both directions.
TextStyle fitStyle(FT_Face face) {
  TextStyle style{0, kUnitScale};
  for (FT_F26Dot6 size = 48 * 64; size >= 8 * 64 && style.pixelSize == 0; size -= 16) {
    if (inkOf(renderLine(face, {size, kUnitScale})).Height() <= kInkBox.Height()) {
      style.pixelSize = size;
    }
  }
  if (style.pixelSize == 0) throw std::runtime_error("no font size fits the picture's text box");
  for (FT_Fixed scale = 3 * kUnitScale / 2; scale >= kUnitScale / 4; scale -= 64) {
    if (inkOf(renderLine(face, {style.pixelSize, scale})).Width() <= kInkBox.Width()) {
      style.xScale = scale;
      return style;
    }
  }
  throw std::runtime_error("no horizontal scale fits the picture's text box");
}

// Where ink of this size goes: centred in the ink box.
TRect centred(const TRect& ink) {
  const LONG left = kInkBox.left + (kInkBox.Width() - ink.Width()) / 2;
  const LONG top = kInkBox.top + (kInkBox.Height() - ink.Height()) / 2;
  return {left, top, left + ink.Width(), top + ink.Height()};
}

// Copies the line's ink to `placed` on white; black ink leaves each colour channel at 255 less
// its coverage.
gdi::Dib placeLine(const Coverage& line, const TRect& ink, const TRect& placed) {
  gdi::Dib dib(stored_layout::kPictureWidth, stored_layout::kPictureHeight, 24, false);
  std::ranges::fill(dib.bits(), std::uint8_t{255});
  for (LONG y = ink.top; y < ink.bottom; ++y) {
    std::uint8_t* row = dib.row(placed.top + y - ink.top);
    for (LONG x = ink.left; x < ink.right; ++x) {
      const std::uint8_t* rgb = line.at(x, y);
      std::uint8_t* bgr = row + 3 * (placed.left + x - ink.left);
      bgr[0] = static_cast<std::uint8_t>(255 - rgb[2]);
      bgr[1] = static_cast<std::uint8_t>(255 - rgb[1]);
      bgr[2] = static_cast<std::uint8_t>(255 - rgb[0]);
    }
  }
  return dib;
}

}  // namespace

Picture MakePicture(const std::string& fontPath) {
  const Library library = OpenLibrary();
  // Builds without ClearType-style filtering fall back to FreeType's own LCD method,
  // which also gives coloured fringes.
  const FT_Error filter = FT_Library_SetLcdFilter(library.get(), FT_LCD_FILTER_DEFAULT);
  if (filter != FT_Err_Unimplemented_Feature) CheckFt(filter, "FT_Library_SetLcdFilter");
  const Face face = OpenFace(library.get(), fontPath);
  const TextStyle style = fitStyle(face.get());
  const Coverage line = renderLine(face.get(), style);
  const TRect ink = inkOf(line);
  const TRect placed = centred(ink);
  return {placeLine(line, ink, placed), style, placed};
}

}  // namespace generate
