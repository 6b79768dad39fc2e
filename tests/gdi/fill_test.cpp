// Solid brushes and FillRect: the fill in every DIB format against the tests' own reading of the
// platform's rules (nearest table colour, each channel's top bits), clipping, rectangles that
// fill nothing, the handles the calls refuse, and every row kernel of the fill against the fill
// a pixel at a time.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "format_codec.h"
#include "support.h"

namespace {

using gdi::DibFormat;
using gdi_test::Rgb;
using gdi_test::Surface;

constexpr Rgb kColour{200, 30, 90};

struct Brush {
  HBRUSH handle;
  explicit Brush(Rgb c) : handle(CreateSolidBrush(RGB(c.r, c.g, c.b))) {}
  ~Brush() { DeleteObject(handle); }
};

// What a fill leaves: `before` with every pixel of `rect` inside the bitmap set to the colour's
// raw value in the format; padding as it was.
gdi::Dib expectedFill(const gdi::Dib& before, const RECT& rect, Rgb colour) {
  gdi::Dib expected = before;
  const std::uint32_t raw = gdi_test::RawFor(before.format(), colour);
  for (int y = 0; y < before.height(); ++y) {
    for (int x = 0; x < before.width(); ++x) {
      const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
      if (inside) gdi_test::SetRawAt(expected, x, y, raw);
    }
  }
  return expected;
}

struct NamedFormat {
  const char* name;
  DibFormat format;
};

RGBQUAD quad(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return {b, g, r, 0};
}

// The 4 bpp table holds colours near kColour at different distances; the 8 bpp one a colour many
// times over, where the lowest index wins.
const std::vector<NamedFormat>& namedFormats() {
  static const std::vector<NamedFormat> formats = {
      {"1 bpp", DibFormat::Indexed(1, {quad(0, 0, 0), quad(255, 255, 255)})},
      {"4 bpp", DibFormat::Indexed(4, {quad(0, 0, 0), quad(255, 0, 0), quad(190, 40, 80),
                                       quad(200, 30, 100), quad(0, 0, 255)})},
      {"8 bpp", DibFormat::Indexed(8, std::vector<RGBQUAD>(200, quad(10, 10, 10)))},
      {"16 bpp 5-5-5", DibFormat::Rgb(16)},
      {"16 bpp 5-6-5", DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F)},
      {"16 bpp 4-4-4", DibFormat::Bitfields(16, 0x0F00, 0x00F0, 0x000F)},
      {"24 bpp", DibFormat::Rgb(24)},
      {"32 bpp", DibFormat::Rgb(32)},
      {"32 bpp RGBX bit fields", DibFormat::Bitfields(32, 0xFF000000, 0x00FF0000, 0x0000FF00)},
  };
  return formats;
}

// A bitmap of `format` whose every byte, padding included, is a marker a fill never writes.
gdi::Dib marked(const DibFormat& format, bool topDown) {
  gdi::Dib dib(9, 4, format, topDown);
  for (std::uint8_t& byte : dib.bits()) byte = 0xA5;
  return dib;
}

TEST(FillRect, FillsTheRectangleInEveryFormatAndNothingElse) {
  const Brush brush(kColour);
  const std::vector<RECT> rects = {
      {1, 1, 8, 3},      // inside
      {0, 0, 9, 4},      // the whole bitmap
      {3, 2, 4, 3},      // one pixel
      {-5, -3, 2, 2},    // over the top left corner
      {7, 3, 100, 100},  // over the bottom right corner
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
  };
  for (const NamedFormat& f : namedFormats()) {
    for (const bool topDown : {false, true}) {
      for (const RECT& rect : rects) {
        SCOPED_TRACE(testing::Message()
                     << f.name << (topDown ? " top-down " : " bottom-up ") << rect.left << ","
                     << rect.top << "," << rect.right << "," << rect.bottom);
        const Surface s(marked(f.format, topDown));
        const gdi::Dib before = s.dib();
        EXPECT_NE(FillRect(s.dc(), &rect, brush.handle), 0);
        EXPECT_EQ(gdi_test::ByteDifference(expectedFill(before, rect, kColour), s.dib()), "");
      }
    }
  }
}

// Runs long enough for the vector loops and for 24 bpp's string copy (past 12 KiB: 4400 wide),
// rows end to end (every width at 32 bpp, 160 and 4400 at every depth) and with padding, odd
// offsets and clipped rectangles, each on a buffer of noise, so that a bit written beside the run
// shows; one colour whose pixel is one repeated byte (memset's).
TEST(FillRect, EveryKernelWritesWhatTheFillAPixelAtATimeDoes) {
  using gdi_test::Path;
  for (const Rgb colour : {kColour, Rgb{0, 0, 0}}) {
    const Brush brush(colour);
    for (const NamedFormat& f : namedFormats()) {
      for (const int width : {1, 43, 131, 160, 4400}) {
        const std::vector<RECT> rects = {
            {0, 0, width, 9}, {1, 1, width - 1, 8}, {3, 0, width, 2}, {-7, -2, width + 9, 12}};
        for (const bool topDown : {false, true}) {
          gdi::Dib noise(width, 9, f.format, topDown);
          std::uint32_t state = 12345;
          for (std::uint8_t& byte : noise.bits()) {
            state = state * 1103515245 + 12345;
            byte = static_cast<std::uint8_t>(state >> 16);
          }
          for (const RECT& rect : rects) {
            const Surface reference{gdi::Dib(noise)};
            {
              const gdi_test::PathScope scope(Path{Path::Kind::kGeneric});
              ASSERT_NE(FillRect(reference.dc(), &rect, brush.handle), 0);
            }
            for (const Path& path : gdi_test::AllPaths()) {
              SCOPED_TRACE(testing::Message()
                           << f.name << " " << width << (topDown ? " top-down " : " bottom-up ")
                           << rect.left << "," << rect.top << "," << rect.right << ","
                           << rect.bottom << " " << gdi_test::PathName(path) << " colour "
                           << int{colour.r});
              const Surface s{gdi::Dib(noise)};
              const gdi_test::PathScope scope(path);
              ASSERT_NE(FillRect(s.dc(), &rect, brush.handle), 0);
              EXPECT_EQ(gdi_test::ByteDifference(reference.dib(), s.dib()), "");
            }
          }
        }
      }
    }
  }
}

TEST(FillRect, ReadsBackAsTheNearestColourTheFormatHolds) {
  const Brush brush(kColour);
  const RECT all{0, 0, 9, 4};
  for (const NamedFormat& f : namedFormats()) {
    SCOPED_TRACE(f.name);
    const Surface s(marked(f.format, false));
    ASSERT_NE(FillRect(s.dc(), &all, brush.handle), 0);
    const Rgb got = gdi_test::ColourOf(f.format, gdi_test::RawFor(f.format, kColour));
    EXPECT_EQ(GetPixel(s.dc(), 8, 3), RGB(got.r, got.g, got.b));
  }
  // The 4 bpp table's nearest entry to (200, 30, 90) is (200, 30, 100), at a squared distance of
  // 100 against 300 for (190, 40, 80).
  const Surface s(marked(namedFormats()[1].format, false));
  ASSERT_NE(FillRect(s.dc(), &all, brush.handle), 0);
  EXPECT_EQ(GetPixel(s.dc(), 0, 0), RGB(200, 30, 100));
}

TEST(FillRect, EmptyAndInvertedRectanglesFillNothing) {
  const Brush brush(kColour);
  for (const RECT& rect : std::vector<RECT>{
           {2, 1, 2, 3}, {2, 1, 5, 1}, {5, 1, 2, 3}, {2, 3, 5, 1}, {9, 0, 20, 4}, {0, -5, 9, 0}}) {
    SCOPED_TRACE(testing::Message()
                 << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom);
    const Surface s(marked(DibFormat::Rgb(24), false));
    const gdi::Dib before = s.dib();
    EXPECT_NE(FillRect(s.dc(), &rect, brush.handle), 0);
    EXPECT_EQ(gdi_test::ByteDifference(before, s.dib()), "");
  }
}

TEST(FillRect, RefusesUnknownHandlesAndANullRectangle) {
  const Surface s(marked(DibFormat::Rgb(32), false));
  const gdi::Dib before = s.dib();
  const RECT rect{0, 0, 9, 4};
  const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(FillRect(s.dc(), nullptr, brush), 0);
  EXPECT_EQ(FillRect(nullptr, &rect, brush), 0);
  EXPECT_EQ(FillRect(reinterpret_cast<HDC>(s.bitmap()), &rect, brush), 0);
  EXPECT_EQ(FillRect(s.dc(), &rect, nullptr), 0);
  EXPECT_EQ(FillRect(s.dc(), &rect, reinterpret_cast<HBRUSH>(s.dc())), 0);
  // Once deleted, a brush is gone.
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_EQ(FillRect(s.dc(), &rect, brush), 0);
  EXPECT_EQ(gdi_test::ByteDifference(before, s.dib()), "");
}

}  // namespace
