// Binding a parsed layout to a form: children created in order, properties set, fields and
// OnClick handlers bound by name; every unknown name, wrong kind of value
// or misplaced object is an error naming its line.
#include <gtest/gtest.h>

#include <string>

#include "gdi/bmp.h"
#include "test_forms.h"

namespace {

using testforms::Build;

constexpr std::string_view kGood =
    "object TestForm: TTestForm\n"
    "  Caption = 'Test'\n"
    "  ClientWidth = 200\n"
    "  ClientHeight = 100\n"
    "  Font.Height = -11\n"
    "  object Image1: TImage\n"
    "    Left = 4\n"
    "    Top = 5\n"
    "    Width = 30\n"
    "    Height = 20\n"
    "  end\n"
    "  object Button1: TButton\n"
    "    Left = 40\n"
    "    Caption = 'Go'\n"
    "    TabOrder = 0\n"
    "    OnClick = Button1Click\n"
    "  end\n"
    "end\n";

// The good layout, checked from the form down: its own properties, the two published fields, the
// children's places and parents, and last the click handler.
TEST(LayoutBind, CreatesChildrenSetsPropertiesAndBindsFieldsAndHandlers) {
  vcl::TComponent owner(nullptr);
  auto* form = Build(owner, kGood);
  EXPECT_EQ(form->Name(), "TestForm");
  EXPECT_EQ(form->Caption(), "Test");
  EXPECT_EQ(form->ClientWidth(), 200);
  ASSERT_NE(form->Image1, nullptr);
  ASSERT_NE(form->Button1, nullptr);
  EXPECT_EQ(form->Image1->Name(), "Image1");
  // Left and Top are stored with a size, and BoundsRect gives edges: 4 + 30 = 34 and 5 + 20 = 25.
  EXPECT_EQ(form->Image1->BoundsRect(), TRect(4, 5, 34, 25));
  EXPECT_EQ(form->Image1->Parent(), form);
  EXPECT_EQ(form->Image1->Owner(), form);
  EXPECT_EQ(form->Button1->Caption(), "Go");
  EXPECT_EQ(form->Button1->EffectiveFont().Height(), -11);  // the form's, inherited
  ASSERT_EQ(form->ControlCount(), 2);
  EXPECT_EQ(form->Controls(0), form->Image1);  // creation order

  // The handler is reached only through the name in the layout text, so the count and the sender
  // together prove that OnClick was bound to this form's method.
  form->Button1->Click();
  EXPECT_EQ(form->clicks, 1);
  EXPECT_EQ(form->lastSender, form->Button1);
}

std::string replaced(std::string_view from, std::string_view to) {
  std::string text(kGood);
  const auto at = text.find(from);
  // Names the text that was not found, for the case where kGood was edited and a replacement no
  // longer matches; replace() itself would then throw for a position past the end.
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

struct BadBinding {
  // Also becomes the test's name, so it must be unique and made of characters GoogleTest accepts
  // there, which rules out spaces and dots.
  const char* name;
  std::string text;
  // Counted from 1 in the edited text, not in kGood. A replacement that adds lines moves what
  // follows.
  int line;
  // A part of the error text, not all of it; it is searched for in what().
  const char* message;
};

class LayoutBindMalformed : public testing::TestWithParam<BadBinding> {};

TEST_P(LayoutBindMalformed, NamesTheLineAndTheName) {
  const BadBinding& c = GetParam();
  vcl::TComponent owner(nullptr);
  // Caught by hand because the line and the message are both read from the exception. An error of
  // another type is not caught here and fails the test.
  try {
    Build(owner, c.text);
    FAIL() << "no error";
  } catch (const vcl::LayoutError& error) {
    EXPECT_EQ(error.line(), c.line) << error.what();
    EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutBindMalformed,
    testing::Values(
        BadBinding{"WrongRootClass", replaced("TTestForm", "TOther"), 1,
                   "the layout is for class TOther, not for TTestForm"},
        BadBinding{"UnknownClass", replaced("Image1: TImage", "Image1: TPanel"), 6,
                   "unknown class TPanel of Image1"},
        BadBinding{"UnknownProperty", replaced("Top = 5", "Stretch = True"), 8,
                   "unknown property Image1.Stretch (class TImage)"},
        BadBinding{"UnknownSubProperty", replaced("Font.Height", "Font.Weight"), 5,
                   "unknown property TestForm.Font.Weight"},
        BadBinding{"UnknownField", replaced("Image1: TImage", "Image7: TImage"), 6,
                   "TTestForm has no field Image7"},
        BadBinding{"FieldOfOtherType", replaced("Image1: TImage", "Image1: TButton"), 6,
                   "field Image1 of TTestForm is a TImage, not a TButton"},
        BadBinding{"UnknownMethod", replaced("= Button1Click", "= Button9Click"), 16,
                   "TTestForm has no method Button9Click"},
        BadBinding{"UnknownEvent", replaced("OnClick", "OnDblClick"), 16,
                   "unknown property Button1.OnDblClick"},
        BadBinding{"WrongValueKind", replaced("Left = 4", "Left = 'four'"), 7,
                   "expected an integer, found the string 'four'"},
        // Properties stored in layouts and not used still have their values checked.
        BadBinding{"StoredOnlyOfWrongKind", replaced("ClientWidth = 200", "TextHeight = 'x'"), 3,
                   "expected an integer, found the string 'x'"},
        BadBinding{"UnknownCharset", replaced("Font.Height = -11", "Font.Charset = KLINGON"), 5,
                   "unknown charset KLINGON"},
        BadBinding{"ValueForANestedObject", replaced("Top = 5", "Picture = 3"), 8,
                   "unknown property Image1.Picture"},
        BadBinding{"UnknownColour", replaced("Caption = 'Test'", "Color = clMauve"), 2,
                   "unknown colour clMauve"},
        BadBinding{"DuplicateName", replaced("Button1: TButton", "Image1: TButton"), 12,
                   "a component named Image1 exists already"},
        BadBinding{
            "ChildOfAPane",
            replaced("    Height = 20\n  end\n", "    object Button1: TButton\n    end\n  end\n"),
            10, "Image1 (TImage) cannot hold controls"},
        BadBinding{"BadPictureClass", replaced("Top = 5", "Picture.Data = {0454496D67}"), 8,
                   "Image1.Picture.Data: class name at offset 1: is 'TImg'; expected TBitmap"}),
    [](const testing::TestParamInfo<BadBinding>& info) { return std::string(info.param.name); });

}  // namespace
