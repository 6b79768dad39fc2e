// ReadBmp on files built field by field: the layouts it accepts, with every pixel checked
// against the file's bytes, and the malformed files it rejects, each naming the bad field.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "bmp/bmp_fixture.h"
#include "gdi/bmp.h"
#include "gdi/format_error.h"

namespace {

using bmp_test::BmpFields;
using bmp_test::BuildBmp;
using bmp_test::DataByte;

struct Accepted {
  const char* name;
  BmpFields fields;
};

class ReadBmpAccepts : public testing::TestWithParam<Accepted> {};

// Logical row 0 is the top: for a bottom-up file that is the last row stored.
TEST_P(ReadBmpAccepts, KeepsLayoutAndEveryPixel) {
  const BmpFields& f = GetParam().fields;
  const gdi::Dib dib = gdi::ReadBmp(BuildBmp(f));

  const int height = f.biHeight < 0 ? -f.biHeight : f.biHeight;
  ASSERT_EQ(dib.width(), f.biWidth);
  ASSERT_EQ(dib.height(), height);
  ASSERT_EQ(dib.bitCount(), f.biBitCount);
  ASSERT_EQ(dib.topDown(), f.biHeight < 0);

  const std::size_t pixelSize = f.biBitCount / 8;
  const std::size_t stride = (f.biWidth * pixelSize + 3) / 4 * 4;
  const std::size_t pixelBytes = f.biWidth * pixelSize;
  for (int y = 0; y < height; ++y) {
    const std::size_t fileRow = f.biHeight < 0 ? y : height - 1 - y;
    const std::uint8_t* row = dib.row(y);
    for (std::size_t i = 0; i < pixelBytes; ++i) {
      ASSERT_EQ(row[i], DataByte(fileRow * stride + i)) << "row " << y << " byte " << i;
    }
    for (std::size_t i = pixelBytes; i < stride; ++i) {
      ASSERT_EQ(row[i], 0) << "padding of row " << y << " byte " << i;
    }
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Layouts, ReadBmpAccepts, testing::Values(
    Accepted{"BottomUp24", {}},
    Accepted{"TopDown24", {.biHeight = -2}},
    Accepted{"BottomUp32", {.biBitCount = 32}},
    Accepted{"TopDown32", {.biHeight = -2, .biBitCount = 32}},
    Accepted{"OnePixel", {.biWidth = 1, .biHeight = 1, .dataBytes = 4}},
    Accepted{"NoPaddingWidth4", {.biWidth = 4, .biHeight = -2}},
    Accepted{"V4Header", {.biSize = 108}},
    Accepted{"V5Header", {.biSize = 124, .biHeight = -2}},
    Accepted{"PaletteBeforeRows", {.biClrUsed = 2, .gapBytes = 8}},
    Accepted{"UnusedGapBeforeRows", {.gapBytes = 3}},
    Accepted{"BytesAfterRows", {.dataBytes = 40}},
    Accepted{"RedundantFieldsWrong", {.bfSize = 7, .bfReserved = 0xABCD, .biSizeImage = 99999}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct Rejected {
  const char* name;
  BmpFields fields;
  const char* field;
  std::size_t offset;
  const char* says;  // part of the message: the value found or what was short
};

class ReadBmpRejects : public testing::TestWithParam<Rejected> {};

TEST_P(ReadBmpRejects, NamingFieldOffsetAndValue) {
  const Rejected& c = GetParam();
  const auto file = BuildBmp(c.fields);
  try {
    gdi::ReadBmp(file);
    FAIL() << "accepted";
  } catch (const gdi::FormatError& e) {
    EXPECT_EQ(e.field(), c.field) << e.what();
    EXPECT_EQ(e.offset(), c.offset) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
  }
}

// The last row's padding is required: a file short by it is rejected like any other short file.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Malformed, ReadBmpRejects, testing::Values(
    Rejected{"Empty", {.truncateTo = 0}, "bfType", 0, "needs 2 bytes; only 0 remain"},
    Rejected{"CutInFileHeader", {.truncateTo = 12}, "bfOffBits", 10, "only 2 remain"},
    Rejected{"CutInInfoHeader", {.truncateTo = 20}, "biWidth", 18, "only 2 remain"},
    Rejected{"CutAtInfoHeaderEnd", {.truncateTo = 53}, "biClrImportant", 50, "only 3 remain"},
    Rejected{"CutInV5Fields", {.biSize = 124, .truncateTo = 60}, "BITMAPV4HEADER/BITMAPV5HEADER fields", 54, "needs 84 bytes"},
    Rejected{"WrongMagic", {.bfType = 0x424D}, "bfType", 0, "is \"MB\"; expected \"BM\""},
    Rejected{"BinaryMagic", {.bfType = 0x0001}, "bfType", 0, "is \"\\x1\\x0\""},
    Rejected{"OffBitsPastEnd", {.bfOffBits = 1000}, "bfOffBits", 10, "is 1000; expected at most 78"},
    Rejected{"OffBitsHuge", {.bfOffBits = 0xFFFFFFFF}, "bfOffBits", 10, "is 4294967295"},
    Rejected{"OffBitsInFileHeader", {.bfOffBits = 0}, "bfOffBits", 10, "is 0; expected at least 54"},
    Rejected{"OffBitsInInfoHeader", {.bfOffBits = 40}, "bfOffBits", 10, "is 40; expected at least 54"},
    Rejected{"OffBitsInV5Header", {.bfOffBits = 54, .biSize = 124}, "bfOffBits", 10, "expected at least 138"},
    Rejected{"CoreHeader", {.biSize = 12}, "biSize", 14, "is 12; expected 40"},
    Rejected{"Os2Header", {.biSize = 64}, "biSize", 14, "is 64"},
    Rejected{"HugeHeader", {.biSize = 0xFFFFFFFF}, "biSize", 14, "is 4294967295"},
    Rejected{"ZeroWidth", {.biWidth = 0}, "biWidth", 18, "is 0; expected 1 to 65536"},
    Rejected{"NegativeWidth", {.biWidth = -3}, "biWidth", 18, "is -3"},
    Rejected{"WidthPastLimit", {.biWidth = 65537}, "biWidth", 18, "is 65537"},
    Rejected{"WidthIntMax", {.biWidth = INT_MAX}, "biWidth", 18, "is 2147483647"},
    Rejected{"ZeroHeight", {.biHeight = 0}, "biHeight", 22, "is 0; expected 1 to 65536"},
    Rejected{"HeightPastLimit", {.biHeight = 65537}, "biHeight", 22, "is 65537"},
    Rejected{"TopDownPastLimit", {.biHeight = -65537}, "biHeight", 22, "is -65537"},
    Rejected{"HeightIntMin", {.biHeight = INT_MIN}, "biHeight", 22, "is -2147483648"},
    Rejected{"ImageTooLarge", {.biWidth = 65536, .biHeight = 65536}, "biHeight", 22, "needs 12884901888 bytes"},
    Rejected{"ImageLargerThanFile", {.biWidth = 65536, .biHeight = -2}, "pixel rows", 54, "need 393216 bytes"},
    Rejected{"ZeroPlanes", {.biPlanes = 0}, "biPlanes", 26, "is 0; expected 1"},
    Rejected{"TwoPlanes", {.biPlanes = 2}, "biPlanes", 26, "is 2; expected 1"},
    Rejected{"Depth13", {.biBitCount = 13}, "biBitCount", 28, "is 13; expected 24 or 32"},
    Rejected{"Depth8", {.biBitCount = 8}, "biBitCount", 28, "is 8"},
    Rejected{"Depth16", {.biBitCount = 16}, "biBitCount", 28, "is 16"},
    Rejected{"Rle8", {.biCompression = 1}, "biCompression", 30, "is 1 (BI_RLE8); expected 0 (BI_RGB)"},
    Rejected{"Bitfields", {.biBitCount = 32, .biCompression = 3}, "biCompression", 30, "is 3 (BI_BITFIELDS)"},
    Rejected{"UnknownCompression", {.biCompression = 77}, "biCompression", 30, "is 77; expected"},
    Rejected{"ShortByLastPadding", {.dataBytes = 23}, "pixel rows", 54, "need 24 bytes (2 rows of 12); only 23 remain"},
    Rejected{"ShortByPixelByte", {.biWidth = 4, .dataBytes = 23}, "pixel rows", 54, "only 23 remain"},
    Rejected{"ShortBy32bppByte", {.biBitCount = 32, .dataBytes = 23}, "pixel rows", 54, "only 23 remain"},
    Rejected{"ShortAfterPalette", {.biClrUsed = 2, .gapBytes = 8, .dataBytes = 23}, "pixel rows", 62, "only 23 remain"},
    Rejected{"NoRowsAtAll", {.dataBytes = 0}, "pixel rows", 54, "only 0 remain"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
