// Reading the layout text into a tree: objects, properties and every kind of value, character
// codes, and malformed text refused with its line and fault.
#include <gtest/gtest.h>

#include <string>

#include "vcl/layout.h"

namespace {

using vcl::LayoutError;
using vcl::LayoutValue;
using vcl::ParseLayout;

// One text holds each form a value can take, along with keywords in mixed case (OBJECT, End),
// which must be read like the lower-case ones.
TEST(LayoutParse, ReadsObjectsPropertiesAndEveryKindOfValue) {
  const auto root = ParseLayout(
      "object Form1: TForm1\n"
      "  Left = -12\n"
      "  Tag = $1F\n"
      "  Caption = 'It''s'#32'a' +\n"
      "    ' title'\n"
      "  Color = clBtnFace\n"
      "  Font.Style = [fsBold, fsItalic]\n"
      "  Empty = []\n"
      "  OBJECT Image1: TImage\n"
      "    Picture.Data = {\n"
      "      0a0B\n"
      "      FF}\n"
      "  End\n"
      "end\n");
  EXPECT_EQ(root.name, "Form1");
  EXPECT_EQ(root.className, "TForm1");
  // Left, Tag, Caption, Color, Font.Style and Empty. The caption runs over two lines and still
  // counts once, and the child's Picture.Data is not among them.
  ASSERT_EQ(root.properties.size(), 6u);
  EXPECT_EQ(root.properties[0].value.integer, -12);
  // The dollar sign marks hexadecimal: $1F is 1 * 16 + 15 = 31.
  EXPECT_EQ(root.properties[1].value.integer, 31);
  // Joined from pieces: the doubled quote stands for one quote, #32 is a space that needs no plus
  // sign beside a string, and the plus sign carries the value on to the next line.
  EXPECT_EQ(root.properties[2].value.AsString(), "It's a title");
  EXPECT_EQ(root.properties[3].value.AsIdentifier(), "clBtnFace");
  // A dotted name stays one property name; the parser does not split it into an object and a
  // sub-property.
  EXPECT_EQ(root.properties[4].name, "Font.Style");
  EXPECT_EQ(root.properties[4].value.AsSet(), (std::vector<std::string>{"fsBold", "fsItalic"}));
  EXPECT_TRUE(root.properties[5].value.AsSet().empty());
  ASSERT_EQ(root.children.size(), 1u);
  const auto& image = root.children[0];
  EXPECT_EQ(image.line, 9);
  EXPECT_EQ(image.properties[0].name, "Picture.Data");
  EXPECT_EQ(image.properties[0].value.line, 10);
  const auto bytes = image.properties[0].value.AsBinary();
  // Digits pair up into bytes in either case, and the line break between them is ignored: 0a0B and
  // FF give three bytes.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
            (std::vector<std::uint8_t>{0x0A, 0x0B, 0xFF}));
}

// Codes are Unicode code points and strings are held as UTF-8: 233 becomes the two bytes C3 A9,
// 8364 the three bytes E2 82 AC, and the quoted x follows directly.
TEST(LayoutParse, CharacterCodesBecomeUtf8) {
  const auto root = ParseLayout("object A: TA\n  Caption = #233#8364'x'\nend");
  EXPECT_EQ(root.properties[0].value.AsString(),
            "\xC3\xA9\xE2\x82\xAC"
            "x");
}

struct Malformed {
  const char* name;
  std::string text;
  int line;
  const char* message;
};

class LayoutParseMalformed : public testing::TestWithParam<Malformed> {};

TEST_P(LayoutParseMalformed, NamesTheLineAndTheFault) {
  const Malformed& c = GetParam();
  try {
    ParseLayout(c.text);
    FAIL() << "no error for " << c.name;
  } catch (const LayoutError& error) {
    EXPECT_EQ(error.line(), c.line) << error.what();
    EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    EXPECT_EQ(std::string(error.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u);
  }
}

// Each object opens on a line of its own, so the object at depth n is on line n. All the closing
// ends are present, which leaves the depth as the only fault.
std::string deeplyNested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "object A: TA\n";
  for (int i = 0; i < depth; ++i) text += "end\n";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutParseMalformed,
    testing::Values(
        Malformed{"Empty", "", 1, "expected object"},
        Malformed{"NoEnd", "object A: TA\n  Left = 1\n", 3, "the end of the layout"},
        Malformed{"NoColon", "object A TA\nend", 1, "expected ':'"},
        Malformed{"NoClass", "object A:\n= 1\nend", 2, "expected a class name"},
        Malformed{"NoValue", "object A: TA\n  Left =\nend", 3, "expected a value"},
        Malformed{"StrayCharacter", "object A: TA\n  Left = 1 ?\nend", 2, "unexpected character"},
        Malformed{"UnclosedString", "object A: TA\n  Caption = 'abc\nend", 2, "not closed"},
        Malformed{"BadHex", "object A: TA\n  Data = {\n    00AZ}\nend", 3, "bad hexadecimal"},
        Malformed{"OddHex", "object A: TA\n  Data = {ABC}\nend", 2, "odd number"},
        Malformed{"UnclosedBinary", "object A: TA\n  Data = {AB\n", 2, "not closed"},
        Malformed{"PropertyAfterChild", "object A: TA\n  object B: TB\n  end\n  Left = 1\nend", 4,
                  "object or end"},
        Malformed{"TextAfterEnd", "object A: TA\nend\nend", 3, "nothing after the last end"},
        Malformed{"UnclosedSet", "object A: TA\n  Style = [fsBold\nend", 3, "expected ','"},
        Malformed{"HugeInteger", "object A: TA\n  Left = 99999999999\nend", 2, "too large"},
        Malformed{"Float", "object A: TA\n  Scale = 1.5\nend", 2, "unsupported number"},
        Malformed{"NotACharacter", "object A: TA\n  Caption = #55296\nend", 2,
                  "is not a character"},
        Malformed{"PlusWithoutString", "object A: TA\n  Caption = 'a' + 1\nend", 2,
                  "a string after '+'"},
        Malformed{"TooDeep", deeplyNested(100), 65, "nested too deeply"}),
    [](const testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

// The value is filled in by hand, without the parser, so the accessors' own checks of kind and
// range are what is tested.
TEST(LayoutValue, AccessorsRefuseOtherKindsNamingTheLine) {
  LayoutValue value;
  value.kind = LayoutValue::Kind::String;
  value.text = "abc";
  value.line = 7;
  EXPECT_THROW(value.AsInt(), LayoutError);
  try {
    value.AsBool();
  } catch (const LayoutError& error) {
    // The whole message is compared: the line, the kind that was wanted, and the value found,
    // quoted as a string.
    EXPECT_STREQ(error.what(), "line 7: expected True or False, found the string 'abc'");
  }
  value.kind = LayoutValue::Kind::Integer;
  // One is widened before the shift, because shifting a 32-bit int by 32 is undefined. The result,
  // 4294967296, does not fit an int; cut down to 32 bits it would be 0, so AsInt must refuse it
  // and not truncate.
  value.integer = std::int64_t{1} << 32;
  EXPECT_THROW(value.AsInt(), LayoutError);
}

}  // namespace
