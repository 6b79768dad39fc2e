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
using bmp_test::Entries;
using bmp_test::Join;
using bmp_test::MaskBytes;

// Builds BMP files in memory from lists of field values, passes them to gdi::ReadBmp and checks
// either the resulting bitmap or the reported error. The fields of an Accepted case serve twice:
// BuildBmp turns them into the file, and the test derives the expected size, row order and pixel
// bytes from them. A Rejected case pairs its fields with the field name, file offset and message
// text handed to ExpectRejected. Cases spell out only what differs from the defaults in BmpFields,
// so changing those defaults shifts the expected numbers in both tables. No state passes from one
// case to another.
struct Accepted {
  // Becomes the last part of the test's name through the lambda given to INSTANTIATE_TEST_SUITE_P.
  // GoogleTest wants such names unique within the suite and made of letters, digits and
  // underscores, so a new case cannot use spaces or dashes.
  const char* name;
  // Both the input and the source of the expected values. Designated initialisers must follow the
  // declaration order of BmpFields, and a member left out keeps its default.
  BmpFields fields;
};
// Failures name the case, not its bytes.
void PrintTo(const Accepted& c, std::ostream* os) {
  *os << c.name;
}

// Needs no set-up of its own: the one TEST_P below runs once for each Accepted value, and the
// whole case arrives through GetParam().
class ReadBmpAccepts : public testing::TestWithParam<Accepted> {};

// Logical row 0 is the top: for a bottom-up file that is the last row stored. Bits of a 1 or 4 bpp
// row's last byte past its last pixel are padding, read as zero.
TEST_P(ReadBmpAccepts, KeepsLayoutAndEveryPixel) {
  // The same field names describe every header kind, so a 12-byte core header case also gives its
  // size as biWidth and biHeight, and the checks below need no branch on biSize.
  const BmpFields& f = GetParam().fields;
  const gdi::Dib dib = gdi::ReadBmp(BuildBmp(f));
  // BmpImageBytes works from the file's bytes alone, without a Dib. Its answer has to match the
  // storage ReadBmp really allocates, padding included: 24 bytes for two 24 bpp rows of 3 pixels,
  // not the 18 that hold colour. Bytes after the rows, as in BytesAfterRows, do not count.
  EXPECT_EQ(gdi::BmpImageBytes(BuildBmp(f)), dib.bits().size());  // known before reading

  // A negative biHeight marks a top-down file, and its magnitude is the row count: -2 gives 2
  // rows. The negation cannot overflow here because INT_MIN appears only among the rejected cases.
  const int height = f.biHeight < 0 ? -f.biHeight : f.biHeight;
  // These four are ASSERTs because the loops below index rows by the width, height and depth from
  // the fields. If the bitmap had another shape, going on would read outside its rows.
  ASSERT_EQ(dib.width(), f.biWidth);
  ASSERT_EQ(dib.height(), height);
  ASSERT_EQ(dib.bitCount(), f.biBitCount);
  // The stored row order has to survive reading. Turning a top-down file into a bottom-up bitmap
  // would still pass the pixel checks, since row(y) counts from the top in both, so this line is
  // what catches it.
  ASSERT_EQ(dib.topDown(), f.biHeight < 0);

  // The width is widened before the multiplication so that the bit count is computed in
  // std::size_t rather than int.
  const std::size_t rowBits = static_cast<std::size_t>(f.biWidth) * f.biBitCount;
  // BMP rows are padded to a multiple of 4 bytes, so the bits are rounded up to whole 32-bit
  // units. Width 3 at 24 bpp is 72 bits, (72 + 31) / 32 = 3 units, 12 bytes. Width 9 at 1 bpp is 9
  // bits, 1 unit, 4 bytes.
  const std::size_t stride = (rowBits + 31) / 32 * 4;
  // Bytes that hold at least one pixel bit, rounded up: 9 of the 12 for width 3 at 24 bpp, and 2
  // of the 4 for width 9 at 1 bpp. The rest of the stride is padding.
  const std::size_t pixelBytes = (rowBits + 7) / 8;
  // Keeps the bits of the last byte that belong to pixels, which are its high bits. Width 9 at 1
  // bpp leaves 9 % 8 = 1 bit: 0xFF00 >> 1 is 0x7F80, and the cast keeps 0x80. Width 3 at 4 bpp
  // leaves 4 bits and gives 0xF0. With no remainder the whole byte counts; the shift would then
  // give 0, hence the separate 0xFF.
  const auto lastMask = static_cast<std::uint8_t>(rowBits % 8 ? 0xFF00 >> rowBits % 8 : 0xFF);
  for (int y = 0; y < height; ++y) {
    // Converts a logical row to its place in the file. With 2 rows stored bottom-up, y 0 is file
    // row 1 and y 1 is file row 0; top-down rows keep their number.
    const std::size_t fileRow = f.biHeight < 0 ? y : height - 1 - y;
    const std::uint8_t* row = dib.row(y);
    for (std::size_t i = 0; i < pixelBytes; ++i) {
      // Just the final pixel byte can be shared between pixels and padding bits, so the bytes
      // before it are compared whole.
      const std::uint8_t mask = i + 1 == pixelBytes ? lastMask : 0xFF;
      // DataByte is indexed from the first stored row, not from the start of the file, so headers,
      // tables and gaps do not enter the sum. A reader that took its rows from the wrong offset,
      // for instance by ignoring bfOffBits in PaletteBeforeRows, would therefore show up as
      // shifted values.
      ASSERT_EQ(row[i], DataByte(fileRow * stride + i) & mask) << "row " << y << " byte " << i;
    }
    // Whole padding bytes have to read as zero whatever the file stores there: bytes 9 to 11 for
    // width 3 at 24 bpp. For width 4 at 24 bpp, and at 32 bpp, pixelBytes equals stride and the
    // loop does not run.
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
    Accepted{"RedundantFieldsWrong", {.bfSize = 7, .bfReserved = 0xABCD, .biSizeImage = 99999}},
    Accepted{"Bpp1Width3", {.biBitCount = 1, .tables = Entries(2, 4), .dataBytes = 8}},
    Accepted{"Bpp1Width9TopDown", {.biWidth = 9, .biHeight = -2, .biBitCount = 1, .tables = Entries(2, 4), .dataBytes = 8}},
    Accepted{"Bpp4Width3", {.biBitCount = 4, .tables = Entries(16, 4), .dataBytes = 8}},
    Accepted{"Bpp4Width9TopDown", {.biWidth = 9, .biHeight = -2, .biBitCount = 4, .biClrUsed = 3, .tables = Entries(3, 4), .dataBytes = 16}},
    // DataByte indices reach far past the 3 entries: they are kept, not rejected.
    Accepted{"Bpp8ShortTable", {.biBitCount = 8, .biClrUsed = 3, .tables = Entries(3, 4), .dataBytes = 8}},
    Accepted{"Bpp8TopDownGapAfterTable", {.biHeight = -2, .biBitCount = 8, .tables = Entries(256, 4), .gapBytes = 2, .dataBytes = 8}},
    Accepted{"Bpp16", {.biBitCount = 16, .dataBytes = 16}},
    Accepted{"Bpp16TopDownHintTable", {.biHeight = -2, .biBitCount = 16, .biClrUsed = 300, .gapBytes = 1200, .dataBytes = 16}},
    Accepted{"Bpp16Bitfields", {.biBitCount = 16, .biCompression = 3, .tables = MaskBytes(0xF800, 0x07E0, 0x001F), .dataBytes = 16}},
    Accepted{"Bpp32BitfieldsTopDown", {.biHeight = -2, .biBitCount = 32, .biCompression = 3, .tables = MaskBytes(0x3FF00000, 0x000FFC00, 0x000003FF)}},
    Accepted{"V4Bitfields16", {.biSize = 108, .biBitCount = 16, .biCompression = 3, .headerMasks = {0x7C00, 0x03E0, 0x001F}, .dataBytes = 16}},
    Accepted{"V5Bitfields32TopDown", {.biSize = 124, .biHeight = -2, .biBitCount = 32, .biCompression = 3, .headerMasks = {0xFF, 0xFF00, 0xFF0000}}},
    Accepted{"V5Indexed4", {.biSize = 124, .biBitCount = 4, .biClrUsed = 2, .tables = Entries(2, 4), .dataBytes = 8}},
    Accepted{"Core24", {.biSize = 12}},
    Accepted{"Core1Width9", {.biSize = 12, .biWidth = 9, .biBitCount = 1, .tables = Entries(2, 3), .dataBytes = 8}},
    Accepted{"Core4GapAfterTable", {.biSize = 12, .biBitCount = 4, .tables = Entries(16, 3), .gapBytes = 5, .dataBytes = 8}},
    Accepted{"Core8", {.biSize = 12, .biBitCount = 8, .tables = Entries(256, 3), .dataBytes = 8}},
    Accepted{"Core8ShortTable", {.biSize = 12, .biBitCount = 8, .tables = Entries(5, 3), .dataBytes = 8}},
    Accepted{"Os2Header64", {.biSize = 64, .biBitCount = 8, .biClrUsed = 3, .tables = Entries(3, 4), .dataBytes = 8}},
    Accepted{"Os2Header16", {.biSize = 16, .biWidth = 9, .biBitCount = 1, .tables = Entries(2, 4), .dataBytes = 8}},
    Accepted{"Os2Header24Rgb", {.biSize = 24}},
    Accepted{"V2Header52Bitfields16", {.biSize = 52, .biBitCount = 16, .biCompression = 3, .headerMasks = {0xF800, 0x07E0, 0x001F}, .dataBytes = 16}},
    Accepted{"V3Header56Bitfields32TopDown", {.biSize = 56, .biHeight = -2, .biBitCount = 32, .biCompression = 3, .headerMasks = {0xFF0000, 0xFF00, 0xFF}, .headerAlphaMask = 0xFF000000}},
    Accepted{"V3Header56Rgb", {.biSize = 56}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct Rejected {
  // Also the suffix of the test's name, under the same rules as in Accepted. Both tables may use a
  // name such as "Png" because the suites are separate.
  const char* name;
  // Should break one rule at a time, so that the error tested is the first one met. MasksMissing,
  // for example, puts the mask bytes in the data so that the file is long enough, and the one
  // thing wrong is bfOffBits 54 where 54 + 12 = 66 is the least allowed.
  BmpFields fields;
  // The name the error has to carry, which depends on the header kind: the same bad width is
  // "biWidth" in a 40-byte header and "bcWidth" in a core header, and a red mask is "red mask" or
  // "bV5RedMask". Parts without a field name of their own use words such as "colour table" or
  // "pixel rows".
  const char* field;
  // Counted in bytes from the start of the file. The file header takes 14, so biSize is at 14 and
  // biWidth at 18; a core header has 16-bit sizes, which puts bcHeight at 20 where biHeight is at
  // 22. For missing rows it is where the rows begin: 54, or 62 after an 8-byte gap.
  std::size_t offset;
  // The numbers follow from the fields. ImageTooLarge is 65536 * 3 = 196608 bytes a row times
  // 65536 rows, 12884901888, which does not fit in 32 bits, so the size has to be computed in a
  // wider type. CutInFileHeader stops at byte 12 with the field at 10, leaving 2.
  const char* says;  // part of the message: the value found or what was short
};
// Failures name the case, not its bytes.
void PrintTo(const Rejected& c, std::ostream* os) {
  *os << c.name;
}

// A separate suite from ReadBmpAccepts because its parameter type differs: a GoogleTest
// parameterised fixture has one parameter type.
class ReadBmpRejects : public testing::TestWithParam<Rejected> {};

TEST_P(ReadBmpRejects, NamingFieldOffsetAndValue) {
  const Rejected& c = GetParam();
  // Built once and kept in a local, unlike in the accepting test, so the bytes stay alive for the
  // whole of the check.
  const auto file = BuildBmp(c.fields);
  // Name, offset and text are passed together because a malformed file can fail for the wrong
  // reason: a test that asked merely for some error would still pass if another check fired first.
  bmp_test::ExpectRejected(file, c.field, c.offset, c.says);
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
    Rejected{"BinaryMagic", {.bfType = 0x0001}, "bfType", 0, "is \"\\x01\\x00\""},
    Rejected{"PngMagic", {.bfType = 0x5089}, "bfType", 0, "is \"\\x89P\"; expected \"BM\""},
    Rejected{"OffBitsPastEnd", {.bfOffBits = 1000}, "bfOffBits", 10, "is 1000; expected at most 78"},
    Rejected{"OffBitsHuge", {.bfOffBits = 0xFFFFFFFF}, "bfOffBits", 10, "is 4294967295"},
    Rejected{"OffBitsInFileHeader", {.bfOffBits = 0}, "bfOffBits", 10, "is 0; expected at least 54"},
    Rejected{"OffBitsInInfoHeader", {.bfOffBits = 40}, "bfOffBits", 10, "is 40; expected at least 54"},
    Rejected{"OffBitsInV5Header", {.bfOffBits = 54, .biSize = 124}, "bfOffBits", 10, "expected at least 138"},
    Rejected{"HeaderSize18", {.biSize = 18}, "biSize", 14, "is 18; expected 12 (BITMAPCOREHEADER), 40 (BITMAPINFOHEADER)"},
    Rejected{"HeaderSize41", {.biSize = 41}, "biSize", 14, "is 41"},
    Rejected{"HeaderSize65", {.biSize = 65}, "biSize", 14, "is 65"},
    Rejected{"HeaderSize8", {.biSize = 8}, "biSize", 14, "is 8"},
    Rejected{"CutInOs2Header", {.biSize = 64, .truncateTo = 70}, "OS/2 2.x header fields", 54, "needs 24 bytes"},
    Rejected{"CutInShortOs2Header", {.biSize = 36, .truncateTo = 48}, "biClrUsed", 46, "only 2 remain"},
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
    Rejected{"Depth13", {.biBitCount = 13}, "biBitCount", 28, "is 13; expected 1, 4, 8, 16, 24 or 32"},
    Rejected{"Depth2", {.biBitCount = 2}, "biBitCount", 28, "is 2"},
    Rejected{"Depth0", {.biBitCount = 0, .biCompression = 4}, "biBitCount", 28, "is 0"},
    Rejected{"Depth64", {.biBitCount = 64}, "biBitCount", 28, "is 64"},
    Rejected{"Rle8At24", {.biCompression = 1}, "biCompression", 30, "is 1 (BI_RLE8) at 24 bpp; expected it only at 8 bpp"},
    Rejected{"BitfieldsAt24", {.biCompression = 3}, "biCompression", 30, "is 3 (BI_BITFIELDS) at 24 bpp; expected it at 16 or 32 bpp"},
    Rejected{"BitfieldsAt8", {.biBitCount = 8, .biCompression = 3}, "biCompression", 30, "is 3 (BI_BITFIELDS) at 8 bpp"},
    Rejected{"AlphaBitfields", {.biBitCount = 32, .biCompression = 6}, "biCompression", 30, "is 6 at 32 bpp; expected 0 (BI_RGB)"},
    Rejected{"Png", {.biBitCount = 32, .biCompression = 5}, "biCompression", 30, "is 5 (BI_PNG)"},
    Rejected{"Jpeg", {.biCompression = 4}, "biCompression", 30, "is 4 (BI_JPEG) at 24 bpp"},
    Rejected{"Os2Huffman", {.biSize = 64, .biBitCount = 1, .biCompression = 3, .tables = Entries(2, 4), .dataBytes = 8}, "biCompression", 30, "is 3 (Huffman 1D, OS/2 2.x) at 1 bpp; expected 0 (BI_RGB), 1 (BI_RLE8) at 8 bpp or 2 (BI_RLE4) at 4 bpp: the Huffman 1D and RLE24 compressions of OS/2 2.x are not supported"},
    Rejected{"Os2Rle24", {.biSize = 64, .biCompression = 4}, "biCompression", 30, "is 4 (RLE24, OS/2 2.x) at 24 bpp"},
    Rejected{"Os2HasNoBitfields", {.biSize = 64, .biBitCount = 16, .biCompression = 3, .dataBytes = 16}, "biCompression", 30, "is 3 (Huffman 1D, OS/2 2.x) at 16 bpp"},
    Rejected{"UnknownCompression", {.biCompression = 77}, "biCompression", 30, "is 77 at 24 bpp; expected"},
    Rejected{"CoreCutInHeader", {.biSize = 12, .truncateTo = 22}, "bcPlanes", 22, "needs 2 bytes; only 0 remain"},
    Rejected{"CoreZeroWidth", {.biSize = 12, .biWidth = 0}, "bcWidth", 18, "is 0; expected 1 to 65536"},
    Rejected{"CoreZeroHeight", {.biSize = 12, .biHeight = 0}, "bcHeight", 20, "is 0"},
    Rejected{"CoreTwoPlanes", {.biSize = 12, .biPlanes = 2}, "bcPlanes", 22, "is 2; expected 1"},
    Rejected{"CoreDepth16", {.biSize = 12, .biBitCount = 16}, "bcBitCount", 24, "is 16; expected 1, 4, 8 or 24"},
    Rejected{"CoreDepth32", {.biSize = 12, .biBitCount = 32}, "bcBitCount", 24, "is 32"},
    // A core header's table ends at bfOffBits, however short; it must hold one entry.
    Rejected{"CoreTablePastEnd", {.bfOffBits = 1000, .biSize = 12, .biBitCount = 8, .dataBytes = 8}, "colour table", 26, "256 entries of 3 bytes need 768 bytes; only 8 remain"},
    Rejected{"CoreNoRoomForTable", {.biSize = 12, .biBitCount = 8, .dataBytes = 8}, "colour table", 26, "has no room before bfOffBits 26; expected 1 to 256 entries of 3 bytes"},
    Rejected{"CoreOffBitsInHeader", {.bfOffBits = 20, .biSize = 12, .biBitCount = 4, .tables = Entries(16, 3), .dataBytes = 8}, "colour table", 26, "has no room before bfOffBits 20"},
    Rejected{"TablePastEnd", {.biBitCount = 8, .dataBytes = 8}, "colour table", 54, "256 entries of 4 bytes need 1024 bytes; only 8 remain"},
    Rejected{"ShortTablePastEnd", {.biBitCount = 4, .biClrUsed = 3, .dataBytes = 11}, "colour table", 54, "3 entries of 4 bytes need 12 bytes; only 11 remain"},
    Rejected{"TablePastOffBits", {.bfOffBits = 62, .biBitCount = 4, .biClrUsed = 4, .tables = Entries(4, 4), .dataBytes = 8}, "colour table", 54, "4 entries of 4 bytes end at 70, past bfOffBits 62"},
    Rejected{"ClrUsedTooBig", {.biBitCount = 1, .biClrUsed = 3, .tables = Entries(3, 4), .dataBytes = 8}, "biClrUsed", 46, "is 3; expected 0 to 2 at 1 bpp"},
    Rejected{"ClrUsedHuge", {.biBitCount = 8, .biClrUsed = 0xFFFFFFFF}, "biClrUsed", 46, "is 4294967295; expected 0 to 256 at 8 bpp"},
    Rejected{"MasksCutOff", {.biBitCount = 16, .biCompression = 3, .dataBytes = 6}, "green mask", 58, "needs 4 bytes; only 2 remain"},
    Rejected{"MasksMissing", {.bfOffBits = 54, .biBitCount = 16, .biCompression = 3, .data = Join(MaskBytes(0xF800, 0x07E0, 0x001F), std::vector<std::uint8_t>(16))}, "bfOffBits", 10, "is 54; expected at least 66"},
    Rejected{"RedMaskNotOneRun", {.biBitCount = 16, .biCompression = 3, .tables = MaskBytes(0xA800, 0x07E0, 0x001F), .dataBytes = 16}, "red mask", 54, "is 0x0000A800; red mask"},
    Rejected{"GreenMaskPastPixel", {.biBitCount = 16, .biCompression = 3, .tables = MaskBytes(0xF800, 0x1F0000, 0x001F), .dataBytes = 16}, "green mask", 58, "within 16 bits"},
    Rejected{"BlueMaskZero", {.biBitCount = 32, .biCompression = 3, .tables = MaskBytes(0xFF0000, 0xFF00, 0)}, "blue mask", 62, "is 0x00000000"},
    Rejected{"MasksOverlap", {.biBitCount = 16, .biCompression = 3, .tables = MaskBytes(0xF800, 0x0FE0, 0x001F), .dataBytes = 16}, "green mask", 58, "is 0x00000FE0; colour masks overlap"},
    Rejected{"BlueOverlapsGreen", {.biBitCount = 32, .biCompression = 3, .tables = MaskBytes(0xFF0000, 0xFF00, 0xFFF)}, "blue mask", 62, "overlap"},
    Rejected{"V2MasksOverlap", {.biSize = 52, .biBitCount = 16, .biCompression = 3, .headerMasks = {0xF800, 0x0FE0, 0x001F}, .dataBytes = 16}, "green mask", 58, "is 0x00000FE0; colour masks overlap"},
    Rejected{"V4MasksOverlap", {.biSize = 108, .biBitCount = 16, .biCompression = 3, .headerMasks = {0xF800, 0x07E0, 0x003F}, .dataBytes = 16}, "bV4BlueMask", 62, "overlap"},
    Rejected{"V5RedMaskZero", {.biSize = 124, .biBitCount = 32, .biCompression = 3, .headerMasks = {0, 0xFF00, 0xFF}}, "bV5RedMask", 54, "is 0x00000000"},
    Rejected{"ShortByLastPadding", {.dataBytes = 23}, "pixel rows", 54, "need 24 bytes (2 rows of 12); only 23 remain"},
    Rejected{"ShortByPixelByte", {.biWidth = 4, .dataBytes = 23}, "pixel rows", 54, "only 23 remain"},
    Rejected{"ShortBy32bppByte", {.biBitCount = 32, .dataBytes = 23}, "pixel rows", 54, "only 23 remain"},
    Rejected{"ShortAfterPalette", {.biClrUsed = 2, .gapBytes = 8, .dataBytes = 23}, "pixel rows", 62, "only 23 remain"},
    Rejected{"NoRowsAtAll", {.dataBytes = 0}, "pixel rows", 54, "only 0 remain"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
