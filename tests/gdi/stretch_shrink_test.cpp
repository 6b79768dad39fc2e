// Shrinking 24 bits into 32 by ratios from 1 to 2 on either axis, which the vector loops take:
// runs long enough for many lanes and halving steps, in both directions, overhanging the
// source's edges (so that the loops leave pixels at either end to the scalar loop), in every
// mode and on every path, onto pre-filled destinations.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support.h"

namespace {

using gdi_test::Call;
using gdi_test::Path;
using gdi_test::Surface;

struct ShrinkCase {
  int srcWidth, srcHeight, dstWidth, dstHeight;
  Call call;
};

void expectEveryPathFollowsTheReference(const ShrinkCase& c, std::mt19937& random) {
  const Surface src(c.srcWidth, c.srcHeight, 24, random() % 2 == 0);
  const Surface dst(c.dstWidth, c.dstHeight, 32, random() % 2 == 0);
  for (std::uint8_t& byte : src.dib().bits()) byte = static_cast<std::uint8_t>(random());
  std::vector<std::uint8_t> prefill(dst.dib().bits().size());
  for (std::uint8_t& byte : prefill) byte = static_cast<std::uint8_t>(random());
  for (const gdi_test::NamedMode& mode : gdi_test::kAllModes) {
    std::ranges::copy(prefill, dst.dib().bits().begin());
    const gdi::Dib expected = gdi_test::ExpectedStretch(src.dib(), dst.dib(), c.call, mode.mode);
    SetStretchBltMode(dst.dc(), mode.mode);
    for (const Path& path : gdi_test::AllPaths()) {
      SCOPED_TRACE(testing::Message() << c.call << " from " << c.srcWidth << "x" << c.srcHeight
                                      << ", " << mode.name << ", " << PathName(path));
      const gdi_test::PathScope scope(path);
      std::ranges::copy(prefill, dst.dib().bits().begin());
      ASSERT_TRUE(gdi_test::Stretch(dst, c.call, src));
      ASSERT_EQ(gdi_test::Difference(expected, dst.dib()), "");
    }
  }
}

// A source extent and a destination extent from half of it (exactly half, for an even one, half of
// the time) to all of it, with random signs.
std::pair<int, int> extents(std::mt19937& random, int most) {
  const auto between = [&](int lo, int hi) {
    return std::uniform_int_distribution(lo, hi)(random);
  };
  const int source = between(1, most);
  const int dest =
      source % 2 == 0 && between(0, 1) == 0 ? source / 2 : between((source + 1) / 2, source);
  return {between(0, 1) ? dest : -dest, between(0, 1) ? source : -source};
}

TEST(StretchShrink, RatiosFromOneToTwoFollowTheReference) {
  std::mt19937 random(7302);
  const auto between = [&](int lo, int hi) {
    return std::uniform_int_distribution(lo, hi)(random);
  };
  for (int n = 0; n < 300; ++n) {
    ShrinkCase c{between(8, 130), between(1, 6), between(8, 130), between(1, 6), {}};
    const auto [wDest, wSrc] = extents(random, c.srcWidth + 6);
    const auto [hDest, hSrc] = extents(random, c.srcHeight + 2);
    const auto origin = [&](int extent, int size) {
      return extent > 0 ? between(-4, 4) : between(size - 4, size + 4);
    };
    c.call = {origin(wDest, c.dstWidth), origin(hDest, c.dstHeight), wDest, hDest,
              origin(wSrc, c.srcWidth),  origin(hSrc, c.srcHeight),  wSrc,  hSrc};
    SCOPED_TRACE(testing::Message() << "case " << n);
    expectEveryPathFollowsTheReference(c, random);
  }
}

// Rows wider than one chunk of the row loops (1024 destination pixels), halved or at 0.73, from
// an even and an odd first column, forwards and mirrored.
TEST(StretchShrink, RowsWiderThanAChunk) {
  std::mt19937 random(7303);
  const std::vector<ShrinkCase> cases = {
      {2100, 4, 1060, 2, {0, 0, 1050, 2, 0, 0, 2100, 4}},
      {2100, 4, 1060, 2, {3, 0, 1045, 2, 1, 0, 2090, 4}},
      {2100, 3, 1060, 2, {0, 0, 1050, 2, 2100, 0, -2100, 3}},
      {2100, 3, 1560, 3, {0, 0, 1533, 3, 0, 0, 2100, 3}},
      {2100, 3, 1560, 3, {1540, 0, -1533, 3, 2097, 0, -2097, 3}},
  };
  for (const ShrinkCase& c : cases) expectEveryPathFollowsTheReference(c, random);
}

}  // namespace
