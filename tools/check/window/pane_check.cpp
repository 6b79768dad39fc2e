/*
 * Clicks the form's buttons in two rounds and judges what they leave in the panes. Between the
 * rounds, each target pane is compared pixel by pixel with the reference, using the source pane's
 * picture and client rectangle. Fingerprints taken before, between and after the rounds show
 * whether the source pane changed and whether repeating the copies altered a pane. The operation
 * table ties each button to its pane and mirror, and its order also indexes the stored
 * fingerprints.
 */
#include "check/window/pane_check.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "check/base/copies.h"

namespace check {

namespace {

// What a pane's bitmap is, to tell later whether it changed: its shape and a hash of its bits
// (padding included), so that no copy of a bitmap that may be hundreds of MiB is kept. A change
// that keeps the 64-bit hash is a chance of one in 2^64.
struct Fingerprint {
  bool present = false;
  gdi::DibFormat format;
  int width = 0;
  int height = 0;
  bool topDown = false;
  std::size_t hash = 0;
  friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
};

// A pane without a bitmap gives the default fingerprint, so two empty panes compare equal; a
// caller that needs a picture must test `present` as well.
Fingerprint fingerprintOf(TImage& pane) {
  const gdi::Dib* dib = PixelsOf(pane);
  if (dib == nullptr) return {};
  const auto bits = dib->bits();
  const std::string_view bytes(reinterpret_cast<const char*>(bits.data()), bits.size());
  return {.present = true,
          .format = dib->format(),
          .width = dib->width(),
          .height = dib->height(),
          .topDown = dib->topDown(),
          .hash = std::hash<std::string_view>{}(bytes)};
}

void clickAll(TForm1& form) {
  for (const Operation& operation : Operations()) (form.*operation.button)->Click();
}

}  // namespace

const std::vector<Operation>& Operations() {
  // Each button and its pane, in the order of the table of the copies.
  struct Controls {
    TButton* TForm1::*button;
    TImage* TForm1::*pane;
  };
  // Matched to ButtonCopies() by index alone, so the two lists must keep the same order, and a
  // copy added there needs an entry here or the loop below reads past the array.
  static constexpr Controls kControls[] = {{&TForm1::Button1, &TForm1::Image2},
                                           {&TForm1::Button2, &TForm1::Image3},
                                           {&TForm1::Button3, &TForm1::Image4},
                                           {&TForm1::Button4, &TForm1::Image5}};
  static const std::vector<Operation> operations = [] {
    std::vector<Operation> list;
    for (std::size_t i = 0; i < ButtonCopies().size(); ++i) {
      const CopyCase& copy = ButtonCopies()[i];
      list.push_back({.handler = copy.handler,
                      .target = copy.target,
                      .mirror = copy.mirror,
                      .button = kControls[i].button,
                      .pane = kControls[i].pane});
    }
    return list;
  }();
  return operations;
}

const gdi::Dib* PixelsOf(TImage& pane) {
  const vcl::TBitmap* bitmap = pane.Picture()->Bitmap();
  return bitmap != nullptr ? bitmap->Pixels() : nullptr;
}

// Compares raw bytes: at 24 bpp, x = 5 starts at byte 15 of the row and three bytes count; at 32
// bpp it starts at byte 20 and the fourth byte must match too. Nothing checks x, y or the depth
// here, so callers must pass a pixel inside the bitmap.
bool PixelMatches(const gdi::Dib& target, int x, int y, const Bgrx& expected) noexcept {
  const auto bytesPerPixel = static_cast<std::size_t>(target.bitCount() / 8);
  const std::uint8_t* pixel = target.row(y) + static_cast<std::size_t>(x) * bytesPerPixel;
  return std::memcmp(pixel, expected.data(), bytesPerPixel) == 0;
}

PaneResult ComparePane(const gdi::Dib& source, const Operation& operation, TImage& pane,
                       const TRect& rect) {
  PaneResult result{.handler = operation.handler, .target = operation.target};
  const gdi::Dib* target = PixelsOf(pane);
  if (target == nullptr) {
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
  // Walks the target's own size, not the rectangle's. A bitmap with no pixels leaves `compared` at
  // 0, which PaneResult::right() does not accept.
  for (int y = 0; y < target->height(); ++y) {
    CompareRow(source, operation.mirror, *target, rect, y, [&](int, const Bgrx&, bool matches) {
      ++result.compared;
      if (!matches) ++result.wrong;
    });
  }
  return result;
}

bool CheckReport::right() const {
  return sourceUnchanged && secondRoundUnchanged &&
         std::ranges::all_of(panes, [](const PaneResult& pane) { return pane.right(); });
}

CheckReport CheckForm(TForm1& form) {
  CheckReport report;
  const Fingerprint sourceBefore = fingerprintOf(*form.Image1);
  clickAll(form);
  const Fingerprint sourceAfter = fingerprintOf(*form.Image1);
  // Without the `present` test, a source pane that is empty both times would pass as unchanged.
  report.sourceUnchanged = sourceBefore.present && sourceBefore == sourceAfter;

  const gdi::Dib* source = PixelsOf(*form.Image1);
  std::vector<Fingerprint> firstRound;
  for (const Operation& operation : Operations()) {
    TImage& pane = *(form.*operation.pane);
    if (source != nullptr) {
      report.panes.push_back(ComparePane(*source, operation, pane, form.Image1->ClientRect()));
    } else {
      report.panes.push_back({.handler = operation.handler,
                              .target = operation.target,
                              .problem = "the source pane holds no bitmap"});
    }
    // Taken even when the comparison had no source, so that firstRound[i] stays in step with
    // Operations()[i] for the loop after the second round.
    firstRound.push_back(fingerprintOf(pane));
  }

  clickAll(form);
  // Measured against the state after the first round, so a change made by the first round alone
  // shows up only in sourceUnchanged.
  report.secondRoundUnchanged = fingerprintOf(*form.Image1) == sourceAfter;
  for (std::size_t i = 0; i < Operations().size(); ++i) {
    if (fingerprintOf(*(form.*Operations()[i].pane)) != firstRound[i]) {
      report.secondRoundUnchanged = false;
    }
  }
  return report;
}

}  // namespace check
