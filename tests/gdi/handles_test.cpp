// Handles: the registry's rules for selecting and deleting, and calls given handles that name
// nothing (made up, deleted, or of the other kind).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gdi/bitmap_access.h"

namespace {

// Only casts the number and registers nothing, so a test can pass a value that no create call
// returned.
template <class Handle>
Handle madeUp(std::uintptr_t value) {
  return reinterpret_cast<Handle>(value);
}

// Makes a fresh 4 x 3 bitmap on every call, which the calling test must delete. Its width of 4
// differs from the stock bitmap's 1, so widthOf tells the two apart.
HBITMAP newBitmap() {
  return CreateCompatibleBitmap(nullptr, 4, 3);
}

// GetObject returns the number of bytes it stored, so anything short of a whole BITMAP gives -1, a
// value no bitmap has as its width. Tests use it to check that a handle still names a bitmap.
int widthOf(HGDIOBJ bitmap) {
  BITMAP bm{};
  return GetObject(bitmap, sizeof bm, &bm) == sizeof bm ? bm.bmWidth : -1;
}

TEST(Handles, CallsGivenNoLiveDcFail) {
  const HDC deleted = CreateCompatibleDC(nullptr);
  ASSERT_TRUE(DeleteDC(deleted));
  const HBITMAP bitmap = newBitmap();
  // Created after `deleted` was freed, so the loop also relies on the freed value not being handed
  // out again here: if the two were equal, the calls on `deleted` would succeed.
  const HDC good = CreateCompatibleDC(nullptr);
  const std::vector<HDC> bogus = {nullptr, madeUp<HDC>(1), madeUp<HDC>(0x12345), deleted,
                                  reinterpret_cast<HDC>(bitmap)};
  for (const HDC dc : bogus) {
    SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(dc));
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
    EXPECT_EQ(DeleteDC(dc), FALSE);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    // On success this returns the previous mode, which is nonzero, so 0 can only mean failure.
    EXPECT_EQ(SetStretchBltMode(dc, HALFTONE), 0);
    EXPECT_EQ(GetStretchBltMode(dc), 0);
    EXPECT_EQ(gdi::DibOf(dc), nullptr);
    // Each of the two copies has one live side, and 1 x 1 fits the stock bitmap in `good`, so the
    // bogus handle is the only reason to fail.
    EXPECT_EQ(BitBlt(dc, 0, 0, 1, 1, good, 0, 0, SRCCOPY), FALSE);
    EXPECT_EQ(BitBlt(good, 0, 0, 1, 1, dc, 0, 0, SRCCOPY), FALSE);
    // Null is left out because both calls accept it: the tests create their own DCs and bitmaps by
    // passing nullptr.
    if (dc != nullptr) {
      EXPECT_EQ(CreateCompatibleDC(dc), nullptr);
      EXPECT_EQ(CreateCompatibleBitmap(dc, 2, 2), nullptr);
    }
  }
  // The bitmap passed around above is untouched and free.
  EXPECT_EQ(widthOf(bitmap), 4);
  // Deleting succeeds only while no DC holds the bitmap, so this also shows that none of the
  // refused SelectObject calls left it selected.
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(good));
}

TEST(Handles, CallsGivenNoLiveBitmapFail) {
  const HBITMAP deleted = newBitmap();
  ASSERT_TRUE(DeleteObject(deleted));
  const HDC dc = CreateCompatibleDC(nullptr);
  // Both a stale bitmap and a live DC are in the list: the first must be refused because it is
  // gone, the second because it is of the other kind.
  const std::vector<HGDIOBJ> bogus = {nullptr, madeUp<HGDIOBJ>(1), madeUp<HGDIOBJ>(0x12345),
                                      deleted, dc};
  for (const HGDIOBJ h : bogus) {
    SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(h));
    EXPECT_EQ(SelectObject(dc, h), nullptr);
    EXPECT_EQ(DeleteObject(h), FALSE);
    BITMAP bm{};
    EXPECT_EQ(GetObject(h, sizeof bm, &bm), 0);
    // With a null buffer GetObject reports the size it would need, so a size query has to fail for
    // these handles as well.
    EXPECT_EQ(GetObject(h, 0, nullptr), 0);
    EXPECT_EQ(gdi::DibOf(static_cast<HBITMAP>(h)), nullptr);
  }
  // The DC survived being passed as a bitmap.
  EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
}

TEST(Handles, SelectObjectReturnsThePreviousBitmap) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP a = newBitmap();
  const HBITMAP b = CreateCompatibleBitmap(nullptr, 7, 7);
  const HGDIOBJ stock = SelectObject(dc, a);
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(widthOf(stock), 1);  // every DC starts with the 1 x 1 stock bitmap
  EXPECT_EQ(SelectObject(dc, b), a);
  EXPECT_EQ(SelectObject(dc, b), b);  // already selected: it is its own predecessor
  EXPECT_EQ(gdi::DibOf(dc), gdi::DibOf(b));
  // Putting the stock bitmap back releases b, as selecting b released a. Without both releases the
  // two deletions below would be refused.
  EXPECT_EQ(SelectObject(dc, stock), b);
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(Handles, ABitmapIsSelectedIntoOneDcAtATime) {
  const HDC first = CreateCompatibleDC(nullptr);
  const HDC second = CreateCompatibleDC(first);
  const HBITMAP bitmap = newBitmap();
  const HGDIOBJ stock = SelectObject(first, bitmap);
  // A refused selection returns null and must leave the second DC's own bitmap in place.
  EXPECT_EQ(SelectObject(second, bitmap), nullptr);
  EXPECT_EQ(gdi::DibOf(second)->width(), 1);  // still the stock bitmap
  // The stock bitmap itself sits in both DCs at once.
  EXPECT_EQ(SelectObject(second, stock), stock);
  // Once the first DC lets the bitmap go, the second may take it: the same call that returned null
  // above now returns the stock bitmap.
  EXPECT_EQ(SelectObject(first, stock), bitmap);
  EXPECT_EQ(SelectObject(second, bitmap), stock);
  EXPECT_EQ(SelectObject(second, stock), bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(first));
  EXPECT_TRUE(DeleteDC(second));
}

TEST(Handles, ASelectedBitmapCannotBeDeleted) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = newBitmap();
  const HGDIOBJ stock = SelectObject(dc, bitmap);
  // The refusal must have no side effect: the width is still 4 afterwards, and the same call
  // succeeds once the stock bitmap has taken its place in the DC.
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_EQ(widthOf(bitmap), 4);
  SelectObject(dc, stock);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_FALSE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(Handles, DeleteDcFreesTheDcButNotItsBitmap) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = newBitmap();
  SelectObject(dc, bitmap);
  // Kept to compare after DeleteDC: the same address shows that the bitmap still owns the same
  // pixel object.
  gdi::Dib* pixels = gdi::DibOf(bitmap);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(gdi::DibOf(bitmap), pixels);
  const HDC other = CreateCompatibleDC(nullptr);
  EXPECT_NE(SelectObject(other, bitmap), nullptr);  // no longer held by the deleted DC
  // The bitmap is still selected here, so the DeleteObject that follows works only because
  // deleting a DC releases what it held.
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(Handles, TheStockBitmapIsNeverFreed) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = newBitmap();
  // Moves the stock bitmap out of this test's only DC, so the rule that protects selected bitmaps
  // is not what keeps it alive below.
  const HGDIOBJ stock = SelectObject(dc, bitmap);
  EXPECT_TRUE(DeleteObject(stock));  // succeeds, as on the platform, and does nothing
  EXPECT_EQ(widthOf(stock), 1);
  EXPECT_EQ(SelectObject(dc, stock), bitmap);
  EXPECT_TRUE(DeleteDC(dc));
  const HDC fresh = CreateCompatibleDC(nullptr);  // starts with the same stock bitmap
  EXPECT_EQ(SelectObject(fresh, bitmap), stock);
  EXPECT_EQ(SelectObject(fresh, stock), bitmap);
  EXPECT_TRUE(DeleteDC(fresh));
  EXPECT_EQ(widthOf(stock), 1);
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(Handles, StretchModeIsKeptPerDc) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(dc, HALFTONE), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), HALFTONE);
  // The valid modes run from 1 to 4, so these values lie on both sides of the range. A rejected
  // value returns 0 and must leave the stored mode alone, which the next check confirms.
  for (const int invalid : {0, 5, -1}) EXPECT_EQ(SetStretchBltMode(dc, invalid), 0);
  EXPECT_EQ(GetStretchBltMode(dc), COLORONCOLOR);
  EXPECT_EQ(GetStretchBltMode(other), BLACKONWHITE);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteDC(other));
}

}  // namespace
