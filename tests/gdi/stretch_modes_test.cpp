// The stretch modes: literal rows that pin each one down (AND, OR, dropping, the mean, the
// destination-extent-1 rule, raw values of palette and 16 bpp formats), then random odd ratios
// in every mode and on every path against the tests' reference.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support.h"

namespace {

using gdi_test::Call;
using gdi_test::Path;
using gdi_test::Surface;

// Four 32 bpp source pixels, fourth bytes included.
constexpr std::uint32_t kRow[] = {0xF0F0F0F1, 0x3C3C3C3C, 0x0F0F0F0F, 0x81818181};

// Both entries of expected are read, so each row must list two, with 0x5A5A5A5A for a pixel the
// call should leave alone. They are whole 32-bit words, fourth byte included.
struct ModeRow {
  const char* what;
  int mode;
  Call call;
  std::vector<std::uint32_t> expected;  // destination pixels 0, 1
};

TEST(StretchModes, LiteralRows) {
  const std::uint32_t a = kRow[0], b = kRow[1], c = kRow[2], d = kRow[3];
  // In numbers, a & b is 0x30303030 and a | b is 0xFCFCFCFD. The mean goes byte by byte and rounds
  // a half up: (0xF0 + 0x3C) / 2 is 150, or 0x96, while the lowest byte gives (0xF1 + 0x3C) / 2 =
  // 150.5, stored as 0x97.
  const std::vector<ModeRow> cases = {
      {"AND of each pair", BLACKONWHITE, {0, 0, 2, 1, 0, 0, 4, 1}, {a & b, c & d}},
      {"OR of each pair", WHITEONBLACK, {0, 0, 2, 1, 0, 0, 4, 1}, {a | b, c | d}},
      {"centre pixel of each pair", COLORONCOLOR, {0, 0, 2, 1, 0, 0, 4, 1}, {b, d}},
      {"mean of each pair, fourth byte 0",
       HALFTONE,
       {0, 0, 2, 1, 0, 0, 4, 1},
       {0x969697, 0x484848}},
      {"extent 1 from a positive extent: the last is left out",
       BLACKONWHITE,
       {0, 0, 1, 1, 0, 0, 3, 1},
       {a & b, 0x5A5A5A5A}},
      {"extent 1 from a negative extent: all of them",
       BLACKONWHITE,
       {0, 0, 1, 1, 3, 0, -3, 1},
       {b & c & d, 0x5A5A5A5A}},
      {"extent 1 in OR", WHITEONBLACK, {1, 0, 1, 1, 1, 0, 3, 1}, {0x5A5A5A5A, b | c}},
      {"the mean takes all three", HALFTONE, {0, 0, 1, 1, 0, 0, 3, 1}, {0x696969, 0x5A5A5A5A}},
      {"3 onto 2 by centres: {0}, {1, 2}", BLACKONWHITE, {0, 0, 2, 1, 0, 0, 3, 1}, {a, b & c}},
      {"enlarging repeats in every mode", BLACKONWHITE, {0, 0, 2, 1, 1, 0, 1, 1}, {b, b}},
  };
  for (const Path& path : gdi_test::AllPaths()) {
    // The scope needs a name to live until the end of the iteration; an unnamed temporary would be
    // destroyed at its semicolon, before any stretch ran.
    const gdi_test::PathScope scope(path);
    for (const ModeRow& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << PathName(path));
      const Surface src(4, 1, 32, false);
      const Surface dst(2, 1, 32, false);
      for (int x = 0; x < 4; ++x) gdi_test::SetPixelAt(src.dib(), x, 0, kRow[x]);
      gdi_test::FillBytes(dst.dib(), 0x5A);
      // SetStretchBltMode returns the previous mode, so this also checks that a new DC starts in
      // BLACKONWHITE. It holds only because both surfaces are built afresh for each row.
      ASSERT_EQ(SetStretchBltMode(dst.dc(), c.mode), BLACKONWHITE);
      ASSERT_TRUE(gdi_test::Stretch(dst, c.call, src));
      EXPECT_EQ(gdi_test::PixelAt(dst.dib(), 0, 0), c.expected[0]);
      EXPECT_EQ(gdi_test::PixelAt(dst.dib(), 1, 0), c.expected[1]);
    }
  }
}

// The combining modes combine what is stored: palette indices and 16-bit words, not colours.
TEST(StretchModes, CombineRawValuesOfPaletteAnd16BitFormats) {
  // RGBQUAD lists blue first, so entry 2 reads as 0x02023C and entry 7 as 0x0707D2. Combining the
  // colours of entries 6 and 3 instead would give 0x020210 for AND and 0x0707FE for OR, so the
  // expectations below tell the two apart.
  std::vector<RGBQUAD> table(8);
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = {BYTE(i * 30), BYTE(i), BYTE(i), 0};
  const Surface palette(gdi::Dib(2, 1, gdi::DibFormat::Indexed(8, table), false));
  palette.dib().row(0)[0] = 6;  // 110 & 011 = 010: entry 2; 110 | 011 = 111: entry 7
  palette.dib().row(0)[1] = 3;
  const Surface words(gdi::Dib(2, 1, gdi::DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F), false));
  gdi_test::SetPixelAt(words.dib(), 0, 0, 0xF81F);  // magenta & white = magenta
  gdi_test::SetPixelAt(words.dib(), 1, 0, 0xFFFF);
  const Surface dst(1, 1, 32, false);
  for (const Path& path : gdi_test::AllPaths()) {
    SCOPED_TRACE(PathName(path));
    const gdi_test::PathScope scope(path);
    // The DC outlives the iteration and still holds WHITEONBLACK from the path before, so the mode
    // has to be set again here.
    SetStretchBltMode(dst.dc(), BLACKONWHITE);
    // The source run goes from column 1 down to column 0. Its extent is negative because a
    // positive one would leave out its last pixel at destination extent 1, and nothing would be
    // combined.
    ASSERT_TRUE(gdi_test::Stretch(dst, {0, 0, 1, 1, 1, 0, -2, 1}, palette));
    EXPECT_EQ(gdi_test::PixelAt(dst.dib(), 0, 0), 0x02023Cu);
    ASSERT_TRUE(gdi_test::Stretch(dst, {0, 0, 1, 1, 1, 0, -2, 1}, words));
    EXPECT_EQ(gdi_test::PixelAt(dst.dib(), 0, 0), 0xFF00FFu);
    SetStretchBltMode(dst.dc(), WHITEONBLACK);
    ASSERT_TRUE(gdi_test::Stretch(dst, {0, 0, 1, 1, 1, 0, -2, 1}, palette));
    EXPECT_EQ(gdi_test::PixelAt(dst.dib(), 0, 0), 0x0707D2u);
  }
}

// Both axes shrink, enlarge or stay, by odd ratios, mirrored or not, overhanging the edges.
TEST(StretchModes, OddRatiosFollowTheReferenceInEveryMode) {
  std::mt19937 random(7301);
  const auto between = [&](int lo, int hi) {
    return std::uniform_int_distribution(lo, hi)(random);
  };
  for (int n = 0; n < 300; ++n) {
    const int bits[] = {24, 32};
    const Surface src(between(1, 40), between(1, 9), bits[between(0, 1)], between(0, 1));
    const Surface dst(between(1, 40), between(1, 9), bits[between(0, 1)], between(0, 1));
    for (std::uint8_t& byte : src.dib().bits()) byte = static_cast<std::uint8_t>(random());
    // Setting the lowest bit makes an extent odd and therefore never zero: 0 becomes 1, -40
    // becomes -39 and 40 becomes 41.
    const Call call{between(-3, 20), between(-2, 5), between(-40, 40) | 1, between(-9, 9) | 1,
                    between(-3, 40), between(-2, 9), between(-45, 45) | 1, between(-12, 12) | 1};
    for (const gdi_test::NamedMode& mode : gdi_test::kAllModes) {
      gdi_test::FillBytes(dst.dib(), 0xA5);
      // The reference starts from the destination as it stands, so the fill has to come first:
      // pixels outside the run are expected to keep 0xA5, not the previous mode's result.
      const gdi::Dib expected = gdi_test::ExpectedStretch(src.dib(), dst.dib(), call, mode.mode);
      SetStretchBltMode(dst.dc(), mode.mode);
      for (const Path& path : gdi_test::AllPaths()) {
        SCOPED_TRACE(testing::Message() << "case " << n << ": " << call << ", " << mode.name << ", "
                                        << PathName(path));
        const gdi_test::PathScope scope(path);
        // Without a new fill, a path that wrote nothing would pass on the pixels left by the path
        // before it.
        gdi_test::FillBytes(dst.dib(), 0xA5);
        ASSERT_TRUE(gdi_test::Stretch(dst, call, src));
        ASSERT_EQ(gdi_test::Difference(expected, dst.dib()), "");
      }
    }
  }
}

}  // namespace
