// The window's four copies with no display, checked against the checker's reference: each
// button fills only its own pane, clicking again or in any order changes nothing, the source
// never changes, and the fast and generic copies agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

#include "Unit1.h"
#include "check/window/pane_check.h"
#include "gdi/bitmap_access.h"
#include "support/stored_form.h"

namespace {

using check::Operations;

// Operations() holds pointers to members of the form, so one index picks both a button and the
// pane it fills.
struct Form : test_support::StoredFormTest {
  const gdi::Dib& source() const { return *check::PixelsOf(*form->Image1); }
  TImage& pane(std::size_t i) const { return *(form->*Operations()[i].pane); }
};

// Returns a copy of the bytes, so a result can still be compared after later clicks or after its
// form is gone. The pane must already hold a picture.
std::vector<std::uint8_t> bitsOf(TImage& pane) {
  const auto bits = check::PixelsOf(pane)->bits();
  return {bits.begin(), bits.end()};
}

TEST_F(Form, EachButtonFillsOnlyItsOwnPaneWithItsCopy) {
  const TRect rect = form->Image1->ClientRect();
  for (std::size_t i = 0; i < Operations().size(); ++i) {
    (form->*Operations()[i].button)->Click();
    for (std::size_t other = 0; other < Operations().size(); ++other) {
      // Clicks go in index order, so after click i panes 0 to i hold a graphic and the later ones
      // none: after i = 1, panes 0 and 1.
      EXPECT_EQ(pane(other).Picture()->Graphic() != nullptr, other <= i) << pane(other).Name();
    }
    ASSERT_EQ(check::PixelsOf(pane(i))->bitCount(), 32) << "the display's format";
    const check::PaneResult result = check::ComparePane(source(), Operations()[i], pane(i), rect);
    // The count shows that the whole rectangle was compared, 15561 pixels for 273 x 57; without
    // it, zero wrong pixels could also mean that none were looked at.
    EXPECT_EQ(result.compared, rect.Width() * rect.Height()) << result.target << result.problem;
    EXPECT_EQ(result.wrong, 0) << result.target;
  }
}

TEST_F(Form, AgainChangesNothingAndTheSourceNeverChanges) {
  // Taken before the first click, so the last check covers all four rounds of clicks.
  const gdi::Dib sourceBefore = source();
  for (const check::Operation& operation : Operations()) (form->*operation.button)->Click();
  std::vector<std::vector<std::uint8_t>> first;
  for (std::size_t i = 0; i < Operations().size(); ++i) first.push_back(bitsOf(pane(i)));
  for (int round = 0; round < 3; ++round) {
    for (const check::Operation& operation : Operations()) (form->*operation.button)->Click();
  }
  for (std::size_t i = 0; i < Operations().size(); ++i) EXPECT_EQ(bitsOf(pane(i)), first[i]);
  EXPECT_TRUE(std::ranges::equal(source().bits(), sourceBefore.bits()));
}

TEST(FormOrder, AnyOrderOfOperationsGivesTheSameFourResults) {
  // Must start sorted: next_permutation returns false after the last order, so a sorted start runs
  // all 24.
  std::array<std::size_t, 4> order{0, 1, 2, 3};
  std::optional<std::array<std::vector<std::uint8_t>, 4>> reference;
  do {
    // A new form for each order, so no pane keeps a picture from the order before.
    vcl::TComponent owner(nullptr);
    TForm1* form = test_support::MakeStoredForm(owner);
    for (std::size_t i : order) (form->*Operations()[i].button)->Click();
    std::array<std::vector<std::uint8_t>, 4> results;
    for (std::size_t i = 0; i < 4; ++i) results[i] = bitsOf(*(form->*Operations()[i].pane));
    // The first order, 0 1 2 3, becomes the reference for the other 23.
    if (!reference) reference = results;
    EXPECT_EQ(results, *reference) << order[0] << order[1] << order[2] << order[3];
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(FormFastPaths, GenericAndFastCopiesAgree) {
  std::array<std::vector<std::uint8_t>, 2> results;
  for (bool fast : {true, false}) {
    // Declared before the form, so the setting covers its creation and its clicks.
    const gdi::CopyPathsScope paths({.fastPaths = fast});
    vcl::TComponent owner(nullptr);
    TForm1* form = test_support::MakeStoredForm(owner);
    for (const check::Operation& operation : Operations()) {
      (form->*operation.button)->Click();
      const std::vector<std::uint8_t> bits = bitsOf(*(form->*operation.pane));
      // The bool is the index: 0 gathers the generic bytes, 1 the fast ones, pane after pane in
      // the same order.
      results[fast].insert(results[fast].end(), bits.begin(), bits.end());
    }
  }
  EXPECT_EQ(results[0], results[1]);
}

}  // namespace
