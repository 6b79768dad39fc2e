// WriteBmp: the exact bytes of a known file, zero padding whatever the bitmap holds there, and
// round trips through ReadBmp for both depths, both row orders and widths that need padding.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bmp/bmp_fixture.h"
#include "gdi/bmp.h"

namespace {

using bmp_test::PutI32;
using bmp_test::PutU16;
using bmp_test::PutU32;

// A value for each byte of each pixel, independent of where the bitmap keeps it.
std::uint8_t PixelByte(int x, int y, int channel) {
  return static_cast<std::uint8_t>(x * 7 + y * 53 + channel * 101 + 1);
}

gdi::Dib MakePatterned(int width, int height, int bitCount, bool topDown) {
  gdi::Dib dib(width, height, bitCount, topDown);
  std::fill(dib.bits().begin(), dib.bits().end(), std::uint8_t{0xAA});  // dirty padding too
  const int channels = bitCount / 8;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) dib.row(y)[x * channels + c] = PixelByte(x, y, c);
    }
  }
  return dib;
}

TEST(WriteBmp, HeaderOf271By42BottomUp24IsExact) {
  const auto file = gdi::WriteBmp(MakePatterned(271, 42, 24, false));

  std::vector<std::uint8_t> expected;
  PutU16(expected, 0x4D42);  // "BM"
  PutU32(expected, 34326);   // bfSize
  PutU32(expected, 0);       // bfReserved1, bfReserved2
  PutU32(expected, 54);      // bfOffBits
  PutU32(expected, 40);      // biSize
  PutI32(expected, 271);
  PutI32(expected, 42);
  PutU16(expected, 1);      // biPlanes
  PutU16(expected, 24);     // biBitCount
  PutU32(expected, 0);      // biCompression: BI_RGB
  PutU32(expected, 34272);  // biSizeImage: 816 * 42
  PutI32(expected, 0);      // biXPelsPerMeter
  PutI32(expected, 0);      // biYPelsPerMeter
  PutU32(expected, 0);      // biClrUsed
  PutU32(expected, 0);      // biClrImportant
  ASSERT_EQ(expected.size(), 54u);

  ASSERT_EQ(file.size(), 34326u);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin()));
}

// Bottom-up: the first stored row is the bottom one. Padding is zero although the bitmap's
// padding bytes were not.
TEST(WriteBmp, StoresRowsBottomUpWithZeroPadding) {
  const auto file = gdi::WriteBmp(MakePatterned(271, 42, 24, false));
  constexpr std::size_t kStride = 816;
  for (int fileRow = 0; fileRow < 42; ++fileRow) {
    const std::size_t start = 54 + fileRow * kStride;
    const int y = 41 - fileRow;
    for (int x = 0; x < 271; ++x) {
      for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(file[start + x * 3 + c], PixelByte(x, y, c)) << "x " << x << " y " << y;
      }
    }
    for (std::size_t i = 813; i < kStride; ++i) ASSERT_EQ(file[start + i], 0) << "row " << y;
  }
}

TEST(WriteBmp, TopDownHasNegativeHeightAndTopRowFirst) {
  const auto file = gdi::WriteBmp(MakePatterned(3, 5, 32, true));
  ASSERT_EQ(file.size(), 54u + 12 * 5);
  const auto height = static_cast<std::int32_t>(file[22] | file[23] << 8 | file[24] << 16 |
                                                static_cast<std::uint32_t>(file[25]) << 24);
  EXPECT_EQ(height, -5);
  EXPECT_EQ(file[28], 32);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(file[54 + c], PixelByte(0, 0, c));
}

struct Shape {
  int width;
  int height;
  int bitCount;
  bool topDown;
};

class BmpRoundTrip : public testing::TestWithParam<Shape> {};

TEST_P(BmpRoundTrip, KeepsLayoutAndEveryPixel) {
  const Shape s = GetParam();
  const gdi::Dib original = MakePatterned(s.width, s.height, s.bitCount, s.topDown);
  const gdi::Dib read = gdi::ReadBmp(gdi::WriteBmp(original));

  ASSERT_EQ(read.width(), s.width);
  ASSERT_EQ(read.height(), s.height);
  ASSERT_EQ(read.bitCount(), s.bitCount);
  ASSERT_EQ(read.topDown(), s.topDown);
  const int channels = s.bitCount / 8;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      for (int c = 0; c < channels; ++c) {
        ASSERT_EQ(read.row(y)[x * channels + c], PixelByte(x, y, c)) << "x " << x << " y " << y;
      }
    }
  }
}

// Widths 1, 2, 3, 5 and 271 leave 3, 2, 3, 1 and 3 bytes of padding at 24 bpp.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Shapes, BmpRoundTrip, testing::Values(
    Shape{1, 1, 24, false}, Shape{2, 3, 24, true}, Shape{3, 2, 24, false}, Shape{4, 4, 24, true},
    Shape{5, 3, 24, false}, Shape{271, 42, 24, false}, Shape{271, 42, 24, true},
    Shape{1, 1, 32, true}, Shape{3, 2, 32, false}, Shape{7, 4, 32, true}),
    [](const auto& info) {
      const Shape& s = info.param;
      return std::to_string(s.width) + "x" + std::to_string(s.height) + "_" +
             std::to_string(s.bitCount) + (s.topDown ? "_TopDown" : "_BottomUp");
    });
// clang-format on

}  // namespace
