// BI_RLE8 and BI_RLE4 decoding on hand-made streams, every pixel checked against indices written
// out by hand; and the streams and headers that must be rejected, each naming the code at fault.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp/bmp_fixture.h"
#include "gdi/bmp.h"
#include "gdi/format_error.h"

namespace {

using bmp_test::BmpFields;
using bmp_test::BuildBmp;
using bmp_test::Entries;
using Bytes = std::vector<std::uint8_t>;

// Feeds hand-written run-length streams through gdi::ReadBmp and compares the outcome with index
// grids or expected errors. A Stream goes to rleFile, which wraps it in a BMP with a two-entry
// colour table. RleDecodes then reads the bitmap back one index at a time with indexAt, while
// RleRejects hands the file to ExpectRejected along with the place of the fault. The offsets of
// bad codes count from kDataOffset, so the header size, the table size and that constant have to
// change together.
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
// 54 is the 14-byte file header plus the 40-byte info header, so the codes start at 62. This holds
// for the default headerSize; the cases with a 64-byte header are decoding cases, which check no
// offsets.
constexpr std::size_t kDataOffset = 54 + 2 * 4;  // after the headers and a 2-entry table

// The defaults give a 4 x 2 bitmap at 8 bpp, so most cases list little more than their codes.
// Initialisers have to keep this member order.
struct Stream {
  int bitCount = 8;
  std::int32_t width = 4;
  std::int32_t height = 2;
  // Copied into the file as they stand, with no end-of-bitmap code or pad byte added, so a case
  // can leave either out on purpose.
  Bytes codes;
  // 0 lets the data run to the end of the file. Another value bounds it: with 4, the stray 0xFF of
  // Rle8SizeImageCoversCodes is outside the data; with 2, the end-of-bitmap code is cut off; 100
  // is more than the file holds and is rejected.
  std::uint32_t sizeImage = 0;
  std::uint32_t compression = 0;  // 0: the RLE that goes with the depth
  std::uint32_t headerSize = 40;  // 64: an OS/2 2.x header, whose RLE8 and RLE4 are the same
};

std::vector<std::uint8_t> rleFile(const Stream& s) {
  // Any depth but 8 gets RLE4 here, so a case that wants a mismatch, such as RLE8 at 4 bpp, has to
  // set compression itself. Since 0 means "choose", a Stream cannot ask for BI_RGB.
  const std::uint32_t compression = s.compression ? s.compression : s.bitCount == 8 ? kRle8 : kRle4;
  // biClrUsed has to agree with the two entries in tables, or the codes would no longer start
  // where the header says. Streams still use indices such as 200, far past the table, because
  // decoding keeps them.
  return BuildBmp(BmpFields{.biSize = s.headerSize,
                            .biWidth = s.width,
                            .biHeight = s.height,
                            .biBitCount = static_cast<std::uint16_t>(s.bitCount),
                            .biCompression = compression,
                            .biSizeImage = s.sizeImage,
                            .biClrUsed = 2,
                            .tables = Entries(2, 4),
                            .data = s.codes});
}

// The index at (x, y), row 0 the top: a byte at 8 bpp, a nibble at 4 bpp, high nibble first.
int indexAt(const gdi::Dib& dib, int x, int y) {
  const std::uint8_t* row = dib.row(y);
  if (dib.bitCount() == 8) return row[x];
  // Two pixels share a byte: x 2 is the high nibble of row[1] and x 3 the low one. Other depths
  // would also land here, so decoding cases have to be 4 or 8 bpp.
  return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
}

struct Decoded {
  const char* name;
  Stream stream;
  // Pixels the codes skip are listed as 0. In Rle8Delta, a run puts 5 at x 0 and moves to x 1; the
  // delta 2, 1 moves to x 3 one row up; the next run puts 6 there. That gives {0, 0, 0, 6} above
  // {5, 0, 0, 0}.
  std::vector<std::vector<int>> rows;  // indices, top row first
};

// Each case is made from whole objects: in one aggregate, g++ 12's optimiser takes the stream's
// vector, on the path where building the rows throws, for uninitialised (-Wmaybe-uninitialized).
Decoded decoded(const char* name, Stream stream, std::vector<std::vector<int>> rows) {
  // Both vectors arrive by value and are moved into the result, so their contents are not copied
  // again.
  return {name, std::move(stream), std::move(rows)};
}
// Failures name the case, not its bytes.
void PrintTo(const Decoded& c, std::ostream* os) {
  *os << c.name;
}

class RleDecodes : public testing::TestWithParam<Decoded> {};

TEST_P(RleDecodes, EveryPixel) {
  const Decoded& c = GetParam();
  const gdi::Dib dib = gdi::ReadBmp(rleFile(c.stream));

  ASSERT_EQ(dib.width(), c.stream.width);
  ASSERT_EQ(dib.height(), c.stream.height);
  ASSERT_EQ(dib.bitCount(), c.stream.bitCount);
  // The stream runs from the bottom row, and the bitmap keeps that order; row(y) still counts from
  // the top, which is why the expected rows are listed top first.
  EXPECT_FALSE(dib.topDown());
  // The bitmap holds plain indices once decoded, so it must not still be labelled with the file's
  // RLE compression.
  EXPECT_EQ(dib.format().compression, BI_RGB);
  EXPECT_EQ(dib.palette().size(), 2u);
  // Guards the test's own table: a grid with too few rows would be indexed out of range below. The
  // width check inside the loop does the same for a short row.
  ASSERT_EQ(c.rows.size(), static_cast<std::size_t>(c.stream.height));
  for (int y = 0; y < dib.height(); ++y) {
    ASSERT_EQ(c.rows[y].size(), static_cast<std::size_t>(c.stream.width));
    for (int x = 0; x < dib.width(); ++x) {
      // EXPECT rather than ASSERT, so one run shows the whole pattern of wrong pixels, which helps
      // tell a shifted run from a single bad index.
      EXPECT_EQ(indexAt(dib, x, y), c.rows[y][x]) << "x " << x << " y " << y;
    }
  }
}

// Codes are written two bytes a group. Rows run from the bottom: the first row decoded is the
// last one listed.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Streams, RleDecodes, testing::Values(
    decoded("Rle8RunsAndEndOfLine", {.width = 4, .height = 3, .codes = {3, 5,  1, 7,  0, 0,  4, 9,  0, 0,  2, 1,  0, 1}},
            {{1, 1, 0, 0}, {9, 9, 9, 9}, {5, 5, 5, 7}}),
    decoded("Rle8AbsoluteOddLengthPadded", {.codes = {0, 3,  10, 11,  12, 0,  1, 13,  0, 1}},
            {{0, 0, 0, 0}, {10, 11, 12, 13}}),
    decoded("Rle8AbsoluteEvenLength", {.codes = {0, 4,  200, 201,  202, 203,  0, 1}},
            {{0, 0, 0, 0}, {200, 201, 202, 203}}),
    decoded("Rle8Delta", {.codes = {1, 5,  0, 2,  2, 1,  1, 6,  0, 1}},
            {{0, 0, 0, 6}, {5, 0, 0, 0}}),
    decoded("Rle8DeltaToRowEnd", {.codes = {0, 2,  4, 0,  0, 0,  1, 3,  0, 1}},
            {{3, 0, 0, 0}, {0, 0, 0, 0}}),
    decoded("Rle8EarlyEndOfBitmap", {.height = 3, .codes = {2, 8,  0, 1}},
            {{0, 0, 0, 0}, {0, 0, 0, 0}, {8, 8, 0, 0}}),
    decoded("Rle8EndOfLineOnLastRow", {.height = 1, .codes = {4, 1,  0, 0,  0, 1}},
            {{1, 1, 1, 1}}),
    decoded("Rle8BytesAfterEndOfBitmap", {.height = 1, .codes = {4, 1,  0, 1,  9, 9,  9}},
            {{1, 1, 1, 1}}),
    decoded("Rle8InOs2Header", {.width = 4, .height = 2, .codes = {2, 1,  0, 0,  0, 4,  3, 4,  5, 6,  0, 1}, .headerSize = 64},
            {{3, 4, 5, 6}, {1, 1, 0, 0}}),
    decoded("Rle4InOs2Header", {.bitCount = 4, .width = 5, .height = 1, .codes = {5, 0x12,  0, 1}, .headerSize = 64},
            {{1, 2, 1, 2, 1}}),
    decoded("Rle8SizeImageCoversCodes", {.height = 1, .codes = {4, 2,  0, 1,  0xFF}, .sizeImage = 4},
            {{2, 2, 2, 2}}),
    decoded("Rle4RunAlternatesNibbles", {.bitCount = 4, .width = 5, .codes = {5, 0x12,  0, 0,  3, 0x34,  0, 1}},
            {{3, 4, 3, 0, 0}, {1, 2, 1, 2, 1}}),
    decoded("Rle4RunFromOddX", {.bitCount = 4, .width = 5, .height = 1, .codes = {1, 0x10,  3, 0x23,  0, 1}},
            {{1, 2, 3, 2, 0}}),
    decoded("Rle4AbsoluteThreeNoPad", {.bitCount = 4, .width = 5, .height = 1, .codes = {0, 3,  0xAB, 0xC0,  2, 0xDD,  0, 1}},
            {{10, 11, 12, 13, 13}}),
    decoded("Rle4AbsoluteFivePadded", {.bitCount = 4, .width = 5, .height = 1, .codes = {0, 5,  0x12, 0x34,  0x50, 0,  0, 1}},
            {{1, 2, 3, 4, 5}}),
    decoded("Rle4Delta", {.bitCount = 4, .width = 5, .codes = {0, 2,  3, 1,  2, 0xEF,  0, 1}},
            {{0, 0, 0, 14, 15}, {0, 0, 0, 0, 0}})),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct Rejected {
  const char* name;
  Stream stream;
  // Names the kind of code at fault, or "RLE data" when no complete code is left to read. Faults
  // found in the header give the header field instead, such as biSizeImage.
  const char* field;
  // A cut delta is reported where its two operand bytes begin, D + 2 in DeltaCut, while a cut
  // absolute run is reported at its own code, D in AbsolutePastData.
  std::size_t offset;  // of the code at fault; the data starts at kDataOffset
  // Byte counts include the pad to an even length: three 8 bpp pixels need 4 bytes, and so do five
  // 4 bpp pixels, whose nibbles fill 3.
  const char* says;
};
// Failures name the case, not its bytes.
void PrintTo(const Rejected& c, std::ostream* os) {
  *os << c.name;
}

class RleRejects : public testing::TestWithParam<Rejected> {};

TEST_P(RleRejects, NamingCodeAndOffset) {
  const Rejected& c = GetParam();
  const auto file = rleFile(c.stream);
  bmp_test::ExpectRejected(file, c.field, c.offset, c.says);
}

// Short so the table stays readable: D is the first two-byte code, D + 2 the second.
constexpr std::size_t D = kDataOffset;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Malformed, RleRejects, testing::Values(
    Rejected{"RunPastRowEnd", {.codes = {5, 1,  0, 1}}, "RLE run", D, "of 5 pixels from x 0 of row 0 (from the bottom) passes the row's end at 4"},
    Rejected{"RunPastRowEndAfterRun", {.codes = {3, 1,  2, 1,  0, 1}}, "RLE run", D + 2, "of 2 pixels from x 3"},
    Rejected{"AbsolutePastRowEnd", {.codes = {0, 5,  1, 2,  3, 4,  5, 0,  0, 1}}, "RLE absolute run", D, "of 5 pixels from x 0"},
    Rejected{"RunBelowLastRow", {.codes = {0, 0,  0, 0,  1, 1,  0, 1}}, "RLE run", D + 4, "below the last row of 2"},
    Rejected{"EndOfLineBelowLastRow", {.codes = {0, 0,  0, 0,  0, 0,  0, 1}}, "RLE end of line", D + 4, "at row 2 moves below the last row of 2"},
    Rejected{"DeltaPastRowEnd", {.codes = {1, 1,  0, 2,  4, 0,  0, 1}}, "RLE delta", D + 2, "of 4 right and 0 up from x 1 of row 0 (from the bottom) leaves the 4 x 2 bitmap"},
    Rejected{"DeltaPastLastRow", {.codes = {0, 2,  0, 2,  0, 1}}, "RLE delta", D, "of 0 right and 2 up"},
    Rejected{"DeltaCut", {.codes = {0, 2,  1}}, "RLE delta", D + 2, "has only 1 of the 2 bytes"},
    Rejected{"AbsolutePastData", {.codes = {0, 4,  1, 2}}, "RLE absolute run", D, "has only 2 of the 4 bytes"},
    Rejected{"AbsoluteWithoutPad", {.codes = {0, 3,  1, 2,  3}}, "RLE absolute run", D, "has only 3 of the 4 bytes"},
    Rejected{"NoEndOfBitmap", {.codes = {4, 1}}, "RLE data", D + 2, "has only 0 of the 2 bytes due for the next code"},
    Rejected{"EmptyData", {.codes = {}}, "RLE data", D, "has only 0 of the 2 bytes"},
    Rejected{"HalfCode", {.codes = {4, 1,  0}}, "RLE data", D + 2, "has only 1 of the 2 bytes"},
    Rejected{"SizeImageCutsCodes", {.codes = {4, 1,  0, 1}, .sizeImage = 2}, "RLE data", D + 2, "has only 0 of the 2 bytes"},
    Rejected{"SizeImagePastEnd", {.codes = {4, 1,  0, 1}, .sizeImage = 100}, "biSizeImage", 34, "is 100; expected 0 or at most 4"},
    Rejected{"TopDown", {.height = -2, .codes = {0, 1}}, "biHeight", 22, "is -2 with 1 (BI_RLE8); expected a positive height"},
    Rejected{"Rle8At4Bpp", {.bitCount = 4, .codes = {0, 1}, .compression = kRle8}, "biCompression", 30, "is 1 (BI_RLE8) at 4 bpp; expected it only at 8 bpp"},
    Rejected{"Rle4At8Bpp", {.bitCount = 8, .codes = {0, 1}, .compression = kRle4}, "biCompression", 30, "is 2 (BI_RLE4) at 8 bpp; expected it only at 4 bpp"},
    Rejected{"Rle4At24Bpp", {.bitCount = 24, .codes = {0, 1}, .compression = kRle4}, "biCompression", 30, "at 24 bpp"},
    Rejected{"Rle4RunPastRowEnd", {.bitCount = 4, .width = 5, .codes = {6, 0x12,  0, 1}}, "RLE run", D, "of 6 pixels"},
    Rejected{"Rle4AbsolutePastData", {.bitCount = 4, .width = 5, .codes = {0, 5,  0x12, 0x34}}, "RLE absolute run", D, "has only 2 of the 4 bytes"},
    Rejected{"Rle4DeltaPastLastRow", {.bitCount = 4, .width = 5, .codes = {0, 0,  0, 2,  0, 1}}, "RLE delta", D + 2, "of 0 right and 1 up from x 0 of row 1"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
