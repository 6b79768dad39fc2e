// A bitmap copied onto an overlapping part of itself reads as if from an untouched original.
#include <gtest/gtest.h>

#include <vector>

#include "support.h"

namespace {

using gdi_test::Call;
using gdi_test::Path;
using gdi_test::Surface;

TEST(StretchOverlap, CopiesInPlaceReadTheOriginal) {
  const std::vector<Call> cases = {
      {0, 0, 21, 5, 20, 0, -21, 5},   // mirror left to right in place
      {0, 0, 21, 5, 0, 4, 21, -5},    // top to bottom
      {0, 0, 21, 5, 20, 4, -21, -5},  // both
      {0, 0, 21, 5, 21, 5, -21, -5},  // both, as the program calls it: one row and column short
      {1, 0, 20, 5, 0, 0, 20, 5},     // shift right: a forward copy would smear
      {0, 0, 20, 5, 1, 0, 20, 5},     // shift left
      {1, 1, 20, 4, 0, 0, 20, 4},     // down and right
      {0, 0, 21, 5, 0, 0, 11, 3},     // enlarge the top-left corner over everything
      {3, 1, 10, 3, 12, 3, -10, -3},  // mirror a part onto an overlapping part
  };
  for (const Path& path : gdi_test::AllPaths()) {
    const gdi_test::PathScope scope(path);
    for (const int bits : {24, 32}) {
      for (const bool topDown : {false, true}) {
        const Surface s(21, 5, bits, topDown);
        for (const Call& call : cases) {
          SCOPED_TRACE(testing::Message()
                       << call << ", " << bits << (topDown ? " td, " : " bu, ") << PathName(path));
          gdi_test::FillDistinct(s.dib());
          const gdi::Dib original = s.dib();
          const gdi::Dib expected = gdi_test::ExpectedStretch(original, original, call);
          ASSERT_TRUE(gdi_test::Stretch(s, call, s));
          EXPECT_EQ(gdi_test::Difference(expected, s.dib()), "");
        }
      }
    }
  }
}

}  // namespace
