#include "icon.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "gdi/bmp.h"
#include "gdi/gdi.h"
#include "little_endian.h"

namespace generate {

namespace {

enum Vga : std::uint8_t { kBlack, kGrey = 8, kRed = 9, kBlue = 12, kWhite = 15 };

// The 16 VGA colours in palette order, as red, green, blue.
constexpr std::array<std::array<std::uint8_t, 3>, 16> kVgaColours{{
    {0, 0, 0},
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {192, 192, 192},
    {128, 128, 128},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

std::vector<RGBQUAD> VgaPalette() {
  std::vector<RGBQUAD> palette;
  for (const auto& rgb : kVgaColours) palette.push_back({rgb[2], rgb[1], rgb[0], 0});
  return palette;
}

// The left half's "L" on the 32-unit design grid; the right half shows its mirror image.
constexpr TRect kStem{4, 5, 8, 27};
constexpr TRect kFoot{4, 23, 13, 27};

// A design coordinate in pixels at `size`: the nearest pixel edge, ties toward the middle, so
// that margins equal in the design stay equal.
LONG Snap(LONG units, int size) {
  const LONG scaled = units * size;
  const LONG whole = scaled / kIconFileSize;
  const LONG twiceRest = 2 * (scaled % kIconFileSize);
  if (twiceRest != kIconFileSize) return twiceRest > kIconFileSize ? whole + 1 : whole;
  return 2 * whole + 1 < size ? whole + 1 : whole;
}

class IconCanvas {
 public:
  explicit IconCanvas(int size)
      : dib_(size, size, gdi::DibFormat::Indexed(4, VgaPalette()), false) {}

  int size() const { return dib_.width(); }

  std::uint8_t At(int x, int y) const {
    const std::uint8_t pair = dib_.row(y)[x / 2];
    return x % 2 == 0 ? pair >> 4 : pair & 0xF;
  }

  void Fill(const TRect& box, Vga colour) {
    for (LONG y = box.top; y < box.bottom; ++y) {
      for (LONG x = box.left; x < box.right; ++x) Set(x, y, colour);
    }
  }

  // Every pixel of `from` in the left half repeated, in `to`, at its mirror position.
  void MirrorLeftHalf(Vga from, Vga to) {
    for (int y = 0; y < size(); ++y) {
      for (int x = 0; x < size() / 2; ++x) {
        if (At(x, y) == from) Set(size() - 1 - x, y, to);
      }
    }
  }

  gdi::Dib Take() && { return std::move(dib_); }

 private:
  void Set(int x, int y, std::uint8_t index) {
    std::uint8_t& pair = dib_.row(y)[x / 2];
    pair = x % 2 == 0 ? static_cast<std::uint8_t>((pair & 0x0F) | index << 4)
                      : static_cast<std::uint8_t>((pair & 0xF0) | index);
  }

  gdi::Dib dib_;
};

// The frame and the dashed mirror line, in strokes one design unit wide (at least a pixel,
// whole pixels, so that the line stays centred). The dashes are centred on the middle row and
// keep two strokes clear of the frame.
void DrawFrameAndMirrorLine(IconCanvas& canvas, LONG stroke) {
  const LONG size = canvas.size();
  const LONG middle = size / 2;
  canvas.Fill({0, 0, size, size}, kGrey);
  canvas.Fill({stroke, stroke, size - stroke, size - stroke}, kWhite);
  const LONG period = 4 * stroke;
  LONG top = middle - stroke;
  while (top - period >= 3 * stroke) top -= period;
  for (; top + 2 * stroke <= size - 3 * stroke; top += period) {
    canvas.Fill({middle - stroke, top, middle + stroke, top + 2 * stroke}, kGrey);
  }
}

// A design rectangle of the left half in pixels, kept a stroke clear of the mirror line.
TRect SnapLeft(const TRect& units, int size, LONG stroke) {
  const LONG right = std::min(Snap(units.right, size), size / 2 - 2 * stroke);
  return {Snap(units.left, size), Snap(units.top, size), right, Snap(units.bottom, size)};
}

}  // namespace

gdi::Dib DrawIcon(int size) {
  if (size < 16 || size > 256) {
    throw std::invalid_argument("icon size " + std::to_string(size) +
                                " is outside the drawable 16 to 256");
  }
  const LONG stroke = std::max(1, (size + kIconFileSize / 2) / kIconFileSize);
  IconCanvas canvas(size);
  DrawFrameAndMirrorLine(canvas, stroke);
  canvas.Fill(SnapLeft(kStem, size, stroke), kBlue);
  canvas.Fill(SnapLeft(kFoot, size, stroke), kBlue);
  canvas.MirrorLeftHalf(kBlue, kRed);
  return std::move(canvas).Take();
}

// The picture is its BMP file without the file header, the height doubled to cover the AND mask
// that follows the colour rows (one bit a pixel, rows padded to 4 bytes, all zero: opaque).
// biSizeImage covers both; biClrUsed 0 says "all 16", as icon readers expect.
std::vector<std::uint8_t> IconFile(const gdi::Dib& image) {
  constexpr std::size_t kFileHeaderBytes = 14;
  constexpr std::size_t kDirectoryBytes = 6 + 16;
  if (image.bitCount() != 4 || image.topDown() || image.width() > 255 || image.height() > 255) {
    throw std::invalid_argument("an icon picture must be 4 bpp, bottom-up, at most 255 x 255");
  }
  const std::vector<std::uint8_t> bmp = gdi::WriteBmp(image);
  const std::size_t maskBytes = static_cast<std::size_t>((image.width() + 31) / 32 * 4) *
                                static_cast<std::size_t>(image.height());
  const auto colourBytes = static_cast<std::uint32_t>(image.header().biSizeImage);
  const auto pictureBytes = static_cast<std::uint32_t>(bmp.size() - kFileHeaderBytes + maskBytes);
  std::vector<std::uint8_t> out;
  AppendLe(out, 0, 2);  // ICONDIR: reserved, type 1 (icon), one picture
  AppendLe(out, 1, 2);
  AppendLe(out, 1, 2);
  out.insert(out.end(), {static_cast<std::uint8_t>(image.width()),
                         static_cast<std::uint8_t>(image.height()), 16, 0});  // ICONDIRENTRY
  AppendLe(out, 1, 2);                                                        // planes
  AppendLe(out, 4, 2);                                                        // bits per pixel
  AppendLe(out, pictureBytes, 4);
  AppendLe(out, kDirectoryBytes, 4);
  out.insert(out.end(), bmp.begin() + kFileHeaderBytes, bmp.end());
  const std::span header = std::span(out).subspan(kDirectoryBytes);
  SetLe32(header, 8, static_cast<std::uint32_t>(2 * image.height()));        // biHeight
  SetLe32(header, 20, colourBytes + static_cast<std::uint32_t>(maskBytes));  // biSizeImage
  SetLe32(header, 32, 0);                                                    // biClrUsed
  out.insert(out.end(), maskBytes, 0);
  return out;
}

}  // namespace generate
