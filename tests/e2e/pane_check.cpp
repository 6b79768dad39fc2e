// Checks a screenshot of the program's window (a binary PPM of the client area) against what
// the stored layout and the four copies must show. The expectation for each target pane is
// taken from the source pane in the same screenshot, so it holds whatever the picture is.
//
//   pane_check before SHOT.ppm [N]   the source pane shows its picture, the target panes are empty
//   pane_check after SHOT.ppm [N]    each target pane holds its copy of the source
//   pane_check loupe SHOT.ppm LOUPE.ppm X Y [N]
//                                    the loupe's client area (LOUPE.ppm), at its default 8x,
//                                    shows the 5 x 5 pixels of the window's client area around
//                                    (X, Y) as 8 x 8 cells, (X, Y) in the centre
//
// N: the layout read for N times its density (a screen of N x 96 dpi, or Wayland's scale N):
// every place and size N times the stored one, the picture and the copies still one pixel for
// one pixel.
//
// Exit status: 0 as expected, 1 not as expected, 2 the screenshot could not be read.
//
// It also tells the test script what the stored layout says, so that no fact is restated there:
//
//   pane_check title         the window's title
//   pane_check size [N]      the client area, as WxH
//   pane_check buttons [N]   each button's centre in client coordinates, "x y" a line, Button1
//   first
//   pane_check panes [N]     each pane's top-left corner in client coordinates, Image1 first
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "resources/stored_layout.h"

namespace {

using stored_layout::kPictureHeight;
using stored_layout::kPictureWidth;
constexpr std::uint32_t kWhite = 0xFFFFFF;

int scale = 1;  // N of the usage above
// Image1 to Image5 share their size; the copies fill the whole pane.
int paneWidth() {
  return stored_layout::ControlNamed("Image1").bounds.width * scale;
}
int paneHeight() {
  return stored_layout::ControlNamed("Image1").bounds.height * scale;
}

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  std::uint32_t at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
  }
};

// Reads one header number of a PPM, skipping white space and comments.
int readHeaderNumber(std::istream& in, const char* field) {
  in >> std::ws;
  while (in.peek() == '#') {
    std::string comment;
    std::getline(in, comment);
    in >> std::ws;
  }
  long value = -1;
  if (!(in >> value) || value < 1 || value > 65535) {
    throw std::runtime_error(std::string("PPM header: bad ") + field);
  }
  return static_cast<int>(value);
}

Image readPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::string magic;
  in >> magic;
  if (magic != "P6") throw std::runtime_error(path + ": not a binary PPM (magic " + magic + ")");
  Image image;
  image.width = readHeaderNumber(in, "width");
  image.height = readHeaderNumber(in, "height");
  const int maxValue = readHeaderNumber(in, "maximum value");
  if (maxValue != 255) {
    throw std::runtime_error(path + ": maximum value " + std::to_string(maxValue) +
                             ", expected 255 (8 bits a channel)");
  }
  in.get();  // the single white-space byte before the samples
  const std::size_t bytes = static_cast<std::size_t>(image.width) * image.height * 3;
  image.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (image.rgb.size() < bytes) {
    throw std::runtime_error(path + ": " + std::to_string(image.rgb.size()) +
                             " bytes of samples, expected " + std::to_string(bytes));
  }
  image.rgb.resize(bytes);
  return image;
}

// Pixel (x, y) of pane `pane` (1 to 5: Image1 to Image5, the first five controls).
std::uint32_t panePixel(const Image& shot, int pane, int x, int y) {
  const stored_layout::Bounds& bounds =
      stored_layout::kControls[static_cast<std::size_t>(pane - 1)].bounds;
  return shot.at(bounds.left * scale + x, bounds.top * scale + y);
}

// Compares pane `pane` with `expected(x, y)`; prints the first difference and the count.
template <class F>
bool paneMatches(const Image& shot, int pane, const char* what, F expected) {
  int wrong = 0;
  for (int y = 0; y < paneHeight(); ++y) {
    for (int x = 0; x < paneWidth(); ++x) {
      const std::uint32_t seen = panePixel(shot, pane, x, y);
      const std::uint32_t want = expected(x, y);
      if (seen == want) continue;
      if (wrong++ == 0) {
        std::fprintf(stderr, "Image%d (%s): pixel (%d, %d) is %06X, expected %06X\n", pane, what, x,
                     y, seen, want);
      }
    }
  }
  std::printf("Image%d %-14s %s (%d of %d pixels differ)\n", pane, what, wrong ? "WRONG" : "ok",
              wrong, paneWidth() * paneHeight());
  return wrong == 0;
}

bool checkBefore(const Image& shot) {
  // The form's face, read beside the panes, is what an empty pane shows.
  const std::uint32_t face = shot.at(5, 5);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) colours.insert(panePixel(shot, 1, x, y));
  }
  // The rest of the pane shows the face: a picture drawn larger than its pixels would not.
  int spilled = 0;
  for (int y = 0; y < paneHeight(); ++y) {
    for (int x = 0; x < paneWidth(); ++x) {
      const bool inside = x < kPictureWidth && y < kPictureHeight;
      spilled += !inside && panePixel(shot, 1, x, y) != face;
    }
  }
  const bool picture = colours.size() >= 2 && spilled == 0;
  std::printf("Image1 source         %s (%zu colours, %d pixels outside the picture)\n",
              picture ? "ok" : "WRONG", colours.size(), spilled);
  bool ok = picture;
  for (int pane = 2; pane <= 5; ++pane) {
    ok &= paneMatches(shot, pane, "empty", [face](int, int) { return face; });
  }
  return ok;
}

bool checkAfter(const Image& shot) {
  // Target (x, y) receives source (c, r) where the picture has a pixel there, else white.
  const auto source = [&shot](int c, int r) {
    return c < kPictureWidth && r < kPictureHeight ? panePixel(shot, 1, c, r) : kWhite;
  };
  bool ok = true;
  ok &= paneMatches(shot, 2, "straight", [&](int x, int y) { return source(x, y); });
  const int w = paneWidth();
  const int h = paneHeight();
  ok &= paneMatches(shot, 3, "top-bottom", [&](int x, int y) { return source(x, h - y); });
  ok &= paneMatches(shot, 4, "left-right", [&](int x, int y) { return source(w - x, y); });
  ok &= paneMatches(shot, 5, "both", [&](int x, int y) { return source(w - x, h - y); });
  return ok;
}

// The loupe's layout at 96 dpi (platform/vcl/src/loupe.cpp), N times larger at N x 96 dpi: the
// view's place and size in its client area. Its cells do not scale: 8 device pixels at 8x.
constexpr int kLoupeMargin = 8;
constexpr int kLoupeViewWidth = 320;
constexpr int kLoupeViewHeight = 240;
constexpr int kLoupeFactor = 8;

bool checkLoupe(const Image& shot, const Image& loupe, int x, int y) {
  // The centre cell starts where (view size - factor) / 2 puts it; each cell's left column and
  // top row are the grid, and the centre cell's frame lies just outside it: the middle pixel
  // of every cell is the magnified one.
  const int centreX = kLoupeMargin * scale + (kLoupeViewWidth * scale - kLoupeFactor) / 2;
  const int centreY = kLoupeMargin * scale + (kLoupeViewHeight * scale - kLoupeFactor) / 2;
  int wrong = 0;
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      const std::uint32_t want = shot.at(x + dx, y + dy);
      const std::uint32_t seen = loupe.at(centreX + dx * kLoupeFactor + kLoupeFactor / 2,
                                          centreY + dy * kLoupeFactor + kLoupeFactor / 2);
      if (seen == want) continue;
      if (wrong++ == 0) {
        std::fprintf(stderr, "loupe: the cell of (%d, %d) is %06X, the window's pixel %06X\n",
                     x + dx, y + dy, seen, want);
      }
    }
  }
  std::printf("loupe around (%d, %d) %s (%d of 25 cells differ)\n", x, y, wrong ? "WRONG" : "ok",
              wrong);
  return wrong == 0;
}

}  // namespace

// Prints what `mode` asks of the stored layout; false for a mode that is not a question.
bool PrintLayout(const std::string& mode) {
  if (mode == "title") {
    std::cout << stored_layout::kFormCaption << '\n';
  } else if (mode == "size") {
    std::cout << stored_layout::kClientWidth * scale << 'x' << stored_layout::kClientHeight * scale
              << '\n';
  } else if (mode == "buttons") {
    for (const stored_layout::Control& control : stored_layout::kControls) {
      const stored_layout::Bounds& b = control.bounds;
      if (control.className == "TButton") {
        std::cout << (b.left + b.width / 2) * scale << ' ' << (b.top + b.height / 2) * scale
                  << '\n';
      }
    }
  } else if (mode == "panes") {
    for (const stored_layout::Control& control : stored_layout::kControls) {
      if (control.className == "TImage") {
        std::cout << control.bounds.left * scale << ' ' << control.bounds.top * scale << '\n';
      }
    }
  } else {
    return false;
  }
  return true;
}

// The trailing N of the usage, if given: 1 to 8.
bool readScale(int argc, char** argv, int at) {
  if (argc <= at) return true;
  const std::string text = argv[at];
  if (argc > at + 1 || text.size() != 1 || text[0] < '1' || text[0] > '8') return false;
  scale = text[0] - '0';
  return true;
}

static int loupeMode(int argc, char** argv) {
  if (argc < 6 || !readScale(argc, argv, 6)) {
    std::cerr << "usage: pane_check loupe SHOT.ppm LOUPE.ppm X Y [N]\n";
    return 2;
  }
  try {
    const Image shot = readPpm(argv[2]);
    const Image loupe = readPpm(argv[3]);
    const int x = std::stoi(argv[4]);
    const int y = std::stoi(argv[5]);
    const int needWidth = (2 * kLoupeMargin + kLoupeViewWidth) * scale;
    if (x < 2 || y < 2 || x + 2 >= shot.width || y + 2 >= shot.height || loupe.width < needWidth ||
        loupe.height < (kLoupeMargin + kLoupeViewHeight) * scale) {
      std::cerr << "pane_check: the point is not inside the window, or the loupe is " << loupe.width
                << " x " << loupe.height << ", too small for its view\n";
      return 1;
    }
    return checkLoupe(shot, loupe, x, y) ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "pane_check: " << e.what() << '\n';
    return 2;
  }
}

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "loupe") return loupeMode(argc, argv);
  if (argc >= 2 && readScale(argc, argv, 2) && PrintLayout(argv[1])) return 0;
  const std::string mode = argc >= 3 ? argv[1] : "";
  if ((mode != "before" && mode != "after") || !readScale(argc, argv, 3)) {
    std::cerr << "usage: pane_check before|after SCREENSHOT.ppm [N]\n"
                 "       pane_check loupe SHOT.ppm LOUPE.ppm X Y [N]\n"
                 "       pane_check title|size|buttons|panes [N]\n";
    return 2;
  }
  try {
    const Image shot = readPpm(argv[2]);
    const int width = stored_layout::kClientWidth * scale;
    const int height = stored_layout::kClientHeight * scale;
    if (shot.width != width || shot.height != height) {
      std::cerr << "the screenshot is " << shot.width << " x " << shot.height << ", expected "
                << width << " x " << height << " (the client area at " << 96 * scale << " dpi)\n";
      return 1;
    }
    return (mode == "before" ? checkBefore(shot) : checkAfter(shot)) ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "pane_check: " << e.what() << '\n';
    return 2;
  }
}
