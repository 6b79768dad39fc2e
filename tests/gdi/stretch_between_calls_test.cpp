// What may change between two copies on the same DCs: the bitmaps selected, the bitmaps
// themselves (deleted, others made), the DCs and the stretch mode. A call finds its handles and
// its kernel through what earlier calls found; each must still copy what is there now.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support.h"

namespace {

using gdi_test::Call;

HBITMAP distinct(int width, int height, int bitCount) {
  gdi::Dib dib(width, height, bitCount, bitCount == 32);
  gdi_test::FillDistinct(dib);
  return gdi::CreateBitmapFromDib(std::move(dib));
}

HBITMAP marked(int width, int height, int bitCount) {
  gdi::Dib dib(width, height, bitCount, bitCount == 24);
  gdi_test::FillBytes(dib, 0x5A);
  return gdi::CreateBitmapFromDib(std::move(dib));
}

// Copies `call` between the bitmaps selected into the two DCs and checks the destination
// against the rules, the destination's stretch mode included.
void expectCopy(HDC dst, HDC src, const Call& call) {
  const gdi::Dib before = *gdi::DibOf(dst);
  ASSERT_TRUE(StretchBlt(dst, call.xDest, call.yDest, call.wDest, call.hDest, src, call.xSrc,
                         call.ySrc, call.wSrc, call.hSrc, SRCCOPY));
  const gdi::Dib expected =
      gdi_test::ExpectedStretch(*gdi::DibOf(src), before, call, GetStretchBltMode(dst));
  EXPECT_EQ(gdi_test::Difference(expected, *gdi::DibOf(dst)), "");
}

// Each side swaps to a bitmap of another depth, size and row order, so that the kernel and the
// clipping change with it; the bitmap let go keeps what it had.
TEST(StretchBetweenCalls, ACopyFollowsTheBitmapsSelectedSince) {
  const HDC src = CreateCompatibleDC(nullptr);
  const HDC dst = CreateCompatibleDC(nullptr);
  const std::vector<HBITMAP> sources = {distinct(8, 8, 24), distinct(5, 9, 32)};
  const std::vector<HBITMAP> targets = {marked(8, 8, 32), marked(11, 4, 24)};
  const HGDIOBJ stockSrc = SelectObject(src, sources[0]);
  const HGDIOBJ stockDst = SelectObject(dst, targets[0]);
  const Call call{1, 0, 8, 8, 0, 1, 8, 8};
  for (const auto& [s, d] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {0, 1}, {1, 0}}) {
    SCOPED_TRACE(testing::Message() << "source " << s << ", target " << d);
    SelectObject(src, sources[static_cast<std::size_t>(s)]);
    SelectObject(dst, targets[static_cast<std::size_t>(d)]);
    const gdi::Dib other = *gdi::DibOf(targets[static_cast<std::size_t>(1 - d)]);
    expectCopy(dst, src, call);
    EXPECT_EQ(gdi_test::Difference(other, *gdi::DibOf(targets[static_cast<std::size_t>(1 - d)])),
              "");
  }
  SelectObject(src, stockSrc);
  SelectObject(dst, stockDst);
  for (const HBITMAP b : sources) EXPECT_TRUE(DeleteObject(b));
  for (const HBITMAP b : targets) EXPECT_TRUE(DeleteObject(b));
  EXPECT_TRUE(DeleteDC(src));
  EXPECT_TRUE(DeleteDC(dst));
}

// A bitmap deleted after a copy and another made in its place (the heap may hand it the same
// memory) of another depth: the next copy reads the new one.
TEST(StretchBetweenCalls, ABitmapMadeWhereADeletedOneWasIsCopiedAsItIs) {
  const HDC src = CreateCompatibleDC(nullptr);
  const HDC dst = CreateCompatibleDC(nullptr);
  const HBITMAP target = marked(6, 6, 32);
  const HGDIOBJ stockDst = SelectObject(dst, target);
  const Call call{0, 0, 6, 6, 0, 0, 6, 6};
  for (const int bitCount : {24, 32, 24}) {
    SCOPED_TRACE(bitCount);
    const HBITMAP source = distinct(6, 6, bitCount);
    const HGDIOBJ stockSrc = SelectObject(src, source);
    expectCopy(dst, src, call);
    SelectObject(src, stockSrc);
    EXPECT_TRUE(DeleteObject(source));
  }
  SelectObject(dst, stockDst);
  EXPECT_TRUE(DeleteObject(target));
  EXPECT_TRUE(DeleteDC(src));
  EXPECT_TRUE(DeleteDC(dst));
}

// A DC that has copied and is then deleted names nothing, on either side of the next call.
TEST(StretchBetweenCalls, ADeletedDcFailsAfterItHasCopied) {
  const gdi_test::Surface other(4, 4, 32, true);
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = marked(4, 4, 32);
  const HGDIOBJ stock = SelectObject(dc, bitmap);
  ASSERT_TRUE(BitBlt(dc, 0, 0, 4, 4, other.dc(), 0, 0, SRCCOPY));
  ASSERT_TRUE(BitBlt(other.dc(), 0, 0, 4, 4, dc, 0, 0, SRCCOPY));
  SelectObject(dc, stock);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(BitBlt(dc, 0, 0, 4, 4, other.dc(), 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(other.dc(), 0, 0, 4, 4, dc, 0, 0, SRCCOPY));
  EXPECT_TRUE(DeleteObject(bitmap));
}

// More DCs than a lookup keeps in front of the table, used in turn: each copy lands in its own
// DC's bitmap.
TEST(StretchBetweenCalls, ManyDcsInTurnEachCopyIntoTheirOwnBitmap) {
  constexpr int kDcs = 20;
  const gdi_test::Surface src(3, 2, 24, false);
  gdi_test::FillDistinct(src.dib());
  std::vector<HDC> dcs;
  std::vector<HBITMAP> bitmaps;
  std::vector<HGDIOBJ> stocks;
  for (int i = 0; i < kDcs; ++i) {
    dcs.push_back(CreateCompatibleDC(nullptr));
    bitmaps.push_back(marked(3 + i % 3, 2, i % 2 == 0 ? 32 : 24));
    stocks.push_back(SelectObject(dcs.back(), bitmaps.back()));
  }
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kDcs; ++i) {
      SCOPED_TRACE(i);
      expectCopy(dcs[static_cast<std::size_t>(i)], src.dc(), {i % 3, 0, 3, 2, 0, 0, 3, 2});
    }
  }
  for (std::size_t i = 0; i < dcs.size(); ++i) {
    SelectObject(dcs[i], stocks[i]);
    EXPECT_TRUE(DeleteObject(bitmaps[i]));
    EXPECT_TRUE(DeleteDC(dcs[i]));
  }
}

// The mode set between two shrinking copies on the same DCs decides the second, and a copy one
// for one between them (which takes a row kernel) changes nothing of that.
TEST(StretchBetweenCalls, ACopyFollowsTheStretchModeSetSince) {
  const gdi_test::Surface src(8, 6, 24, false);
  const gdi_test::Surface dst(8, 6, 32, true);
  gdi_test::FillDistinct(src.dib());
  const Call shrink{0, 0, 3, 2, 0, 0, 8, 6};
  const Call straight{3, 2, 5, 4, 0, 0, 5, 4};
  for (const int pass : {0, 1}) {
    for (std::size_t i = 0; i < std::size(gdi_test::kAllModes); ++i) {
      const gdi_test::NamedMode& mode =
          gdi_test::kAllModes[pass == 0 ? i : std::size(gdi_test::kAllModes) - 1 - i];
      SCOPED_TRACE(mode.name);
      ASSERT_NE(SetStretchBltMode(dst.dc(), mode.mode), 0);
      expectCopy(dst.dc(), src.dc(), shrink);
      expectCopy(dst.dc(), src.dc(), straight);
    }
  }
}

}  // namespace
