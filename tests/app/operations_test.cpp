#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

#include "Unit1.h"
#include "gdi/bitmap_access.h"
#include "support/stored_form.h"

namespace {

struct Form : test_support::StoredFormTest {
  const gdi::Dib& source() const { return *form->Image1->Picture()->Bitmap()->Pixels(); }
};

struct Case {
  TButton* TForm1::*button;
  TImage* TForm1::*pane;
  bool flipX;
  bool flipY;
};

constexpr std::array<Case, 4> kCases{{
    {&TForm1::Button1, &TForm1::Image2, false, false},
    {&TForm1::Button2, &TForm1::Image3, false, true},
    {&TForm1::Button3, &TForm1::Image4, true, false},
    {&TForm1::Button4, &TForm1::Image5, true, true},
}};

// Target (x, y) receives s(x, y), s(x, 57 - y), s(273 - x, y) or s(273 - x, 57 - y), where the
// source pixel exists (column < 271, row < 42); elsewhere the pane's white stays.
void expectCopy(const gdi::Dib& target, const gdi::Dib& source, const Case& c) {
  ASSERT_EQ(target.width(), 273);
  ASSERT_EQ(target.height(), 57);
  ASSERT_EQ(target.bitCount(), 32);
  int wrong = 0;
  for (int y = 0; y < 57; ++y) {
    for (int x = 0; x < 273; ++x) {
      const int sx = c.flipX ? 273 - x : x, sy = c.flipY ? 57 - y : y;
      std::array<std::uint8_t, 4> want{255, 255, 255, 0};
      if (sx < 271 && sy < 42) {
        const std::uint8_t* s = source.row(sy) + sx * 3;
        want = {s[0], s[1], s[2], 0};
      }
      const std::uint8_t* t = target.row(y) + x * 4;
      if (!std::equal(want.begin(), want.end(), t) && ++wrong <= 3) {
        ADD_FAILURE() << "pixel " << x << "," << y << " from " << sx << "," << sy;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(Form, EachButtonFillsOnlyItsOwnPaneWithItsCopy) {
  for (const Case& c : kCases) {
    (form->*c.button)->Click();
    for (const Case& other : kCases) {
      const bool filled = (form->*other.pane)->Picture()->Graphic() != nullptr;
      EXPECT_EQ(filled, &other <= &c) << (form->*other.pane)->Name();
    }
    expectCopy(*(form->*c.pane)->Picture()->Bitmap()->Pixels(), source(), c);
  }
}

TEST_F(Form, AgainChangesNothingAndTheSourceNeverChanges) {
  const gdi::Dib sourceBefore = source();
  for (const Case& c : kCases) (form->*c.button)->Click();
  std::vector<gdi::Dib> first;
  for (const Case& c : kCases) first.push_back(*(form->*c.pane)->Picture()->Bitmap()->Pixels());
  for (int round = 0; round < 3; ++round) {
    for (const Case& c : kCases) (form->*c.button)->Click();
  }
  for (std::size_t i = 0; i < kCases.size(); ++i) {
    const gdi::Dib& now = *(form->*kCases[i].pane)->Picture()->Bitmap()->Pixels();
    EXPECT_TRUE(std::ranges::equal(now.bits(), first[i].bits()));
  }
  EXPECT_TRUE(std::ranges::equal(source().bits(), sourceBefore.bits()));
}

TEST(FormOrder, AnyOrderOfOperationsGivesTheSameFourResults) {
  std::array<int, 4> order{0, 1, 2, 3};
  std::optional<std::array<std::vector<std::uint8_t>, 4>> reference;
  do {
    vcl::TComponent owner(nullptr);
    TForm1* form = test_support::MakeStoredForm(owner);
    for (int i : order) (form->*kCases[i].button)->Click();
    std::array<std::vector<std::uint8_t>, 4> results;
    for (int i = 0; i < 4; ++i) {
      const auto bits = (form->*kCases[i].pane)->Picture()->Bitmap()->Pixels()->bits();
      results[i].assign(bits.begin(), bits.end());
    }
    if (!reference) reference = results;
    EXPECT_EQ(results, *reference) << order[0] << order[1] << order[2] << order[3];
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(FormFastPaths, GenericAndFastCopiesAgree) {
  std::array<std::vector<std::uint8_t>, 2> results;
  for (bool fast : {true, false}) {
    gdi::SetFastPathsEnabled(fast);
    vcl::TComponent owner(nullptr);
    TForm1* form = test_support::MakeStoredForm(owner);
    for (const Case& c : kCases) {
      (form->*c.button)->Click();
      const auto bits = (form->*c.pane)->Picture()->Bitmap()->Pixels()->bits();
      results[fast].insert(results[fast].end(), bits.begin(), bits.end());
    }
  }
  gdi::SetFastPathsEnabled(true);
  EXPECT_EQ(results[0], results[1]);
}

}  // namespace
