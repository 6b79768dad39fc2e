// ReadBmp keeps what the pixels mean: the colour table (its length from biClrUsed or the depth,
// RGBTRIPLEs after a core header, which bfOffBits may cut short), the BI_BITFIELDS masks after a
// 40-byte header or inside a longer one, and the fixed masks of BI_RGB whatever a header holds;
// OS/2 2.x headers of every length.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp/bmp_fixture.h"
#include "gdi/bmp.h"

namespace {

using bmp_test::BmpFields;
using bmp_test::BuildBmp;
using bmp_test::Entries;
using bmp_test::EntryByte;
using bmp_test::MaskBytes;

// The table Entries() writes, as the reader should give it back: an RGBTRIPLE has no reserved
// byte, so that one reads as 0.
std::vector<RGBQUAD> expectedTable(std::size_t count, std::size_t entryBytes) {
  std::vector<RGBQUAD> table;
  for (std::size_t i = 0; i < count; ++i) {
    table.push_back({EntryByte(i, 0), EntryByte(i, 1), EntryByte(i, 2),
                     entryBytes == 4 ? EntryByte(i, 3) : std::uint8_t{0}});
  }
  return table;
}

gdi::DibFormat indexedFormat(int bitCount, std::size_t count, std::size_t entryBytes) {
  return gdi::DibFormat::Indexed(bitCount, expectedTable(count, entryBytes));
}

struct FormatCase {
  const char* name;
  BmpFields fields;
  gdi::DibFormat expected;
};
// Failures name the case, not its bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadBmpFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(ReadBmpFormat, KeepsTableAndMasks) {
  const FormatCase& c = GetParam();
  const gdi::Dib dib = gdi::ReadBmp(BuildBmp(c.fields));
  const gdi::DibFormat& got = dib.format();
  EXPECT_EQ(got.bitCount, c.expected.bitCount);
  EXPECT_EQ(got.compression, c.expected.compression);
  EXPECT_EQ(got.redMask, c.expected.redMask);
  EXPECT_EQ(got.greenMask, c.expected.greenMask);
  EXPECT_EQ(got.blueMask, c.expected.blueMask);
  ASSERT_EQ(got.palette.size(), c.expected.palette.size());
  EXPECT_TRUE(got == c.expected) << "colour table entries differ";
}

using gdi::DibFormat;
// clang-format off
INSTANTIATE_TEST_SUITE_P(HeaderKinds, ReadBmpFormat, testing::Values(
    FormatCase{"Core1", {.biSize = 12, .biBitCount = 1, .tables = Entries(2, 3), .dataBytes = 8}, indexedFormat(1, 2, 3)},
    FormatCase{"Core4", {.biSize = 12, .biBitCount = 4, .tables = Entries(16, 3), .dataBytes = 8}, indexedFormat(4, 16, 3)},
    FormatCase{"Core8", {.biSize = 12, .biBitCount = 8, .tables = Entries(256, 3), .dataBytes = 8}, indexedFormat(8, 256, 3)},
    FormatCase{"Core24", {.biSize = 12}, DibFormat::Rgb(24)},
    // An OS/2 1.x table may stop short of 2^bpp entries at bfOffBits; a partial entry and a gap
    // after it are no entry.
    FormatCase{"Core4ShortTable", {.biSize = 12, .biBitCount = 4, .tables = Entries(11, 3), .gapBytes = 2, .dataBytes = 8}, indexedFormat(4, 11, 3)},
    FormatCase{"Core8ShortTable", {.biSize = 12, .biBitCount = 8, .tables = Entries(5, 3), .dataBytes = 8}, indexedFormat(8, 5, 3)},
    FormatCase{"Core1OneEntry", {.biSize = 12, .biBitCount = 1, .tables = Entries(1, 3), .dataBytes = 8}, indexedFormat(1, 1, 3)},
    // OS/2 2.x headers: the full 64 bytes, or cut short, the missing fields 0 (biClrUsed 0: the
    // full table).
    FormatCase{"Os2Header64", {.biSize = 64, .biBitCount = 8, .biClrUsed = 3, .tables = Entries(3, 4), .dataBytes = 8}, indexedFormat(8, 3, 4)},
    FormatCase{"Os2Header16FullTable", {.biSize = 16, .biBitCount = 4, .tables = Entries(16, 4), .dataBytes = 8}, indexedFormat(4, 16, 4)},
    FormatCase{"Os2Header36ClrUsed", {.biSize = 36, .biBitCount = 4, .biClrUsed = 3, .tables = Entries(3, 4), .dataBytes = 8}, indexedFormat(4, 3, 4)},
    FormatCase{"Os2Header20Rgb", {.biSize = 20}, DibFormat::Rgb(24)},
    FormatCase{"Info1FullTable", {.biBitCount = 1, .tables = Entries(2, 4), .dataBytes = 8}, indexedFormat(1, 2, 4)},
    FormatCase{"Info1OneEntry", {.biBitCount = 1, .biClrUsed = 1, .tables = Entries(1, 4), .dataBytes = 8}, indexedFormat(1, 1, 4)},
    FormatCase{"Info4ShortTable", {.biBitCount = 4, .biClrUsed = 5, .tables = Entries(5, 4), .dataBytes = 8}, indexedFormat(4, 5, 4)},
    FormatCase{"Info8FullTable", {.biBitCount = 8, .tables = Entries(256, 4), .dataBytes = 8}, indexedFormat(8, 256, 4)},
    FormatCase{"Info8ShortTable", {.biBitCount = 8, .biClrUsed = 2, .tables = Entries(2, 4), .dataBytes = 8}, indexedFormat(8, 2, 4)},
    FormatCase{"Info16Rgb", {.biBitCount = 16, .dataBytes = 16}, DibFormat::Rgb(16)},
    FormatCase{"Info16Bitfields565", {.biBitCount = 16, .biCompression = 3, .tables = MaskBytes(0xF800, 0x07E0, 0x001F), .dataBytes = 16}, DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F)},
    FormatCase{"Info16Bitfields444", {.biBitCount = 16, .biCompression = 3, .tables = MaskBytes(0x0F00, 0x00F0, 0x000F), .dataBytes = 16}, DibFormat::Bitfields(16, 0x0F00, 0x00F0, 0x000F)},
    FormatCase{"Info24HintTable", {.biClrUsed = 2, .gapBytes = 8}, DibFormat::Rgb(24)},
    FormatCase{"Info32Rgb", {.biBitCount = 32}, DibFormat::Rgb(32)},
    FormatCase{"Info32BitfieldsRgbOrder", {.biBitCount = 32, .biCompression = 3, .tables = MaskBytes(0xFF, 0xFF00, 0xFF0000)}, DibFormat::Bitfields(32, 0xFF, 0xFF00, 0xFF0000)},
    FormatCase{"Info32Bitfields101010", {.biBitCount = 32, .biCompression = 3, .tables = MaskBytes(0x3FF00000, 0x000FFC00, 0x000003FF)}, DibFormat::Bitfields(32, 0x3FF00000, 0x000FFC00, 0x000003FF)},
    // 52 and 56 bytes: BITMAPINFOHEADER with the RGB masks inside, and then the alpha mask.
    FormatCase{"V2Header52Bitfields", {.biSize = 52, .biBitCount = 16, .biCompression = 3, .headerMasks = {0xF800, 0x07E0, 0x001F}, .dataBytes = 16}, DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F)},
    FormatCase{"V2Header52RgbIgnoresMasks", {.biSize = 52, .biBitCount = 16, .headerMasks = {1, 2, 4}, .dataBytes = 16}, DibFormat::Rgb(16)},
    FormatCase{"V3Header56Bitfields32", {.biSize = 56, .biBitCount = 32, .biCompression = 3, .headerMasks = {0xFF0000, 0xFF00, 0xFF}, .headerAlphaMask = 0xFF000000}, DibFormat::Bitfields(32, 0xFF0000, 0xFF00, 0xFF)},
    FormatCase{"V4Bitfields16", {.biSize = 108, .biBitCount = 16, .biCompression = 3, .headerMasks = {0xF800, 0x07E0, 0x001F}, .dataBytes = 16}, DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F)},
    FormatCase{"V4Indexed8", {.biSize = 108, .biBitCount = 8, .biClrUsed = 3, .tables = Entries(3, 4), .dataBytes = 8}, indexedFormat(8, 3, 4)},
    FormatCase{"V5Bitfields32", {.biSize = 124, .biBitCount = 32, .biCompression = 3, .headerMasks = {0x0000FF00, 0x00FF0000, 0xFF000000}}, DibFormat::Bitfields(32, 0x0000FF00, 0x00FF0000, 0xFF000000)},
    FormatCase{"V5RgbIgnoresHeaderMasks", {.biSize = 124, .biBitCount = 32, .headerMasks = {0xF0F0F0F0, 1, 1}}, DibFormat::Rgb(32)}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
