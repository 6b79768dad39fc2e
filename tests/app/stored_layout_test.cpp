// The stored layout as the program reads it: the window, its nine controls, the source picture
// and the icon are those of the table in resources/stored_layout.h, in the stored file format.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Unit1.h"
#include "resources/resources.h"
#include "resources/stored_layout.h"
#include "support/stored_form.h"
#include "vcl/layout.h"

namespace {

using StoredForm = test_support::StoredFormTest;

TEST_F(StoredForm, WindowPropertiesAreTheStoredOnes) {
  EXPECT_EQ(form->Name(), stored_layout::kFormName);
  EXPECT_EQ(form->Left(), stored_layout::kFormLeft);
  EXPECT_EQ(form->Top(), stored_layout::kFormTop);
  EXPECT_EQ(form->ClientWidth(), stored_layout::kClientWidth);
  EXPECT_EQ(form->ClientHeight(), stored_layout::kClientHeight);
  EXPECT_EQ(form->Caption(), stored_layout::kFormCaption);
  EXPECT_EQ(form->Color(), vcl::clBtnFace);
  EXPECT_EQ(form->Font()->Name(), stored_layout::kFontName);
  EXPECT_EQ(form->Font()->Height(), stored_layout::kFontHeight);
  EXPECT_EQ(form->Font()->Color(), vcl::clWindowText);
  EXPECT_EQ(form->PixelsPerInch(), stored_layout::kPixelsPerInch);
  EXPECT_TRUE(form->Scaled());
}

TEST_F(StoredForm, ChildrenInCreationOrderWithTheirGeometryCaptionsAndHandlers) {
  const auto& rows = stored_layout::kControls;
  // Asserted, since the loop below asks for controls 0 to 8 by index.
  ASSERT_EQ(form->ControlCount(), 9);
  for (int i = 0; i < 9; ++i) {
    const stored_layout::Control& row = rows[static_cast<std::size_t>(i)];
    const vcl::TControl* control = form->Controls(i);
    SCOPED_TRACE(row.name);
    EXPECT_EQ(control->Name(), row.name);
    EXPECT_EQ(control->ClassName(), row.className);
    // The table stores sizes but TRect takes edges: Button1 at left 304 with width 177 ends at
    // 481, and at top 64 with height 25 it ends at 89.
    EXPECT_EQ(control->BoundsRect(),
              TRect(row.bounds.left, row.bounds.top, row.bounds.right(), row.bounds.bottom()));
    EXPECT_EQ(control->Caption(), row.caption);
    // The panes are skipped here: their rows hold -1 and an empty handler name, which stand for
    // "none".
    if (const auto* button = dynamic_cast<const TButton*>(control)) {
      EXPECT_EQ(button->TabOrder(), row.tabOrder);
      EXPECT_TRUE(static_cast<bool>(button->OnClick));
      EXPECT_TRUE(button->ParentFont());
    }
  }
  const auto tabList = form->TabList();
  // Only the four buttons are expected as tab stops; their tab orders 0 to 3 put Button1 first and
  // Button4 last.
  ASSERT_EQ(tabList.size(), 4u);
  EXPECT_EQ(tabList[0], form->Button1);
  EXPECT_EQ(tabList[3], form->Button4);
  EXPECT_EQ(form->Image2->Picture()->Graphic(), nullptr);  // the targets start empty
}

TEST_F(StoredForm, FieldsAreBoundToTheirControls) {
  const std::pair<vcl::TControl*, const char*> fields[] = {
      {form->Image1, "Image1"},   {form->Image2, "Image2"},   {form->Button1, "Button1"},
      {form->Button2, "Button2"}, {form->Button3, "Button3"}, {form->Image3, "Image3"},
      {form->Image4, "Image4"},   {form->Button4, "Button4"}, {form->Image5, "Image5"},
  };
  for (const auto& [control, name] : fields) {
    // Asserted so that a field left null ends the test before the next line reads through it.
    ASSERT_NE(control, nullptr) << name;
    EXPECT_EQ(control->Name(), name);
  }
}

// Widens a box around each non-white pixel found, then requires that box to lie inside the stored
// one, which spans columns 22 to 244 and rows 16 to 32.
TEST_F(StoredForm, SourcePictureIsThe24BitBottomUpBitmapWithInkOnlyInItsBox) {
  const vcl::TBitmap* bitmap = form->Image1->Picture()->Bitmap();
  ASSERT_NE(bitmap, nullptr);
  const gdi::Dib& dib = *bitmap->Pixels();
  constexpr int kWidth = stored_layout::kPictureWidth;
  constexpr int kHeight = stored_layout::kPictureHeight;
  constexpr stored_layout::Bounds kInk = stored_layout::kPictureInk;
  EXPECT_EQ(dib.width(), kWidth);
  EXPECT_EQ(dib.height(), kHeight);
  EXPECT_EQ(dib.bitCount(), 24);
  EXPECT_FALSE(dib.topDown());
  // The box starts inside out, so the first ink pixel sets all four edges. With no ink at all its
  // width would be -1 - 271 = -272, which fails the check for a whole line.
  int inkLeft = kWidth, inkRight = -1, inkTop = kHeight, inkBottom = -1;
  std::set<std::uint32_t> colours;
  bool black = false;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Three bytes to a pixel, so pixel 10 starts at byte 30 of its row.
      const std::uint8_t* p = dib.row(y) + x * 3;
      colours.insert(p[0] | p[1] << 8 | p[2] << 16);
      // The OR is 0 only if all three channels are 0. The AND below is 0xFF only if all three are
      // 0xFF, so a pixel with one full channel still counts as ink.
      black = black || (p[0] | p[1] | p[2]) == 0;
      if ((p[0] & p[1] & p[2]) == 0xFF) continue;
      inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
      inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
    }
  }
  EXPECT_GE(inkLeft, kInk.left);
  // Strictly less, because right() and bottom() give the first column and row outside the box.
  EXPECT_LT(inkRight, kInk.right());
  EXPECT_GE(inkTop, kInk.top);
  EXPECT_LT(inkBottom, kInk.bottom());
  EXPECT_GT(inkRight - inkLeft, 150);  // a whole line of text, not a speck
  EXPECT_TRUE(black);
  // Black and white alone would make two.
  EXPECT_GT(colours.size(), 2u);  // smoothed edges
}

// Reads four bytes, lowest first; the caller must ensure that at + 3 is inside the span. The top
// byte is cast before its shift because it would otherwise be promoted to a signed int, whose sign
// bit a value from 0x80 up would reach.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(StoredPicture, StreamHasTheStoredHeaderValues) {
  const auto text = resources::Find("TFORM1");
  const auto root =
      vcl::ParseLayout(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  const auto& image1 = root.children.at(0);
  // The picture is expected as the last property stored for Image1, the first child.
  ASSERT_EQ(image1.properties.back().name, "Picture.Data");
  const auto data = image1.properties.back().value.AsBinary();
  // A row of 271 pixels takes 813 bytes, padded to 816; 42 rows make 34272. With 54 bytes of
  // headers the file is 34326 long, and the 12 bytes of class name and length before it give
  // 34338.
  ASSERT_EQ(data.size(), 34338u);
  // The length byte 7 and then the seven letters; the hex escape ends at T, which is no hex digit.
  EXPECT_EQ(std::string(data.begin(), data.begin() + 8), "\x07TBitmap");
  EXPECT_EQ(le32(data, 8), 34326u);
  const auto bmp = data.subspan(12);
  // Pairs of byte offset and expected 32-bit value. The height at offset 22 is a positive 42,
  // which marks the rows as bottom-up.
  const std::pair<std::size_t, std::uint32_t> fields[] = {
      {2, 34326}, {6, 0},      {10, 54}, {14, 40}, {18, 271}, {22, 42},
      {30, 0},    {34, 34272}, {38, 0},  {42, 0},  {46, 0},   {50, 0},
  };
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  for (const auto& [offset, value] : fields) EXPECT_EQ(le32(bmp, offset), value) << offset;
  EXPECT_EQ(bmp[26] | bmp[27] << 8, 1);   // biPlanes
  EXPECT_EQ(bmp[28] | bmp[29] << 8, 24);  // biBitCount
}

TEST(StoredIcon, IsOne32By32SixteenColourImage) {
  const auto icon = resources::Find("MAINICON");
  // The 6-byte icon header and one 16-byte directory entry must be present before the bytes below
  // are indexed.
  ASSERT_GE(icon.size(), 22u);
  EXPECT_EQ(icon[2] | icon[3] << 8, 1);  // an icon
  EXPECT_EQ(icon[4] | icon[5] << 8, 1);  // one image
  EXPECT_EQ(icon[6], 32);
  EXPECT_EQ(icon[7], 32);
  EXPECT_EQ(icon[8], 16);
}

}  // namespace
