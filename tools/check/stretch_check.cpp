/*
 * Stretches the source rectangle onto a new white target once for each mirroring and counts the
 * pixels that differ from a StretchReference. RunStretchChecks goes through kCases in order;
 * stretchedTarget makes the copy with GDI calls and returns its pixels, and compare turns them
 * into counts and a difference picture.
 */
#include "stretch_check.h"

#include <array>
#include <string>

#include "diff_picture.h"
#include "gdi/bitmap_access.h"
#include "stretch_reference.h"

namespace check {

namespace {

struct SignCase {
  const char* handler;
  const char* target;
  Mirror mirror;
};

constexpr std::array kCases{
    SignCase{"stretched", "Stretch1", Mirror::None},
    SignCase{"stretched-y", "Stretch2", Mirror::Vertical},
    SignCase{"stretched-x", "Stretch3", Mirror::Horizontal},
    SignCase{"stretched-xy", "Stretch4", Mirror::Both},
};

// A white target in the display's format, as a pane makes its bitmap, copied onto in `mode`.
gdi::Dib stretchedTarget(HDC sourceDc, const SignCase& c, int w, int h, PaneSize size, int mode) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = CreateCompatibleBitmap(nullptr, size.width, size.height);
  const HGDIOBJ previous = SelectObject(dc, bitmap);
  const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  const RECT whole{0, 0, size.width, size.height};
  FillRect(dc, &whole, white);
  DeleteObject(white);
  SetStretchBltMode(dc, mode);
  const bool flipX = c.mirror == Mirror::Horizontal || c.mirror == Mirror::Both;
  const bool flipY = c.mirror == Mirror::Vertical || c.mirror == Mirror::Both;
  // A mirrored axis starts at the source's far edge and runs back: w = 100 gives a start of 100
  // and a width of -100.
  StretchBlt(dc, 0, 0, size.width, size.height, sourceDc, flipX ? w : 0, flipY ? h : 0,
             flipX ? -w : w, flipY ? -h : h, SRCCOPY);
  gdi::Dib result = *gdi::DibOf(bitmap);
  // GDI does not delete a bitmap that is still selected into a DC, so the earlier one goes back
  // first.
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return result;
}

StretchedCopy compare(const SignCase& c, gdi::Dib target, const StretchReference& reference) {
  // Braces evaluate left to right, so the sizes are read before `target` is moved from. The 1 x 1
  // diff only fills the member until the next statement.
  StretchedCopy copy{{c.handler, c.target, target.width(), target.height(), 0, 0, {}},
                     std::move(target),
                     gdi::Dib(1, 1, 24, false)};
  copy.diff = gdi::Dib(copy.target.width(), copy.target.height(), 24, true);
  for (int y = 0; y < copy.target.height(); ++y) {
    for (int x = 0; x < copy.target.width(); ++x) {
      const Bgrx expected = reference.Expected(x, y);
      ++copy.result.compared;
      const bool right = PixelMatches(copy.target, x, y, expected);
      if (!right) ++copy.result.wrong;
      std::uint8_t* out = copy.diff.row(y) + 3 * x;
      // The row holds blue first, as Bgrx does, but kWrongRgb holds red first: k = 0 takes
      // kWrongRgb[2], its blue.
      for (int k = 0; k < 3; ++k) out[k] = right ? Faded(expected[k]) : kWrongRgb[2 - k];
    }
  }
  return copy;
}

}  // namespace

std::vector<StretchedCopy> RunStretchChecks(HDC sourceDc, const gdi::Dib& source, int w, int h,
                                            PaneSize size, int mode) {
  std::vector<StretchedCopy> copies;
  for (const SignCase& c : kCases) {
    // Takes the same sizes, mirror and mode as the copy, or the two would not be comparable.
    const StretchReference reference(source, c.mirror, w, h, size.width, size.height, mode);
    copies.push_back(compare(c, stretchedTarget(sourceDc, c, w, h, size, mode), reference));
  }
  return copies;
}

}  // namespace check
