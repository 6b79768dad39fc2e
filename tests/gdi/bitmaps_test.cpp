// Making and describing bitmaps: DIB sections of each layout, headers they refuse, display-format
// bitmaps, GetObject's structures and sizes, GetPixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

#include "gdi/bitmap_access.h"
#include "support.h"

namespace {

BITMAPINFO Header(int width, int height, int bitCount) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

bool AllZero(const gdi::Dib& dib) {
  return std::ranges::all_of(dib.bits(), [](std::uint8_t b) { return b == 0; });
}

struct Layout {
  int width;
  int height;  // as in biHeight: negative is top-down
  int bitCount;
  LONG stride;
};

TEST(CreateDIBSection, MakesZeroFilledBitmapsOfEachLayout) {
  const Layout layouts[] = {{5, 3, 24, 16}, {5, -3, 24, 16}, {4, 2, 24, 12},
                            {3, 7, 32, 12}, {3, -7, 32, 12}, {1, -1, 24, 4}};
  for (const Layout& l : layouts) {
    SCOPED_TRACE(testing::Message() << l.width << " x " << l.height << " @ " << l.bitCount);
    const BITMAPINFO info = Header(l.width, l.height, l.bitCount);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    const gdi::Dib* dib = gdi::DibOf(bitmap);
    EXPECT_EQ(bits, dib->bits().data());
    EXPECT_TRUE(AllZero(*dib));
    EXPECT_EQ(dib->topDown(), l.height < 0);

    DIBSECTION ds{};
    ASSERT_EQ(GetObject(bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmWidth, l.width);
    EXPECT_EQ(ds.dsBm.bmHeight, std::abs(l.height));
    EXPECT_EQ(ds.dsBm.bmWidthBytes, l.stride);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, l.bitCount);
    EXPECT_EQ(ds.dsBm.bmPlanes, 1);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biHeight, l.height);  // the row order the caller asked for
    EXPECT_EQ(ds.dsBmih.biSizeImage, static_cast<DWORD>(l.stride * std::abs(l.height)));
    EXPECT_EQ(ds.dshSection, nullptr);
    EXPECT_TRUE(DeleteObject(bitmap));
  }
}

struct Refused {
  const char* what;
  std::function<void(BITMAPINFOHEADER&)> change;
};

TEST(CreateDIBSection, RefusesHeadersItCannotHonour) {
  const std::vector<Refused> cases = {
      {"1 bpp", [](auto& h) { h.biBitCount = 1; }},
      {"8 bpp", [](auto& h) { h.biBitCount = 8; }},
      {"16 bpp", [](auto& h) { h.biBitCount = 16; }},
      {"0 bpp", [](auto& h) { h.biBitCount = 0; }},
      {"bitfields", [](auto& h) { h.biCompression = BI_BITFIELDS; }},
      {"RLE8", [](auto& h) { h.biCompression = BI_RLE8; }},
      {"width 0", [](auto& h) { h.biWidth = 0; }},
      {"width -4", [](auto& h) { h.biWidth = -4; }},
      {"width too large", [](auto& h) { h.biWidth = gdi::kMaxDimension + 1; }},
      {"height 0", [](auto& h) { h.biHeight = 0; }},
      {"height INT_MIN", [](auto& h) { h.biHeight = INT_MIN; }},
      {"height too large", [](auto& h) { h.biHeight = gdi::kMaxDimension + 1; }},
      {"top-down too large", [](auto& h) { h.biHeight = -(gdi::kMaxDimension + 1); }},
      {"image too large",
       [](auto& h) {
         h.biWidth = h.biHeight = gdi::kMaxDimension;
         h.biBitCount = 32;
       }},
      {"planes 0", [](auto& h) { h.biPlanes = 0; }},
      {"planes 2", [](auto& h) { h.biPlanes = 2; }},
      {"core header size", [](auto& h) { h.biSize = 12; }},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    BITMAPINFO info = Header(4, 4, 24);
    c.change(info.bmiHeader);
    void* bits = &info;  // must be reset to nullptr
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
  }
}

TEST(CreateDIBSection, RefusesBadArguments) {
  const BITMAPINFO info = Header(4, 4, 24);
  void* bits = nullptr;
  int section = 0;
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, &info, 2, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, &section, 0), nullptr);
  EXPECT_EQ(
      CreateDIBSection(reinterpret_cast<HDC>(0x12345), &info, DIB_RGB_COLORS, &bits, nullptr, 0),
      nullptr);
  // Without ppvBits it still works.
  const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
  EXPECT_NE(bitmap, nullptr);
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(CreateCompatibleBitmap, MakesZeroFilledDisplayFormatBitmaps) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, 6, 2);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(gdi::DibOf(bitmap)->bitCount(), 32);
  EXPECT_TRUE(AllZero(*gdi::DibOf(bitmap)));
  DIBSECTION ds{};
  // Not a DIB section: only a BITMAP, with no pixel pointer, even when a DIBSECTION would fit.
  EXPECT_EQ(GetObject(bitmap, sizeof ds, &ds), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(ds.dsBm.bmWidth, 6);
  EXPECT_EQ(ds.dsBm.bmHeight, 2);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 24);
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
  EXPECT_EQ(ds.dsBm.bmBits, nullptr);
  EXPECT_EQ(GetObject(bitmap, 0, nullptr), static_cast<int>(sizeof(BITMAP)));

  // A zero dimension gives the 1 x 1 stock bitmap; a negative one nothing.
  const HGDIOBJ stock = SelectObject(dc, bitmap);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 5), stock);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 5, 0), stock);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 5), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 5, INT_MIN), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, INT_MAX, INT_MAX), nullptr);
  SelectObject(dc, stock);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(GetObject, SizesFollowTheBuffer) {
  const HBITMAP section = gdi::CreateBitmapFromDib(gdi::Dib(3, 3, 24, false));
  EXPECT_EQ(GetObject(section, 0, nullptr), static_cast<int>(sizeof(DIBSECTION)));
  BITMAP bm{};
  EXPECT_EQ(GetObject(section, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBits, gdi::DibOf(section)->bits().data());
  EXPECT_EQ(GetObject(section, sizeof bm - 1, &bm), 0);
  EXPECT_EQ(GetObject(section, -1, &bm), 0);
  EXPECT_TRUE(DeleteObject(section));
}

TEST(GetPixel, ReadsColorrefsFromLogicalRows) {
  for (const int bitCount : {24, 32}) {
    for (const bool topDown : {false, true}) {
      SCOPED_TRACE(testing::Message() << bitCount << (topDown ? " top-down" : " bottom-up"));
      gdi_test::Surface s(3, 2, bitCount, topDown);
      gdi_test::SetPixelAt(s.dib(), 2, 0, 0xAA030201);  // B 01, G 02, R 03
      EXPECT_EQ(GetPixel(s.dc(), 2, 0), RGB(3, 2, 1));
      EXPECT_EQ(GetPixel(s.dc(), 2, 1), RGB(0, 0, 0));
      // Row 0 is the top row whatever the order in memory.
      const std::size_t top = s.dib().row(0) - s.dib().bits().data();
      EXPECT_EQ(top, topDown ? 0u : s.dib().stride());
      for (const auto& [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {INT_MIN, INT_MAX}}) {
        EXPECT_EQ(GetPixel(s.dc(), x, y), CLR_INVALID);
      }
    }
  }
}

}  // namespace
