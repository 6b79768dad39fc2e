// Which pixels StretchBlt covers: literal rows that pin the rules down, every combination of
// extent signs against the rules' per-pixel expectation, zero extents and raster operations.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "support.h"

namespace {

using gdi_test::Call;
using gdi_test::Path;
using gdi_test::Surface;

constexpr std::uint8_t kMarker = 0x5A;
// Negative, so it can't be mistaken for a source column; the rows below write it as a plain -1.
constexpr int kUnwritten = -1;

// One row: a 5-pixel source row into a 7-pixel marked destination row, in COLORONCOLOR so that
// shrinking takes one pixel. `expected[x]` is the source column destination column x receives,
// or kUnwritten.
struct RowCase {
  // The test reads expected[0] to expected[6], so every row needs seven entries.
  const char* what;
  Call call;
  std::vector<int> expected;
};

TEST(StretchRules, LiteralRows) {
  // A run with one negative extent starts on its origin: source 5, -5 reads columns 5 down to 1,
  // and column 5 doesn't exist. When both x extents are negative, the y signs decide: if y isn't
  // mirrored, the runs are normalised and leave their origins out, so destination 4, -5 covers -1
  // to 3; if y is mirrored, it covers 4 down to 0. Ratios go by pixel centres: for 2 onto 5, (i +
  // 0.5) * 2 / 5 gives 0.2, 0.6, 1.0, 1.4 and 1.8, hence source offsets 0, 0, 1, 1, 1.
  const std::vector<RowCase> cases = {
      {"straight", {1, 0, 5, 1, 0, 0, 5, 1}, {-1, 0, 1, 2, 3, 4, -1}},
      {"both x extents negative, no mirror: normalised",
       {6, 0, -5, 1, 5, 0, -5, 1},
       {-1, 0, 1, 2, 3, 4, -1}},
      {"source mirrored: origin inside, column 5 missing",
       {0, 0, 5, 1, 5, 0, -5, 1},
       {-1, 4, 3, 2, 1, -1, -1}},
      {"destination mirrored", {4, 0, -5, 1, 0, 0, 5, 1}, {4, 3, 2, 1, 0, -1, -1}},
      {"both x negative while y mirrors: origins inside",
       {4, 0, -5, 1, 4, 0, -5, -1},
       {0, 1, 2, 3, 4, -1, -1}},
      {"both x negative, no mirror: origins outside",
       {4, 0, -5, 1, 4, 0, -5, 1},
       {0, 1, 2, 3, -1, -1, -1}},
      {"enlarged twice", {1, 0, 6, 1, 1, 0, 3, 1}, {-1, 1, 1, 2, 2, 3, 3}},
      {"halved: pixel centres", {0, 0, 2, 1, 0, 0, 4, 1}, {1, 3, -1, -1, -1, -1, -1}},
      {"5 onto 3: pixel centres", {0, 0, 3, 1, 0, 0, 5, 1}, {0, 2, 4, -1, -1, -1, -1}},
      {"2 onto 5: pixel centres", {1, 0, 5, 1, 3, 0, 2, 1}, {-1, 3, 3, 4, 4, 4, -1}},
      {"mirrored and enlarged", {0, 0, 6, 1, 3, 0, -3, 1}, {3, 3, 2, 2, 1, 1, -1}},
  };
  for (const Path& path : gdi_test::AllPaths()) {
    const gdi_test::PathScope scope(path);
    for (const RowCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << PathName(path));
      const Surface src(5, 1, 24, false);
      const Surface dst(7, 1, 24, false);
      gdi_test::FillDistinct(src.dib());
      gdi_test::FillBytes(dst.dib(), kMarker);
      SetStretchBltMode(dst.dc(), COLORONCOLOR);
      ASSERT_TRUE(gdi_test::Stretch(dst, c.call, src));
      for (int x = 0; x < 7; ++x) {
        // Three marker bytes read back as 0x5A5A5A at 24 bpp. The test for kUnwritten comes first
        // so that PixelAt is never asked for column -1.
        const std::uint32_t want =
            c.expected[x] == kUnwritten ? 0x5A5A5A : gdi_test::PixelAt(src.dib(), c.expected[x], 0);
        EXPECT_EQ(gdi_test::PixelAt(dst.dib(), x, 0), want) << "column " << x;
      }
    }
  }
}

// Formats and row orders of both bitmaps, and the copy's path.
using Setup = std::tuple<int, int, bool, bool, Path>;

// Keeps no state: each instance builds its own surfaces from its parameter, so no layout sees
// another's pixels.
class SignTable : public testing::TestWithParam<Setup> {};

// A 5 x 4 source into a marked 9 x 8 destination. Origins sit where each sign's run stays mostly
// inside, so that a normalised run, a mirrored run and a shifted copy all land differently; a
// mirrored source run starts on the missing column 5 or row 4.
TEST_P(SignTable, EveryCombinationOfExtentSigns) {
  const auto [srcBits, dstBits, srcTopDown, dstTopDown, path] = GetParam();
  const gdi_test::PathScope scope(path);
  const Surface src(5, 4, srcBits, srcTopDown);
  const Surface dst(9, 8, dstBits, dstTopDown);
  gdi_test::FillDistinct(src.dib());
  for (int signs = 0; signs < 16; ++signs) {
    // One bit of the counter per extent. With signs = 5 both x extents are negative and y is
    // straight, so the run is normalised onto columns 1 to 5, just as with signs = 0. With signs =
    // 7 y is mirrored as well, the origins count, and the run covers columns 6 down to 2.
    const bool negW = signs & 1, negH = signs & 2, negSrcW = signs & 4, negSrcH = signs & 8;
    const Call call{negW ? 6 : 1,    negH ? 5 : 1,    negW ? -5 : 5,    negH ? -4 : 4,
                    negSrcW ? 5 : 0, negSrcH ? 4 : 0, negSrcW ? -5 : 5, negSrcH ? -4 : 4};
    SCOPED_TRACE(testing::Message() << call);
    gdi_test::FillBytes(dst.dib(), kMarker);
    // No stretch mode is set or passed, since source and destination extents are equal in size
    // here and no pixels get combined.
    const gdi::Dib expected = gdi_test::ExpectedStretch(src.dib(), dst.dib(), call);
    ASSERT_TRUE(gdi_test::Stretch(dst, call, src));
    EXPECT_EQ(gdi_test::Difference(expected, dst.dib()), "");
  }
}

// GoogleTest accepts only letters, digits and underscores in these names and wants each one
// unique, so every field of the parameter has to appear and PathName must keep to those
// characters. Depths 24 and 32, bottom-up into top-down, begin with 24bu_to_32td_.
std::string setupName(const testing::TestParamInfo<Setup>& info) {
  const auto [srcBits, dstBits, srcTopDown, dstTopDown, path] = info.param;
  return std::to_string(srcBits) + (srcTopDown ? "td" : "bu") + "_to_" + std::to_string(dstBits) +
         (dstTopDown ? "td" : "bu") + "_" + PathName(path);
}

// Sixteen layouts for each path, and each instance runs all sixteen sign combinations.
INSTANTIATE_TEST_SUITE_P(AllLayouts, SignTable,
                         testing::Combine(testing::Values(24, 32), testing::Values(24, 32),
                                          testing::Bool(), testing::Bool(),
                                          testing::ValuesIn(gdi_test::AllPaths())),
                         setupName);

TEST(StretchRules, ZeroExtentsCopyNothingAndSucceed) {
  // Each extent is zero by itself once, then all four together, so a check that skipped one of
  // them would show up.
  const Call cases[] = {{0, 0, 0, 4, 0, 0, 5, 4},
                        {0, 0, 5, 0, 0, 0, 5, 4},
                        {0, 0, 5, 4, 0, 0, 0, 4},
                        {0, 0, 5, 4, 0, 0, 5, 0},
                        {0, 0, 0, 0, 0, 0, 0, 0}};
  const Surface src(5, 4, 24, false);
  const Surface dst(5, 4, 32, true);
  gdi_test::FillDistinct(src.dib());
  gdi_test::FillBytes(dst.dib(), kMarker);
  // Taken after the marking and never refreshed: no call in this test may change a byte, so one
  // snapshot serves them all.
  const gdi::Dib before = dst.dib();
  for (const Call& call : cases) {
    SCOPED_TRACE(testing::Message() << call);
    EXPECT_TRUE(gdi_test::Stretch(dst, call, src));
    EXPECT_EQ(gdi_test::Difference(before, dst.dib()), "");
  }
  EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 0, 4, src.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(gdi_test::Difference(before, dst.dib()), "");
}

TEST(StretchRules, OnlySrccopyIsSupported) {
  constexpr DWORD kBlackness = 0x00000042;
  constexpr DWORD kSrcPaint = 0x00EE0086;
  constexpr DWORD kSrcInvert = 0x00660046;
  const Surface src(5, 4, 24, false);
  const Surface dst(5, 4, 24, false);
  gdi_test::FillDistinct(src.dib());
  gdi_test::FillBytes(dst.dib(), kMarker);
  const gdi::Dib before = dst.dib();
  // Zero stands for a code that is no named operation. Both entry points must refuse each value by
  // returning FALSE.
  for (const DWORD rop : {kBlackness, kSrcPaint, kSrcInvert, DWORD{0}}) {
    EXPECT_FALSE(StretchBlt(dst.dc(), 0, 0, 5, 4, src.dc(), 0, 0, 5, 4, rop)) << rop;
    EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 5, 4, src.dc(), 0, 0, rop)) << rop;
  }
  // One comparison after all eight calls is enough to show that a refused call leaves the
  // destination as it was.
  EXPECT_EQ(gdi_test::Difference(before, dst.dib()), "");
}

TEST(StretchRules, BitBltIsTheEqualExtentStretch) {
  const Surface src(5, 4, 32, false);
  const Surface dst(9, 8, 24, true);
  gdi_test::FillDistinct(src.dib());
  // The first call lies wholly inside, the second overhangs the top left, so destination (0, 0)
  // receives source (2, 2), and the third has negative extents on both axes, which normalise to
  // destination columns 4 to 6 from source columns 1 to 3.
  for (const Call& call : {Call{2, 3, 5, 4, 0, 0, 5, 4}, Call{-1, -1, 4, 3, 1, 1, 4, 3},
                           Call{7, 6, -3, -2, 4, 3, -3, -2}}) {
    SCOPED_TRACE(testing::Message() << call);
    gdi_test::FillBytes(dst.dib(), kMarker);
    const gdi::Dib expected = gdi_test::ExpectedStretch(src.dib(), dst.dib(), call);
    // BitBlt takes no source extents, so each call above must repeat its destination extents,
    // signs included, as its source extents; otherwise the reference would describe a different
    // copy.
    ASSERT_TRUE(BitBlt(dst.dc(), call.xDest, call.yDest, call.wDest, call.hDest, src.dc(),
                       call.xSrc, call.ySrc, SRCCOPY));
    EXPECT_EQ(gdi_test::Difference(expected, dst.dib()), "");
  }
}

}  // namespace
