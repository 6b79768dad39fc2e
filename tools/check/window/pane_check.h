// Runs the window's four copies the way its buttons do, with no display, and compares each
// target pane with the reference.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Unit1.h"
#include "check/reference/mirror_reference.h"

namespace check {

struct Operation {
  const char* handler;
  const char* target;
  Mirror mirror;
  TButton* TForm1::*button;
  TImage* TForm1::*pane;
};

// The four buttons in order, with their panes and the mirror each one makes.
const std::vector<Operation>& Operations();

// The pane's bitmap, or null when it holds none.
const gdi::Dib* PixelsOf(TImage& pane);

struct PaneResult {
  std::string handler;
  std::string target;
  int width = 0;
  int height = 0;
  long long compared = 0;
  long long wrong = 0;
  std::string problem = {};  // set when the pane could not be compared at all
  bool right() const { return problem.empty() && wrong == 0 && compared > 0; }
};

struct CheckReport {
  std::vector<PaneResult> panes;
  bool sourceUnchanged = false;
  bool secondRoundUnchanged = false;
  bool right() const;
};

// Clicks every button (through its OnClick, as the platform's click does), compares the target
// panes, checks the source pane is unchanged, then clicks them all again and checks that
// nothing changed.
CheckReport CheckForm(TForm1& form);

// Whether target pixel (x, y) of a 24 or 32 bpp bitmap holds `expected` (its first three
// bytes for 24 bpp).
bool PixelMatches(const gdi::Dib& target, int x, int y, const Bgrx& expected) noexcept;

// Where the expectation meets the pane, for the counts and the difference picture alike: calls
// visit(x, expected, matches) for every pixel of row y of `target` (24 or 32 bpp), a pane after
// `mirror`'s copy from `source` of the source pane's rectangle `rect`.
template <class Visit>
void CompareRow(const gdi::Dib& source, Mirror mirror, const gdi::Dib& target, const TRect& rect,
                int y, Visit&& visit) {
  for (int x = 0; x < target.width(); ++x) {
    const Bgrx expected =
        ExpectedPixel(source, target.bitCount(), mirror, x, y, rect.Width(), rect.Height());
    visit(x, expected, PixelMatches(target, x, y, expected));
  }
}

// Compares one target pane with the reference for a copy from `source`.
PaneResult ComparePane(const gdi::Dib& source, const Operation& operation, TImage& pane,
                       const TRect& rect);

}  // namespace check
