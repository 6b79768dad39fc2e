// Clipping keeps the mapping: rectangles that overhang either bitmap at each edge, straight and
// mirrored, and origins and extents at the ends of the int range.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "support.h"

namespace {

using gdi_test::Call;
using gdi_test::Path;
using gdi_test::Surface;

// A label for failure messages and the call itself, whose numbers are the destination's x, y,
// width and height, then the source's.
struct Case {
  const char* what;
  Call call;
};

// Every format pair, row order and path on a 5 x 4 source and a marked 6 x 5 destination.
void expectAsTheRulesSay(const std::vector<Case>& cases) {
  for (const Path& path : gdi_test::AllPaths()) {
    const gdi_test::PathScope scope(path);
    for (const int srcBits : {24, 32}) {
      for (const int dstBits : {24, 32}) {
        // The 32-bit source is top-down and the 24-bit one bottom-up, while the destination below
        // has it the other way round. Pairs of equal depth therefore differ in row order, and
        // pairs of unequal depth share it.
        const Surface src(5, 4, srcBits, srcBits == 32);
        const Surface dst(6, 5, dstBits, dstBits == 24);
        gdi_test::FillDistinct(src.dib());
        for (const Case& c : cases) {
          SCOPED_TRACE(testing::Message() << c.what << ": " << c.call << ", " << srcBits << " to "
                                          << dstBits << ", " << PathName(path));
          gdi_test::FillBytes(dst.dib(), 0x5A);
          // Must be worked out before the call, from the freshly marked destination, because
          // pixels that get no source are expected to keep their 0x5A bytes.
          const gdi::Dib expected = gdi_test::ExpectedStretch(src.dib(), dst.dib(), c.call);
          // Calls that lie wholly outside go through here too, so copying nothing still has to
          // count as success.
          ASSERT_TRUE(gdi_test::Stretch(dst, c.call, src));
          EXPECT_EQ(gdi_test::Difference(expected, dst.dib()), "");
        }
      }
    }
  }
}

// In "left", the destination starts at -2, so columns 0 to 2 must get source columns 2 to 4;
// restarting the source at 0 after clipping would shift the picture.
TEST(StretchClipping, DestinationOverhangsEachEdge) {
  expectAsTheRulesSay({
      {"left", {-2, 0, 5, 4, 0, 0, 5, 4}},
      {"right", {3, 0, 5, 4, 0, 0, 5, 4}},
      {"top", {0, -3, 5, 4, 0, 0, 5, 4}},
      {"bottom", {0, 3, 5, 4, 0, 0, 5, 4}},
      {"all sides", {-1, -1, 8, 7, 0, 0, 5, 4}},
      {"left, mirrored", {-2, 0, 5, 4, 5, 0, -5, 4}},
      {"right, mirrored", {3, 0, 5, 4, 5, 0, -5, 4}},
      {"top, mirrored", {0, -3, 5, 4, 0, 4, 5, -4}},
      {"bottom, mirrored", {0, 3, 5, 4, 0, 4, 5, -4}},
      {"left, destination mirrored", {2, 0, -5, 4, 0, 0, 5, 4}},
      {"bottom, destination mirrored", {0, 6, 5, -4, 0, 0, 5, 4}},
      {"wholly outside", {6, 0, 5, 4, 0, 0, 5, 4}},
      {"wholly outside, mirrored", {-1, 0, -5, 4, 0, 0, 5, 4}},
  });
}

// The destination pixels whose source is missing keep their value and nothing shifts: a mirrored
// copy stays against the far edge.
TEST(StretchClipping, SourceOverhangsEachEdge) {
  // In "left, mirrored", source columns run 2, 1, 0, -1, -2, so targets 0 to 2 are written and 3
  // and 4 keep their mark. In "shrunk across the edge", each target column covers four source
  // columns: the first covers -4 to -1 and has no source at all.
  expectAsTheRulesSay({
      {"left", {0, 0, 5, 4, -2, 0, 5, 4}},
      {"right", {0, 0, 5, 4, 2, 0, 5, 4}},
      {"top", {0, 0, 5, 4, 0, -1, 5, 4}},
      {"bottom", {0, 0, 5, 4, 0, 3, 5, 4}},
      {"all sides, enlarged", {0, 0, 6, 5, -1, -1, 7, 6}},
      {"left, mirrored", {0, 0, 5, 4, 2, 0, -5, 4}},
      {"right, mirrored", {0, 0, 6, 4, 6, 0, -6, 4}},
      {"top, mirrored", {0, 0, 5, 4, 0, 2, 5, -4}},
      {"bottom, mirrored", {0, 0, 5, 5, 0, 5, 5, -5}},
      {"both axes mirrored, overhanging", {0, 0, 6, 5, 6, 5, -6, -5}},
      {"wholly outside", {0, 0, 5, 4, 5, 0, 5, 4}},
      {"wholly outside, mirrored", {0, 0, 5, 4, -1, 0, -5, 4}},
      {"shrunk across the edge", {0, 0, 3, 2, -4, -4, 12, 8}},
  });
}

// These values make plain int arithmetic overflow: INT_MAX + 5 does not fit, nor does -INT_MIN. In
// "huge enlargement ending inside", the last column is INT_MIN + 3 + INT_MAX - 1 = 1 and the last
// row is 0, so just two pixels are visible. In "huge equal extents", the origins -7 and -5 pair
// target column 0 with source column 2.
TEST(StretchClipping, ExtremeOriginsAndExtentsAreSafe) {
  expectAsTheRulesSay({
      {"huge enlargement", {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 5, 4}},
      {"huge enlargement ending inside", {INT_MIN + 3, INT_MIN + 2, INT_MAX, INT_MAX, 0, 0, 5, 4}},
      {"huge shrink", {0, 0, 6, 5, INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
      {"huge mirrored shrink", {0, 0, 6, 5, INT_MAX, INT_MAX, INT_MIN, INT_MIN}},
      {"INT_MIN extents, no mirror", {0, 0, INT_MIN, INT_MIN, 0, 0, INT_MIN, INT_MIN}},
      {"INT_MIN extents from the far end", {INT_MAX, INT_MAX, INT_MIN, INT_MIN, 4, 3, INT_MIN, 4}},
      {"INT_MAX origins", {INT_MAX, INT_MAX, 5, 4, INT_MAX, INT_MAX, 5, 4}},
      {"INT_MIN origins", {INT_MIN, INT_MIN, 5, 4, INT_MIN, INT_MIN, 5, 4}},
      {"INT_MAX origin, INT_MIN extent", {INT_MAX, 0, INT_MIN, 4, 0, 0, 5, 4}},
      {"source far away", {0, 0, 5, 4, INT_MIN, INT_MAX, -5, -4}},
      {"huge equal extents", {-7, -7, INT_MAX, INT_MAX, -5, -5, INT_MAX, INT_MAX}},
      {"huge equal mirrored", {5, 4, INT_MIN, INT_MIN, -3, -3, INT_MAX, INT_MAX}},
      {"extent one against INT_MIN", {0, 0, 1, 1, 0, 0, INT_MIN, INT_MIN}},
  });
}

}  // namespace
