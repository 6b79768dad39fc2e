// The stored layout on screens of other densities: positions, sizes and the font scaled as it is
// read, the picture kept, and the four copies right on the scaled panes; panes of unequal sizes.
#include <gtest/gtest.h>

#include "check/window/pane_check.h"
#include "support/stored_form.h"
#include "vcl/native.h"

namespace {

// A screen of another density, and nothing else: the form is never shown.
class DenseScreen : public vcl::native::Backend {
 public:
  explicit DenseScreen(int dpi) : dpi_(dpi) {}
  std::unique_ptr<vcl::native::Window> CreateWindow(vcl::native::WindowEvents&) override {
    return nullptr;
  }
  std::unique_ptr<vcl::native::Button> CreateButton(vcl::native::Window&,
                                                    vcl::native::ButtonEvents&) override {
    return nullptr;
  }
  void SetTabOrder(vcl::native::Window&, std::span<vcl::native::Button* const>) override {}
  int Run() override { return 0; }
  void Quit() override {}
  void ShowError(const std::string&, const std::string&) override {}
  int LogicalDpi() const override { return dpi_; }
  COLORREF ButtonFaceColor() const override { return RGB(240, 240, 240); }

 private:
  int dpi_;
};

// What the stored layout becomes at `dpi`: each figure the stored one times dpi / 96, rounded to
// the nearest, halves away from zero (the pane's width is its right edge's less its left's).
struct Density {
  int dpi;
  int clientWidth;  // 507 stored
  int imageLeft;    // 24
  int imageWidth;   // 273, from 24 to 297
  int fontHeight;   // -11
};

void PrintTo(const Density& d, std::ostream* out) {
  *out << d.dpi << " dpi";
}

struct Scaled : testing::TestWithParam<Density> {
  DenseScreen screen{GetParam().dpi};
  void SetUp() override { vcl::native::SetBackend(&screen); }
  void TearDown() override { vcl::native::SetBackend(nullptr); }
};

TEST_P(Scaled, LayoutFollowsTheScreenAndTheCopiesFollowTheLayout) {
  const Density& d = GetParam();
  vcl::TComponent owner(nullptr);
  TForm1* form = test_support::MakeStoredForm(owner);
  EXPECT_EQ(form->Left(), 192);  // the window stays where it was designed
  EXPECT_EQ(form->ClientWidth(), d.clientWidth);
  EXPECT_EQ(form->Image1->Left(), d.imageLeft);
  EXPECT_EQ(form->Image1->Width(), d.imageWidth);
  EXPECT_EQ(form->Font()->Height(), d.fontHeight);
  EXPECT_EQ(form->PixelsPerInch(), d.dpi);
  // The picture itself keeps its pixels.
  EXPECT_EQ(form->Image1->Picture()->Bitmap()->Width(), 271);

  const check::CheckReport report = check::CheckForm(*form);
  for (const check::PaneResult& pane : report.panes) {
    EXPECT_EQ(pane.width, d.imageWidth) << pane.target;
    EXPECT_EQ(pane.wrong, 0) << pane.target;
  }
  EXPECT_TRUE(report.right());
}

// 144 dpi: 760.5 rounds to 761, 445.5 to 446 (less 36: 410), -16.5 to -17.
INSTANTIATE_TEST_SUITE_P(Densities, Scaled,
                         testing::Values(Density{96, 507, 24, 273, -11},
                                         Density{120, 634, 30, 341, -14},
                                         Density{144, 761, 36, 410, -17},
                                         Density{192, 1014, 48, 546, -22}),
                         [](const testing::TestParamInfo<Density>& info) {
                           return std::to_string(info.param.dpi) + "dpi";
                         });

}  // namespace

namespace {

// A target pane a pixel smaller or larger than the source pane: its own bitmap has its own size,
// but the copy still takes both rectangles from the source pane.
TEST(UnequalPanes, TheCopyUsesTheSourcePanesRectangleForBothSides) {
  for (const int delta : {-1, 1}) {
    vcl::TComponent owner(nullptr);
    TForm1* form = test_support::MakeStoredForm(owner);
    form->Image3->SetHeight(form->Image1->Height() + delta);
    form->Image4->SetWidth(form->Image1->Width() + delta);
    form->Button2->Click();
    form->Button3->Click();
    const gdi::Dib& source = *form->Image1->Picture()->Bitmap()->Pixels();
    const TRect rect = form->Image1->ClientRect();
    for (const auto& [index, pane] : {std::pair{1, form->Image3}, std::pair{2, form->Image4}}) {
      const check::PaneResult result =
          check::ComparePane(source, check::Operations()[index], *pane, rect);
      EXPECT_EQ(result.width, pane->Width());
      EXPECT_EQ(result.height, pane->Height());
      EXPECT_TRUE(result.right()) << pane->Name() << " " << delta << ": " << result.wrong;
    }
  }
}

}  // namespace
