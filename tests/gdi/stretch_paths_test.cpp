// The row kernels against the generic path: the same random calls on the same pre-filled
// destinations must leave the same bytes, and those the rules expect, for every pair of formats
// that has row loops. Conversions between the
// formats, byte by byte.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "support.h"

namespace {

using gdi_test::Call;
using gdi_test::Path;
using gdi_test::Surface;

struct RandomCase {
  int srcWidth, srcHeight, srcBits, dstWidth, dstHeight, dstBits;
  bool srcTopDown, dstTopDown;
  Call call;
};

// Rows of up to 70 pixels, so the 16-pixel SIMD steps run with every tail length; mostly equal
// extents, since those are what the kernels take. A run starts near the edge it grows away from,
// so that most calls copy many pixels and some overhang.
RandomCase draw(std::mt19937& random) {
  const auto between = [&](int lo, int hi) {
    return std::uniform_int_distribution(lo, hi)(random);
  };
  const auto sign = [&] { return between(0, 1) ? 1 : -1; };
  const auto origin = [&](int extent, int size) {
    return extent > 0 ? between(-8, size / 2) : between(size / 2, size + 8);
  };
  RandomCase c{};
  c.srcWidth = between(1, 70);
  c.srcHeight = between(1, 6);
  c.dstWidth = between(1, 70);
  c.dstHeight = between(1, 6);
  // The pairs with row loops: 24 and 32 bits either way, 8 bits between equal tables, the
  // palette and 16-bit formats into 32 bits, and 24 and 32 bits into an 8-bit palette.
  constexpr std::pair<int, int> kPairs[] = {{24, 24}, {24, 32}, {32, 24}, {32, 32}, {8, 8}, {1, 32},
                                            {4, 32},  {8, 32},  {16, 32}, {24, 8},  {32, 8}};
  std::tie(c.srcBits, c.dstBits) = kPairs[between(0, static_cast<int>(std::size(kPairs)) - 1)];
  c.srcTopDown = between(0, 1);
  c.dstTopDown = between(0, 1);
  const int w = between(1, 75);
  const int h = between(1, 7);
  const bool equal = between(0, 9) < 8;
  const int wDest = sign() * w;
  const int hDest = sign() * h;
  const int wSrc = sign() * (equal ? w : between(1, 75));
  const int hSrc = sign() * (equal ? h : between(1, 7));
  c.call = {origin(wDest, c.dstWidth), origin(hDest, c.dstHeight), wDest, hDest,
            origin(wSrc, c.srcWidth),  origin(hSrc, c.srcHeight),  wSrc,  hSrc};
  return c;
}

// 8 bpp bitmaps share one table, so their copies carry indices; the 4 bpp table is short, so
// some indices lie past it.
gdi::DibFormat formatFor(int bitCount) {
  if (bitCount == 16) return gdi::DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F);
  if (bitCount > 8) return gdi::DibFormat::Rgb(bitCount);
  std::vector<RGBQUAD> table(bitCount == 4 ? 11 : std::size_t{1} << bitCount);
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i * 3), static_cast<BYTE>(i * 7), 0};
  }
  return gdi::DibFormat::Indexed(bitCount, std::move(table));
}

TEST(StretchPaths, KernelsMatchTheGenericPathOnRandomCalls) {
  std::mt19937 random(20240611);
  for (int n = 0; n < 600; ++n) {
    const RandomCase c = draw(random);
    SCOPED_TRACE(testing::Message() << "case " << n << ": " << c.call << ", " << c.srcWidth << "x"
                                    << c.srcHeight << "@" << c.srcBits << " to " << c.dstWidth
                                    << "x" << c.dstHeight << "@" << c.dstBits);
    const Surface src(gdi::Dib(c.srcWidth, c.srcHeight, formatFor(c.srcBits), c.srcTopDown));
    const Surface dst(gdi::Dib(c.dstWidth, c.dstHeight, formatFor(c.dstBits), c.dstTopDown));
    for (std::uint8_t& byte : src.dib().bits()) byte = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> prefill(dst.dib().bits().size());
    for (std::uint8_t& byte : prefill) byte = static_cast<std::uint8_t>(random());
    std::ranges::copy(prefill, dst.dib().bits().begin());
    const gdi::Dib expected = gdi_test::ExpectedStretch(src.dib(), dst.dib(), c.call);

    std::optional<gdi::Dib> generic;
    for (const Path& path : gdi_test::AllPaths()) {
      SCOPED_TRACE(PathName(path));
      const gdi_test::PathScope scope(path);
      std::ranges::copy(prefill, dst.dib().bits().begin());
      ASSERT_TRUE(gdi_test::Stretch(dst, c.call, src));
      if (!generic) generic = dst.dib();
      EXPECT_EQ(gdi_test::Difference(*generic, dst.dib()), "");
      // The tests' reference carries bytes, so it serves where the depths copy byte for byte.
      if ((c.srcBits >= 24 && c.dstBits >= 24) || c.srcBits == c.dstBits) {
        EXPECT_EQ(gdi_test::Difference(expected, dst.dib()), "");
      }
    }
  }
}

// Whole bitmaps whose rows lie end to end (no padding at 68 pixels), copied one for one in the
// same row order on both sides, which the kernels take as one run from the lowest row in memory;
// opposite orders and a mirrored y, which they take row by row, beside them. Last, the blocks'
// streaming threshold at 0: the one-run copies stream, those row by row keep plain stores.
TEST(StretchPaths, RowsEndToEndMatchTheGenericPath) {
  constexpr int kWidth = 68;
  constexpr int kHeight = 5;
  constexpr std::pair<int, int> kPairs[] = {{32, 32}, {24, 24}, {24, 32}, {32, 24}, {8, 8},
                                            {16, 32}, {8, 32},  {24, 8},  {32, 8}};
  std::mt19937 random(5);
  for (const auto& [srcBits, dstBits] : kPairs) {
    for (const bool srcTopDown : {false, true}) {
      for (const bool dstTopDown : {false, true}) {
        const Surface src(gdi::Dib(kWidth, kHeight, formatFor(srcBits), srcTopDown));
        const Surface dst(gdi::Dib(kWidth, kHeight, formatFor(dstBits), dstTopDown));
        for (std::uint8_t& byte : src.dib().bits()) byte = static_cast<std::uint8_t>(random());
        for (const Call& call : {Call{0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight},
                                 Call{0, 0, kWidth, kHeight, 0, kHeight, kWidth, -kHeight}}) {
          SCOPED_TRACE(testing::Message()
                       << srcBits << (srcTopDown ? " top-down" : " bottom-up") << " to " << dstBits
                       << (dstTopDown ? " top-down " : " bottom-up ") << call);
          std::optional<gdi::Dib> generic;
          for (const Path& path : gdi_test::AllPaths()) {
            SCOPED_TRACE(PathName(path));
            const gdi_test::PathScope scope(path);
            for (std::uint8_t& byte : dst.dib().bits()) byte = 0x5A;
            ASSERT_TRUE(gdi_test::Stretch(dst, call, src));
            if (!generic) generic = dst.dib();
            EXPECT_EQ(gdi_test::Difference(*generic, dst.dib()), "");
          }
          const gdi::CopyPathsScope blocks({.blockStreamingAbove = 0});
          for (std::uint8_t& byte : dst.dib().bits()) byte = 0x5A;
          ASSERT_TRUE(gdi_test::Stretch(dst, call, src));
          EXPECT_EQ(gdi_test::Difference(*generic, dst.dib()), "") << "blocks streaming";
        }
      }
    }
  }
}

struct NamedSource {
  const char* name;
  gdi::DibFormat format;
};

// The converting kernels widen each mask's channels by their own arithmetic and read palettes
// in steps of 8 to 32 pixels: every width of channel, channels at either end of the pixel, and
// row lengths around each step, against the generic path.
std::vector<NamedSource> convertingSources() {
  using gdi::DibFormat;
  std::vector<RGBQUAD> table(256);
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = {static_cast<BYTE>(i * 7), static_cast<BYTE>(i * 13), static_cast<BYTE>(i), 0};
  }
  std::vector<RGBQUAD> shortTable(table.begin(), table.begin() + 11);
  return {
      {"4/11", DibFormat::Indexed(4, shortTable)},
      {"8/256", DibFormat::Indexed(8, table)},
      {"8/11", DibFormat::Indexed(8, shortTable)},
      {"16 555", DibFormat::Rgb(16)},
      {"16 565", DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F)},
      {"16 565 blue high", DibFormat::Bitfields(16, 0x001F, 0x07E0, 0xF800)},
      {"16 444", DibFormat::Bitfields(16, 0x0F00, 0x00F0, 0x000F)},
      {"16 3-3-10", DibFormat::Bitfields(16, 0x0007, 0x0038, 0xFFC0)},
      {"16 5-10-1", DibFormat::Bitfields(16, 0xF800, 0x07FE, 0x0001)},
      {"16 2-7-7", DibFormat::Bitfields(16, 0xC000, 0x3F80, 0x007F)},
      {"32 10-10-10", DibFormat::Bitfields(32, 0x3FF00000, 0x000FFC00, 0x000003FF)},
      {"32 RGBX", DibFormat::Bitfields(32, 0xFF000000, 0x00FF0000, 0x0000FF00)},
      {"32 16-8-8", DibFormat::Bitfields(32, 0xFFFF0000, 0x0000FF00, 0x000000FF)},
      {"32 1-6-3", DibFormat::Bitfields(32, 0x80000000, 0x0000FC00, 0x00000007)},
      {"32 5-6-5 low", DibFormat::Bitfields(32, 0xF800, 0x07E0, 0x001F)},
  };
}

TEST(StretchPaths, ConvertingKernelsMatchTheGenericPath) {
  std::mt19937 random(77);
  for (const NamedSource& from : convertingSources()) {
    for (const int width : {1, 7, 8, 9, 15, 16, 17, 31, 33, 64, 70, 97}) {
      const Surface src(gdi::Dib(width + 3, 2, from.format, false));
      const Surface dst(gdi::Dib(width, 2, gdi::DibFormat::Rgb(32), true));
      for (std::uint8_t& byte : src.dib().bits()) byte = static_cast<std::uint8_t>(random());
      std::vector<std::uint8_t> prefill(dst.dib().bits().size());
      for (std::uint8_t& byte : prefill) byte = static_cast<std::uint8_t>(random());
      for (const int xSrc : {0, 1, 3}) {
        for (const bool mirrored : {false, true}) {
          const Call call{
              0, 0, width, 2, mirrored ? xSrc + width : xSrc, 0, mirrored ? -width : width, 2};
          SCOPED_TRACE(testing::Message() << from.name << ", " << call);
          std::optional<gdi::Dib> generic;
          for (const Path& path : gdi_test::AllPaths()) {
            SCOPED_TRACE(PathName(path));
            const gdi_test::PathScope scope(path);
            std::ranges::copy(prefill, dst.dib().bits().begin());
            ASSERT_TRUE(gdi_test::Stretch(dst, call, src));
            if (!generic) generic = dst.dib();
            EXPECT_EQ(gdi_test::Difference(*generic, dst.dib()), "");
          }
        }
      }
    }
  }
}

struct Conversion {
  int srcBits;
  int dstBits;
  std::vector<std::uint8_t> pixel;  // what destination pixel 0 holds afterwards
};

// 24 into 32 bits writes a zero fourth byte, 32 into 24 drops it, 32 into 32 keeps it; the
// destination's padding byte stays as it was.
TEST(StretchPaths, ConvertsBetweenFormats) {
  const std::vector<Conversion> cases = {
      {24, 32, {0x11, 0x22, 0x33, 0x00}},
      {32, 24, {0x11, 0x22, 0x33}},
      {32, 32, {0x11, 0x22, 0x33, 0x44}},
      {24, 24, {0x11, 0x22, 0x33}},
  };
  constexpr int kWidth = 21;  // a SIMD step and a tail; 63 bytes a row at 24 bpp, so 1 padding
  for (const Conversion& c : cases) {
    for (const Path& path : gdi_test::AllPaths()) {
      for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.srcBits << " to " << c.dstBits << ", "
                                        << PathName(path) << (mirrored ? ", mirrored" : ""));
        const gdi_test::PathScope scope(path);
        const Surface src(kWidth, 1, c.srcBits, false);
        const Surface dst(kWidth, 1, c.dstBits, true);
        for (int x = 0; x < kWidth; ++x) gdi_test::SetPixelAt(src.dib(), x, 0, 0x44332211);
        gdi_test::FillBytes(dst.dib(), 0xEE);
        const BOOL done = mirrored ? StretchBlt(dst.dc(), 0, 0, kWidth, 1, src.dc(), kWidth - 1, 0,
                                                -kWidth, 1, SRCCOPY)
                                   : BitBlt(dst.dc(), 0, 0, kWidth, 1, src.dc(), 0, 0, SRCCOPY);
        ASSERT_TRUE(done);
        const auto bytes = dst.dib().bits();
        const std::size_t pixelBytes = c.pixel.size();
        for (int x = 0; x < kWidth; ++x) {
          const auto got = bytes.subspan(x * pixelBytes, pixelBytes);
          EXPECT_TRUE(std::ranges::equal(got, c.pixel)) << "pixel " << x;
        }
        for (std::size_t i = kWidth * pixelBytes; i < bytes.size(); ++i) {
          EXPECT_EQ(bytes[i], 0xEE) << "padding byte " << i;
        }
      }
    }
  }
}

}  // namespace
