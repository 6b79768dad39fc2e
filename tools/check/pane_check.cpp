/*
 * Presses the form's four buttons and checks each target pane, pixel by pixel, against what the
 * source pane should give. CheckForm drives it: it keeps the source's pixels from before the
 * clicks, compares the panes after a first round, then clicks everything again to see that nothing
 * moves. The table in Operations ties each button to its pane and mirroring, and its order is the
 * order of the clicks and of the results.
 */
#include "pane_check.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace check {

namespace {

std::optional<gdi::Dib> pixelsOf(TImage& pane) {
  const vcl::TBitmap* bitmap = pane.Picture()->Bitmap();
  if (bitmap == nullptr || bitmap->Pixels() == nullptr) return std::nullopt;
  return *bitmap->Pixels();
}

// Two missing bitmaps count as equal, and one missing as different; a caller that needs a bitmap
// to exist must test for that itself.
bool sameBits(const std::optional<gdi::Dib>& a, const std::optional<gdi::Dib>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return a->format() == b->format() && a->width() == b->width() && a->height() == b->height() &&
         std::ranges::equal(a->bits(), b->bits());
}

}  // namespace

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations{
      {"Button1Click", "Image2", Mirror::None, &TForm1::Button1, &TForm1::Image2},
      {"Button2Click", "Image3", Mirror::Vertical, &TForm1::Button2, &TForm1::Image3},
      {"Button3Click", "Image4", Mirror::Horizontal, &TForm1::Button3, &TForm1::Image4},
      {"Button4Click", "Image5", Mirror::Both, &TForm1::Button4, &TForm1::Image5},
  };
  return operations;
}

// The depth of the target decides how much is compared: at 24 bpp the first three bytes of
// `expected`, at 32 bpp the fourth byte too. Pixel 5 of a 24 bpp row starts at byte 15.
bool PixelMatches(const gdi::Dib& target, int x, int y, const Bgrx& expected) noexcept {
  const auto bytesPerPixel = static_cast<std::size_t>(target.bitCount() / 8);
  const std::uint8_t* pixel = target.row(y) + static_cast<std::size_t>(x) * bytesPerPixel;
  return std::memcmp(pixel, expected.data(), bytesPerPixel) == 0;
}

// Walks the target's own pixels, so `compared` ends as its width times height, while the size of
// `rect` goes only into the expected colour. A missing bitmap or another depth returns early with
// `problem` set and nothing compared.
PaneResult ComparePane(const gdi::Dib& source, const Operation& operation, TImage& pane,
                       const TRect& rect) {
  PaneResult result{operation.handler, operation.target, 0, 0, 0, 0, {}};
  const std::optional<gdi::Dib> target = pixelsOf(pane);
  if (!target) {
    result.problem = "the pane holds no bitmap";
    return result;
  }
  result.width = target->width();
  result.height = target->height();
  if (target->bitCount() != 32 && target->bitCount() != 24) {
    result.problem = "the pane's bitmap is " + std::to_string(target->bitCount()) +
                     " bpp; expected the display's 32";
    return result;
  }
  for (int y = 0; y < target->height(); ++y) {
    for (int x = 0; x < target->width(); ++x) {
      const Bgrx expected = ExpectedPixel(source, target->bitCount(), operation.mirror, x, y,
                                          rect.Width(), rect.Height());
      ++result.compared;
      if (!PixelMatches(*target, x, y, expected)) ++result.wrong;
    }
  }
  return result;
}

bool CheckReport::right() const {
  return sourceUnchanged && secondRoundUnchanged &&
         std::ranges::all_of(panes, [](const PaneResult& pane) { return pane.right(); });
}

CheckReport CheckForm(TForm1& form) {
  CheckReport report;
  const std::optional<gdi::Dib> sourceBefore = pixelsOf(*form.Image1);
  // All four clicks come before any comparison, so a button that spoils another's pane is seen as
  // well.
  for (const Operation& operation : Operations()) (form.*operation.button)->Click();
  const std::optional<gdi::Dib> sourceAfter = pixelsOf(*form.Image1);
  // has_value is needed because sameBits calls two missing bitmaps equal, which would pass a
  // source that was never there.
  report.sourceUnchanged = sourceBefore.has_value() && sameBits(sourceBefore, sourceAfter);

  std::vector<std::optional<gdi::Dib>> firstRound;
  for (const Operation& operation : Operations()) {
    TImage& pane = *(form.*operation.pane);
    if (sourceAfter) {
      report.panes.push_back(ComparePane(*sourceAfter, operation, pane, form.Image1->ClientRect()));
    } else {
      report.panes.push_back(
          {operation.handler, operation.target, 0, 0, 0, 0, "the source pane holds no bitmap"});
    }
    // Kept in table order, even when empty, so that index i below means the same pane in both
    // rounds.
    firstRound.push_back(pixelsOf(pane));
  }

  for (const Operation& operation : Operations()) (form.*operation.button)->Click();
  report.secondRoundUnchanged = sameBits(sourceAfter, pixelsOf(*form.Image1));
  for (std::size_t i = 0; i < Operations().size(); ++i) {
    if (!sameBits(firstRound[i], pixelsOf(*(form.*Operations()[i].pane)))) {
      report.secondRoundUnchanged = false;
    }
  }
  return report;
}

}  // namespace check
