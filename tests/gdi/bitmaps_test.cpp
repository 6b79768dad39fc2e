// Making and describing bitmaps: DIB sections of each layout, headers they refuse, display-format
// bitmaps, GetObject's structures and sizes, GetPixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "gdi/bitmap_access.h"
#include "support.h"

namespace {

// A BITMAPINFO with room after its header for a V5 header's extra fields and a full colour
// table, as a caller on the platform lays it out.
struct InfoBuffer {
  // Must stay the first member, because info() reads the struct from its start as a BITMAPINFO.
  BITMAPINFOHEADER header{};
  // Begins at byte 40 of the struct. Past a 124-byte header, 84 bytes in, there is room for
  // exactly 256 entries of 4 bytes.
  std::array<std::uint8_t, 124 - 40 + 256 * sizeof(RGBQUAD)> after{};

  // The pointer goes into this object, so the buffer has to outlive the calls it is passed to.
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
  // BI_BITFIELDS masks lie at byte 40, whatever the header's size.
  void SetMasks(DWORD red, DWORD green, DWORD blue) {
    // With a 40-byte header the masks take bytes 40 to 51, the same place as the first three table
    // entries. With a 108-byte header they fall inside the header and leave the table alone.
    const DWORD masks[3] = {red, green, blue};
    std::memcpy(after.data(), masks, sizeof masks);
  }
  // Entry i of the table at biSize: B = i, G = 2i, R = 255 - i.
  void FillColourTable() {
    // Writes the full 256 entries whatever biClrUsed says, so only the header tells the callee how
    // many to take.
    for (std::size_t i = 0; i < 256; ++i) {
      // The casts wrap at a byte: entry 200 gets B = 200, G = 400 - 256 = 144, R = 55.
      const RGBQUAD q{static_cast<BYTE>(i), static_cast<BYTE>(2 * i), static_cast<BYTE>(255 - i),
                      0};
      // biSize must lie between 40 and 124: 40 puts the table at the start of `after`, 124 puts it
      // 84 bytes in, where it ends with the array.
      std::memcpy(after.data() + (header.biSize - 40) + i * sizeof q, &q, sizeof q);
    }
  }
};

// Fields not set here, such as biClrUsed, stay zero. Returning by value is fine, as info() takes
// the address afresh.
InfoBuffer infoFor(int width, int height, int bitCount, DWORD compression = BI_RGB) {
  InfoBuffer buffer;
  buffer.header.biSize = sizeof(BITMAPINFOHEADER);
  buffer.header.biWidth = width;
  buffer.header.biHeight = height;
  buffer.header.biPlanes = 1;
  buffer.header.biBitCount = static_cast<WORD>(bitCount);
  buffer.header.biCompression = compression;
  return buffer;
}

// Covers the padding at the end of the rows as well as the pixels.
bool allZero(const gdi::Dib& dib) {
  return std::ranges::all_of(dib.bits(), [](std::uint8_t b) { return b == 0; });
}

// One header to create a bitmap from, together with what the bitmap must then report.
struct Layout {
  int width;
  int height;  // as in biHeight: negative is top-down
  int bitCount;
  // Bytes per row, rounded up to a multiple of 4: 5 pixels at 24 bpp take 15 and give 16, 33
  // pixels at 1 bpp take 5 and give 8.
  LONG stride;
  DWORD compression = BI_RGB;
  DWORD clrUsed = 0;
  std::array<DWORD, 3> masks{};  // given for BI_BITFIELDS; what dsBitfields reports
  // Entries the bitmap must end up with, which can differ from clrUsed: 0 at 4 bpp means 16, while
  // 40 at 32 bpp means none.
  std::size_t tableSize = 0;
  DWORD headerSize = sizeof(BITMAPINFOHEADER);
};

TEST(CreateDIBSection, MakesZeroFilledBitmapsOfEachLayout) {
  constexpr std::array<DWORD, 3> k555{0x7C00, 0x03E0, 0x001F};
  constexpr std::array<DWORD, 3> k565{0xF800, 0x07E0, 0x001F};
  constexpr std::array<DWORD, 3> k888{0xFF0000, 0x00FF00, 0x0000FF};
  constexpr std::array<DWORD, 3> kRgbx{0xFF000000, 0x00FF0000, 0x0000FF00};
  const Layout layouts[] = {
      {5, 3, 24, 16, BI_RGB, 0, k888},
      {5, -3, 24, 16, BI_RGB, 0, k888},
      {4, 2, 24, 12, BI_RGB, 0, k888},
      {3, 7, 32, 12, BI_RGB, 0, k888},
      {3, -7, 32, 12, BI_RGB, 0, k888},
      {1, -1, 24, 4, BI_RGB, 0, k888},
      {33, 2, 1, 8, BI_RGB, 0, {}, 2},  // biClrUsed 0: the full table
      {33, -2, 1, 8, BI_RGB, 1, {}, 1},
      {9, 3, 4, 8, BI_RGB, 0, {}, 16},
      {9, 3, 4, 8, BI_RGB, 5, {}, 5},
      {5, -2, 8, 8, BI_RGB, 0, {}, 256},
      {5, 2, 8, 8, BI_RGB, 256, {}, 256},
      {5, 2, 8, 8, BI_RGB, 3, {}, 3, 124},  // a V5 header: the table follows its 124 bytes
      {3, 2, 16, 8, BI_RGB, 0, k555},
      {3, -2, 16, 8, BI_BITFIELDS, 0, k565},
      {3, 2, 16, 8, BI_BITFIELDS, 0, k565, 0, 108},  // masks inside a V4 header
      {2, 2, 32, 8, BI_BITFIELDS, 0, kRgbx},
      {2, 2, 32, 8, BI_RGB, 40, k888},  // a table above 8 bpp is a hint, ignored
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(testing::Message()
                 << l.width << " x " << l.height << " @ " << l.bitCount << ", compression "
                 << l.compression << ", biClrUsed " << l.clrUsed << ", biSize " << l.headerSize);
    InfoBuffer buffer = infoFor(l.width, l.height, l.bitCount, l.compression);
    buffer.header.biSize = l.headerSize;
    buffer.header.biClrUsed = l.clrUsed;
    // The order matters: biSize, set above, places the table, and masks behind a 40-byte header
    // then have to overwrite its first entries, not be overwritten by them.
    buffer.FillColourTable();
    if (l.compression == BI_BITFIELDS) buffer.SetMasks(l.masks[0], l.masks[1], l.masks[2]);
    void* bits = nullptr;
    const HBITMAP bitmap =
        CreateDIBSection(nullptr, buffer.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    const gdi::Dib* dib = gdi::DibOf(bitmap);
    // The pointer handed back is the bitmap's own storage, not a copy, so what the caller writes
    // there goes straight into the pixels.
    EXPECT_EQ(bits, dib->bits().data());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bits) % 4096, 0u) << "bits page-aligned";
    EXPECT_TRUE(allZero(*dib));
    EXPECT_EQ(dib->topDown(), l.height < 0);
    // Fatal on a mismatch, because the loop below indexes the palette up to tableSize.
    ASSERT_EQ(dib->palette().size(), l.tableSize);
    for (std::size_t i = 0; i < l.tableSize; ++i) {
      const RGBQUAD& q = dib->palette()[i];
      // Both sides are packed as 0xRRGGBB; entry 200 gives 0x3790C8.
      EXPECT_EQ(q.rgbBlue | q.rgbGreen << 8 | q.rgbRed << 16,
                static_cast<int>((i & 0xFF) | (2 * i & 0xFF) << 8 | (255 - i) << 16))
          << "entry " << i;
    }

    DIBSECTION ds{};
    ASSERT_EQ(GetObject(bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmWidth, l.width);
    EXPECT_EQ(ds.dsBm.bmHeight, std::abs(l.height));
    EXPECT_EQ(ds.dsBm.bmWidthBytes, l.stride);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, l.bitCount);
    EXPECT_EQ(ds.dsBm.bmPlanes, 1);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    // The description uses the plain 40-byte header even when the bitmap was made from a 108- or
    // 124-byte one.
    EXPECT_EQ(ds.dsBmih.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(ds.dsBmih.biHeight, l.height);  // the row order the caller asked for
    EXPECT_EQ(ds.dsBmih.biBitCount, l.bitCount);
    EXPECT_EQ(ds.dsBmih.biCompression, l.compression);
    // Reports the real table length, so a header that said 0 at 8 bpp reads back as 256.
    EXPECT_EQ(ds.dsBmih.biClrUsed, l.tableSize);
    EXPECT_EQ(ds.dsBmih.biSizeImage, static_cast<DWORD>(l.stride * std::abs(l.height)));
    // BI_RGB formats above 8 bpp report their implied masks too, such as 0x7C00, 0x03E0 and 0x001F
    // at 16 bpp; formats with a table report zeros.
    EXPECT_EQ(ds.dsBitfields[0], l.masks[0]);
    EXPECT_EQ(ds.dsBitfields[1], l.masks[1]);
    EXPECT_EQ(ds.dsBitfields[2], l.masks[2]);
    EXPECT_EQ(ds.dshSection, nullptr);
    EXPECT_TRUE(DeleteObject(bitmap));
  }
}

// A named change that turns an acceptable header into one that must be refused.
struct Refused {
  const char* what;
  std::function<void(InfoBuffer&)> change;
};

// Dib::row checks its row in debug builds; the row loops use uncheckedRow.
TEST(DibRows, RowOutsideTheBitmapFailsInDebugBuilds) {
  // Three pixels at 24 bpp take 9 bytes, padded to a stride of 12, so row 0 starts at byte 12 and
  // row 1 at byte 0.
  gdi::Dib dib(3, 2, 24, false);
  EXPECT_EQ(dib.row(0), dib.uncheckedRow(0));
  EXPECT_EQ(dib.row(0), dib.bits().data() + dib.stride());  // bottom-up: row 0 stored last
  // With NDEBUG defined, gtest runs the statement without expecting a death; the pointer is then
  // dropped and not read through.
  EXPECT_DEBUG_DEATH(static_cast<void>(dib.row(2)), "");
  EXPECT_DEBUG_DEATH(static_cast<void>(dib.row(-1)), "");
}

TEST(CreateDIBSection, RefusesHeadersItCannotHonour) {
  // Adapts a change to the header alone to the signature Refused stores. The inner lambda captures
  // by value, since it outlives this call.
  const auto set = [](auto change) { return [change](InfoBuffer& b) { change(b.header); }; };
  const auto bitfields = [](int bitCount, DWORD red, DWORD green, DWORD blue) {
    return [=](InfoBuffer& b) {
      b.header.biBitCount = static_cast<WORD>(bitCount);
      b.header.biCompression = BI_BITFIELDS;
      b.SetMasks(red, green, blue);
    };
  };
  const auto colours = [](int bitCount, DWORD clrUsed) {
    return [=](InfoBuffer& b) {
      b.header.biBitCount = static_cast<WORD>(bitCount);
      b.header.biClrUsed = clrUsed;
    };
  };
  // The mask cases break one rule at a time: 0xF800 and 0x0FE0 share bit 11, 0x0015 is 10101 in
  // binary, and 0x1F800 reaches bit 16.
  const std::vector<Refused> cases = {
      {"0 bpp", set([](auto& h) { h.biBitCount = 0; })},
      {"2 bpp", set([](auto& h) { h.biBitCount = 2; })},
      {"13 bpp", set([](auto& h) { h.biBitCount = 13; })},
      {"biClrUsed 3 at 1 bpp", colours(1, 3)},
      {"biClrUsed 17 at 4 bpp", colours(4, 17)},
      {"biClrUsed 257 at 8 bpp", colours(8, 257)},
      {"biClrUsed 0xFFFFFFFF at 8 bpp", colours(8, 0xFFFFFFFF)},
      {"bitfields at 24 bpp", bitfields(24, 0xFF0000, 0xFF00, 0xFF)},
      {"bitfields at 8 bpp", bitfields(8, 0xE0, 0x1C, 0x03)},
      {"bitfields red mask 0", bitfields(16, 0, 0x07E0, 0x001F)},
      {"bitfields masks overlap", bitfields(16, 0xF800, 0x0FE0, 0x001F)},
      {"bitfields mask with a gap", bitfields(16, 0xF800, 0x07E0, 0x0015)},
      {"bitfields mask past 16 bits", bitfields(16, 0x1F800, 0x07E0, 0x001F)},
      {"RLE8", set([](auto& h) { h.biCompression = BI_RLE8, h.biBitCount = 8; })},
      {"RLE4", set([](auto& h) { h.biCompression = BI_RLE4, h.biBitCount = 4; })},
      {"width 0", set([](auto& h) { h.biWidth = 0; })},
      {"width -4", set([](auto& h) { h.biWidth = -4; })},
      {"width too large", set([](auto& h) { h.biWidth = gdi::kMaxDimension + 1; })},
      {"height 0", set([](auto& h) { h.biHeight = 0; })},
      {"height INT_MIN", set([](auto& h) { h.biHeight = INT_MIN; })},
      {"height too large", set([](auto& h) { h.biHeight = gdi::kMaxDimension + 1; })},
      {"top-down too large", set([](auto& h) { h.biHeight = -(gdi::kMaxDimension + 1); })},
      {"image too large", set([](auto& h) {
         // Both sides are at the largest value not refused by the cases above, so it is the total
         // size that must cause the refusal.
         h.biWidth = h.biHeight = gdi::kMaxDimension;
         h.biBitCount = 32;
       })},
      {"planes 0", set([](auto& h) { h.biPlanes = 0; })},
      {"planes 2", set([](auto& h) { h.biPlanes = 2; })},
      {"core header size", set([](auto& h) { h.biSize = 12; })},
      {"header size 41", set([](auto& h) { h.biSize = 41; })},
      // Headers only files hold: a BITMAPINFO starts with one of the platform's own structures.
      {"52-byte header", set([](auto& h) { h.biSize = 52; })},
      {"OS/2 2.x header", set([](auto& h) { h.biSize = 64; })},
      {"header size 0xFFFFFFFF at 8 bpp", set([](auto& h) {
         h.biSize = 0xFFFFFFFF;
         h.biBitCount = 8;
       })},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    // This header is accepted as it stands, as the end of RefusesBadArguments shows, so a refusal
    // here comes from the change applied next.
    InfoBuffer buffer = infoFor(4, 4, 24);
    c.change(buffer);
    void* bits = &buffer;  // must be reset to nullptr
    EXPECT_EQ(CreateDIBSection(nullptr, buffer.info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
  }
}

TEST(CreateDIBSection, RefusesBadArguments) {
  const InfoBuffer buffer = infoFor(4, 4, 24);
  const BITMAPINFO* info = buffer.info();
  void* bits = nullptr;
  // Its address serves as a non-null section handle, which must be refused.
  int section = 0;
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  // 2 is neither DIB_RGB_COLORS nor DIB_PAL_COLORS.
  EXPECT_EQ(CreateDIBSection(nullptr, info, 2, &bits, nullptr, 0), nullptr);
  // No logical palette exists for the indices to name, at any depth.
  EXPECT_EQ(CreateDIBSection(nullptr, info, DIB_PAL_COLORS, &bits, nullptr, 0), nullptr);
  const InfoBuffer indexed = infoFor(4, 4, 8);
  EXPECT_EQ(CreateDIBSection(nullptr, indexed.info(), DIB_PAL_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, &section, 0), nullptr);
  // A null DC is accepted, but a non-null one has to be a real handle.
  EXPECT_EQ(
      CreateDIBSection(reinterpret_cast<HDC>(0x12345), info, DIB_RGB_COLORS, &bits, nullptr, 0),
      nullptr);
  // Without ppvBits it still works.
  const HBITMAP bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, nullptr, nullptr, 0);
  EXPECT_NE(bitmap, nullptr);
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(CreateCompatibleBitmap, MakesZeroFilledDisplayFormatBitmaps) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, 6, 2);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(gdi::DibOf(bitmap)->bitCount(), 32);
  EXPECT_TRUE(allZero(*gdi::DibOf(bitmap)));
  DIBSECTION ds{};
  // Not a DIB section: only a BITMAP, with no pixel pointer, even when a DIBSECTION would fit.
  EXPECT_EQ(GetObject(bitmap, sizeof ds, &ds), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(ds.dsBm.bmWidth, 6);
  EXPECT_EQ(ds.dsBm.bmHeight, 2);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 24);
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
  EXPECT_EQ(ds.dsBm.bmBits, nullptr);
  // A null buffer asks for the size needed, again that of a BITMAP alone.
  EXPECT_EQ(GetObject(bitmap, 0, nullptr), static_cast<int>(sizeof(BITMAP)));

  // A zero dimension gives the 1 x 1 stock bitmap; a negative one nothing.
  const HGDIOBJ stock = SelectObject(dc, bitmap);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 5), stock);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 5, 0), stock);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 5), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 5, INT_MIN), nullptr);
  // The byte count is far beyond 32 bits, so the request must fail and not wrap to a small size.
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, INT_MAX, INT_MAX), nullptr);
  // The bitmap has to leave the DC before it is deleted.
  SelectObject(dc, stock);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(GetObject, SizesFollowTheBuffer) {
  const HBITMAP section = gdi::CreateBitmapFromDib(gdi::Dib(3, 3, 24, false));
  EXPECT_EQ(GetObject(section, 0, nullptr), static_cast<int>(sizeof(DIBSECTION)));
  BITMAP bm{};
  // A buffer too small for a DIBSECTION gets its leading BITMAP, here with the pixel pointer
  // filled in.
  EXPECT_EQ(GetObject(section, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBits, gdi::DibOf(section)->bits().data());
  EXPECT_EQ(GetObject(section, sizeof bm - 1, &bm), 0);
  EXPECT_EQ(GetObject(section, -1, &bm), 0);
  EXPECT_TRUE(DeleteObject(section));
}

// Whatever the format, the bitmap is a DIB section that describes itself, and a zero-filled one
// reads as its first table entry or black.
TEST(CreateBitmapFromDib, AdoptsEveryFormat) {
  // RGBQUAD lists blue first, so GetPixel returns this as RGB(0, 0x80, 0x80).
  const RGBQUAD teal{0x80, 0x80, 0x00, 0};
  const std::vector<gdi::DibFormat> formats = {
      gdi::DibFormat::Indexed(1, {teal, teal}),
      gdi::DibFormat::Indexed(4, std::vector<RGBQUAD>(16, teal)),
      gdi::DibFormat::Indexed(8, {teal}),
      gdi::DibFormat::Rgb(16),
      gdi::DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F),
      gdi::DibFormat::Rgb(24),
      gdi::DibFormat::Rgb(32),
      gdi::DibFormat::Bitfields(32, 0xFF000000, 0x00FF0000, 0x0000FF00),
  };
  for (const gdi::DibFormat& format : formats) {
    SCOPED_TRACE(testing::Message()
                 << format.bitCount << " bpp, compression " << format.compression);
    const gdi_test::Surface s(gdi::Dib(5, 3, format, false));
    EXPECT_TRUE(gdi::DibOf(s.bitmap())->format() == format);
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(s.bitmap(), sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBitsPixel, format.bitCount);
    EXPECT_EQ(ds.dsBm.bmBits, gdi::DibOf(s.bitmap())->bits().data());
    EXPECT_EQ(ds.dsBmih.biCompression, format.compression);
    EXPECT_EQ(ds.dsBmih.biClrUsed, format.palette.size());
    if (format.compression == BI_BITFIELDS) {
      EXPECT_EQ(ds.dsBitfields[0], format.redMask);
      EXPECT_EQ(ds.dsBitfields[1], format.greenMask);
      EXPECT_EQ(ds.dsBitfields[2], format.blueMask);
    }
    // (4, 2) is the last pixel of the 5 x 3 bitmap. Its raw value 0 means table entry 0 up to 8
    // bpp, and three empty channels above that.
    EXPECT_EQ(GetPixel(s.dc(), 4, 2), format.bitCount <= 8 ? RGB(0, 0x80, 0x80) : RGB(0, 0, 0));
  }
}

TEST(GetPixel, ReadsColorrefsFromLogicalRows) {
  for (const int bitCount : {24, 32}) {
    for (const bool topDown : {false, true}) {
      SCOPED_TRACE(testing::Message() << bitCount << (topDown ? " top-down" : " bottom-up"));
      gdi_test::Surface s(3, 2, bitCount, topDown);
      // The top byte, 0xAA, must not reach the result: a COLORREF is laid out as 0x00BBGGRR, so
      // RGB(3, 2, 1) is 0x00010203.
      gdi_test::SetPixelAt(s.dib(), 2, 0, 0xAA030201);  // B 01, G 02, R 03
      EXPECT_EQ(GetPixel(s.dc(), 2, 0), RGB(3, 2, 1));
      EXPECT_EQ(GetPixel(s.dc(), 2, 1), RGB(0, 0, 0));
      // Row 0 is the top row whatever the order in memory.
      const std::size_t top = s.dib().row(0) - s.dib().bits().data();
      EXPECT_EQ(top, topDown ? 0u : s.dib().stride());
      // The first four points lie one step outside each edge, the last at the extremes of int.
      // Only the first needs to spell out std::pair for the list's type to be deduced.
      for (const auto& [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {INT_MIN, INT_MAX}}) {
        EXPECT_EQ(GetPixel(s.dc(), x, y), CLR_INVALID);
      }
    }
  }
}

}  // namespace
