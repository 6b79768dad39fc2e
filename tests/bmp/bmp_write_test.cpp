// WriteBmp: the exact bytes of a known file, zero padding whatever the bitmap holds there, the
// header, masks and colour table of every format, and round trips through ReadBmp for every
// uncompressed format, both row orders and widths that need padding.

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
std::uint8_t pixelByte(int x, int y, int channel) {
  return static_cast<std::uint8_t>(x * 7 + y * 53 + channel * 101 + 1);
}

gdi::Dib makePatterned(int width, int height, int bitCount, bool topDown) {
  gdi::Dib dib(width, height, bitCount, topDown);
  std::fill(dib.bits().begin(), dib.bits().end(), std::uint8_t{0xAA});  // dirty padding too
  const int channels = bitCount / 8;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) dib.row(y)[x * channels + c] = pixelByte(x, y, c);
    }
  }
  return dib;
}

TEST(WriteBmp, HeaderOf271By42BottomUp24IsExact) {
  const auto file = gdi::WriteBmp(makePatterned(271, 42, 24, false));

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
  const auto file = gdi::WriteBmp(makePatterned(271, 42, 24, false));
  constexpr std::size_t kStride = 816;
  for (int fileRow = 0; fileRow < 42; ++fileRow) {
    const std::size_t start = 54 + fileRow * kStride;
    const int y = 41 - fileRow;
    for (int x = 0; x < 271; ++x) {
      for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(file[start + x * 3 + c], pixelByte(x, y, c)) << "x " << x << " y " << y;
      }
    }
    for (std::size_t i = 813; i < kStride; ++i) ASSERT_EQ(file[start + i], 0) << "row " << y;
  }
}

TEST(WriteBmp, TopDownHasNegativeHeightAndTopRowFirst) {
  const auto file = gdi::WriteBmp(makePatterned(3, 5, 32, true));
  ASSERT_EQ(file.size(), 54u + 12 * 5);
  const auto height = static_cast<std::int32_t>(file[22] | file[23] << 8 | file[24] << 16 |
                                                static_cast<std::uint32_t>(file[25]) << 24);
  EXPECT_EQ(height, -5);
  EXPECT_EQ(file[28], 32);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(file[54 + c], pixelByte(0, 0, c));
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
  const gdi::Dib original = makePatterned(s.width, s.height, s.bitCount, s.topDown);
  const gdi::Dib read = gdi::ReadBmp(gdi::WriteBmp(original));

  ASSERT_EQ(read.width(), s.width);
  ASSERT_EQ(read.height(), s.height);
  ASSERT_EQ(read.bitCount(), s.bitCount);
  ASSERT_EQ(read.topDown(), s.topDown);
  const int channels = s.bitCount / 8;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      for (int c = 0; c < channels; ++c) {
        ASSERT_EQ(read.row(y)[x * channels + c], pixelByte(x, y, c)) << "x " << x << " y " << y;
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

// Every uncompressed format a Dib holds, each at a width whose rows need padding (or, at 1 and
// 4 bpp, end inside a byte).
struct FormatShape {
  const char* name;
  gdi::DibFormat format;
  int width;
};
// Failures name the case, not its bytes.
void PrintTo(const FormatShape& c, std::ostream* os) {
  *os << c.name;
}

std::vector<RGBQUAD> paletteOf(int count) {
  std::vector<RGBQUAD> palette;
  for (int i = 0; i < count; ++i) {
    palette.push_back({static_cast<std::uint8_t>(i * 3 + 1), static_cast<std::uint8_t>(i * 5 + 2),
                       static_cast<std::uint8_t>(i * 7 + 3), 0});
  }
  return palette;
}

using gdi::DibFormat;
const FormatShape kFormats[] = {
    {"Bpp1FullTable", DibFormat::Indexed(1, paletteOf(2)), 3},
    {"Bpp1ShortTable", DibFormat::Indexed(1, paletteOf(1)), 9},
    {"Bpp4ShortTable", DibFormat::Indexed(4, paletteOf(5)), 5},
    {"Bpp4FullTable", DibFormat::Indexed(4, paletteOf(16)), 3},
    {"Bpp8ShortTable", DibFormat::Indexed(8, paletteOf(3)), 7},
    {"Bpp8FullTable", DibFormat::Indexed(8, paletteOf(256)), 5},
    {"Bpp16Rgb555", DibFormat::Rgb(16), 3},
    {"Bpp16Bitfields565", DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F), 3},
    {"Bpp24", DibFormat::Rgb(24), 5},
    {"Bpp32Rgb", DibFormat::Rgb(32), 3},
    {"Bpp32Bitfields101010", DibFormat::Bitfields(32, 0x3FF00000, 0x000FFC00, 0x000003FF), 2},
    {"Bpp32BitfieldsRgbOrder", DibFormat::Bitfields(32, 0xFF, 0xFF00, 0xFF0000), 3},
};

std::size_t pixelBytesOf(int width, int bitCount) {
  return (static_cast<std::size_t>(width) * bitCount + 7) / 8;
}

// The pixel bytes of row y, at 1 and 4 bpp the bits past the last pixel cleared.
std::vector<std::uint8_t> expectedRow(int width, int bitCount, int y) {
  std::vector<std::uint8_t> row(pixelBytesOf(width, bitCount));
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = pixelByte(static_cast<int>(i), y, 0);
  const std::size_t usedBits = static_cast<std::size_t>(width) * bitCount % 8;
  if (usedBits != 0) row.back() &= static_cast<std::uint8_t>(0xFF00 >> usedBits);
  return row;
}

// The pixel bytes patterned; padding, and the bits past a row's last pixel, all set.
gdi::Dib makeFormatted(const FormatShape& f, int height, bool topDown) {
  gdi::Dib dib(f.width, height, f.format, topDown);
  std::fill(dib.bits().begin(), dib.bits().end(), std::uint8_t{0xFF});
  const std::size_t pixelBytes = pixelBytesOf(f.width, f.format.bitCount);
  const std::size_t usedBits = static_cast<std::size_t>(f.width) * f.format.bitCount % 8;
  for (int y = 0; y < height; ++y) {
    for (std::size_t i = 0; i < pixelBytes; ++i)
      dib.row(y)[i] = pixelByte(static_cast<int>(i), y, 0);
    if (usedBits != 0) dib.row(y)[pixelBytes - 1] |= static_cast<std::uint8_t>(0xFF >> usedBits);
  }
  return dib;
}

class BmpFormatRoundTrip : public testing::TestWithParam<std::tuple<FormatShape, bool>> {};

// The format, the row order and every byte of the rows (their padding zero) read back.
TEST_P(BmpFormatRoundTrip, KeepsFormatAndRows) {
  const auto& [shape, topDown] = GetParam();
  const gdi::Dib read = gdi::ReadBmp(gdi::WriteBmp(makeFormatted(shape, 3, topDown)));

  ASSERT_EQ(read.width(), shape.width);
  ASSERT_EQ(read.height(), 3);
  ASSERT_EQ(read.topDown(), topDown);
  ASSERT_TRUE(read.format() == shape.format) << "format changed";
  const int bpp = shape.format.bitCount;
  for (int y = 0; y < 3; ++y) {
    const auto expected = expectedRow(shape.width, bpp, y);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(read.row(y)[i], expected[i]) << "row " << y << " byte " << i;
    }
    for (std::size_t i = expected.size(); i < read.stride(); ++i) {
      ASSERT_EQ(read.row(y)[i], 0) << "padding of row " << y << " byte " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, BmpFormatRoundTrip,
                         testing::Combine(testing::ValuesIn(kFormats), testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "TopDown" : "BottomUp");
                         });

std::uint32_t u32At(const std::vector<std::uint8_t>& file, std::size_t at) {
  return file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
         static_cast<std::uint32_t>(file[at + 3]) << 24;
}

class BmpFormatHeader : public testing::TestWithParam<FormatShape> {};

// bfOffBits counts the masks or the table; biClrUsed is the table's size; the masks follow the
// 40-byte header in red, green, blue order; table entries are blue, green, red, reserved. The
// rows follow, bottom row first, with zero padding and zero bits past a row's last pixel.
TEST_P(BmpFormatHeader, DescribesMasksTableAndRows) {
  const FormatShape& f = GetParam();
  const auto file = gdi::WriteBmp(makeFormatted(f, 2, false));
  const bool bitfields = f.format.compression == BI_BITFIELDS;
  const std::size_t tables = (bitfields ? 12 : 0) + f.format.palette.size() * 4;
  const std::size_t stride = (static_cast<std::size_t>(f.width) * f.format.bitCount + 31) / 32 * 4;

  ASSERT_EQ(file.size(), 54 + tables + 2 * stride);
  EXPECT_EQ(u32At(file, 2), file.size());   // bfSize
  EXPECT_EQ(u32At(file, 10), 54 + tables);  // bfOffBits
  EXPECT_EQ(u32At(file, 14), 40u);          // biSize
  EXPECT_EQ(file[28], f.format.bitCount);
  EXPECT_EQ(u32At(file, 30), f.format.compression);
  EXPECT_EQ(u32At(file, 34), 2 * stride);  // biSizeImage
  EXPECT_EQ(u32At(file, 46), f.format.palette.size());
  if (bitfields) {
    EXPECT_EQ(u32At(file, 54), f.format.redMask);
    EXPECT_EQ(u32At(file, 58), f.format.greenMask);
    EXPECT_EQ(u32At(file, 62), f.format.blueMask);
  }
  for (std::size_t i = 0; i < f.format.palette.size(); ++i) {
    const RGBQUAD& entry = f.format.palette[i];
    const std::size_t at = 54 + 4 * i;
    ASSERT_EQ(file[at], entry.rgbBlue) << "entry " << i;
    ASSERT_EQ(file[at + 1], entry.rgbGreen) << "entry " << i;
    ASSERT_EQ(file[at + 2], entry.rgbRed) << "entry " << i;
    ASSERT_EQ(file[at + 3], entry.rgbReserved) << "entry " << i;
  }
  for (int fileRow = 0; fileRow < 2; ++fileRow) {
    const auto expected = expectedRow(f.width, f.format.bitCount, 1 - fileRow);
    const std::size_t start = 54 + tables + fileRow * stride;
    for (std::size_t i = 0; i < stride; ++i) {
      ASSERT_EQ(file[start + i], i < expected.size() ? expected[i] : 0)
          << "file row " << fileRow << " byte " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, BmpFormatHeader, testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
