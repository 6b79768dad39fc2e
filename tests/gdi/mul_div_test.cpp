// MulDiv: the product kept whole in 64 bits, halves rounded away from zero with either sign, and
// -1 for a zero divisor or a quotient beyond an int.
#include <gtest/gtest.h>

#include <climits>

#include "gdi/gdi.h"

namespace {

TEST(MulDiv, RoundsHalvesAwayFromZeroAndAnswersMinusOneWhereThereIsNoInt) {
  const struct {
    int a, b, c;
    int expected;
  } cases[] = {
      {96, 144, 96, 144},                    // exact
      {507, 3, 2, 761},                      // 760.5
      {-11, 3, 2, -17},                      // -16.5
      {11, -3, 2, -17},                      // the sign from either factor
      {11, 3, -2, -17},                      // or from the divisor
      {-11, -3, -2, -17},                    // three negatives
      {-11, 3, -2, 17},                      // two cancel
      {10, 1, 3, 3},                         // 3.33 down
      {20, 1, 3, 7},                         // 6.67 up
      {-20, 1, 3, -7},                       // the same below zero
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // the product needs 62 bits
      {INT_MIN, 2, 2, INT_MIN},              // the least int fits
      {5, 7, 0, -1},                         // no divisor
      {0, 7, 0, -1},
      {INT_MAX, 2, 1, -1},   // too large
      {INT_MIN, 2, 1, -1},   // too small
      {INT_MIN, -1, 1, -1},  // the negation of the least int
  };
  for (const auto& t : cases) {
    EXPECT_EQ(MulDiv(t.a, t.b, t.c), t.expected) << t.a << " * " << t.b << " / " << t.c;
  }
}

}  // namespace
