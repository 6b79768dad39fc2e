// A route takes the program's StretchBlt calls as they were made; the core copies only what the
// route leaves to it, and every call made while the route runs.
#include "gdi/stretch_route.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support.h"

namespace {

using gdi_test::Surface;

// The route installed for the test's scope only: the other tests see none.
struct RouteScope {
  explicit RouteScope(gdi::StretchRoute route) { gdi::SetStretchRoute(std::move(route)); }
  ~RouteScope() { gdi::SetStretchRoute({}); }
};

TEST(StretchRoute, TakesTheCallAsMadeAndLeavesTheRestToTheCore) {
  Surface src(4, 2, 24, true);
  Surface dst(4, 2, 32, true);
  std::ranges::fill(src.dib().bits(), std::uint8_t{0x40});
  std::vector<gdi::StretchCall> seen;
  bool take = true;
  const RouteScope scope([&](const gdi::StretchCall& call) {
    seen.push_back(call);
    return take;
  });
  EXPECT_EQ(StretchBlt(dst.dc(), 0, 0, 4, 2, src.dc(), 4, 0, -4, 2, SRCCOPY), TRUE);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].dest, dst.dc());
  EXPECT_EQ(seen[0].source, src.dc());
  EXPECT_EQ((std::vector{seen[0].xSrc, seen[0].ySrc, seen[0].wSrc, seen[0].hSrc}),
            (std::vector{4, 0, -4, 2}));
  EXPECT_EQ(GetPixel(dst.dc(), 1, 0), 0u) << "taken by the route: the core copied nothing";
  take = false;
  EXPECT_EQ(StretchBlt(dst.dc(), 0, 0, 4, 2, src.dc(), 4, 0, -4, 2, SRCCOPY), TRUE);
  EXPECT_EQ(GetPixel(dst.dc(), 1, 0), 0x404040u) << "left to the core";
  // Calls the core refuses or that copy nothing never reach the route.
  EXPECT_EQ(StretchBlt(dst.dc(), 0, 0, 4, 2, src.dc(), 0, 0, 4, 2, 0), FALSE);
  EXPECT_EQ(StretchBlt(dst.dc(), 0, 0, 0, 2, src.dc(), 0, 0, 4, 2, SRCCOPY), TRUE);
  EXPECT_EQ(StretchBlt(nullptr, 0, 0, 4, 2, src.dc(), 0, 0, 4, 2, SRCCOPY), FALSE);
  EXPECT_EQ(seen.size(), 2u);
}

TEST(StretchRoute, ItsOwnCallsAreTheCores) {
  Surface src(2, 1, 32, true);
  Surface dst(2, 1, 32, true);
  std::ranges::fill(src.dib().bits(), std::uint8_t{0x22});
  int calls = 0;
  const RouteScope scope([&](const gdi::StretchCall& call) {
    ++calls;
    return StretchBlt(call.dest, call.xDest, call.yDest, call.wDest, call.hDest, call.source,
                      call.xSrc, call.ySrc, call.wSrc, call.hSrc, SRCCOPY) == TRUE;
  });
  EXPECT_EQ(BitBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, SRCCOPY), TRUE);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(GetPixel(dst.dc(), 1, 0), 0x222222u);
  gdi::SetStretchRoute({});
  EXPECT_EQ(BitBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, SRCCOPY), TRUE);
  EXPECT_EQ(calls, 1) << "removed: no route";
}

}  // namespace
