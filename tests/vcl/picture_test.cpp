// Picture streams in a layout: a bitmap is loaded with its depth and row order kept, and a
// malformed stream is refused naming the field and its offset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/bmp.h"
#include "gdi/format_error.h"
#include "vcl/picture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 3 by 2 bitmap of 24 bits, stored bottom-up. The one marked byte in the top row lets a test see
// whether the rows were turned over.
Bytes smallBmp() {
  gdi::Dib dib(3, 2, 24, false);
  dib.row(0)[0] = 0x11;  // top-left blue
  return gdi::WriteBmp(dib);
}

// Class-name length, class name, 32-bit length, then `payload`.
Bytes stream(const std::string& className, const Bytes& payload, std::uint32_t length) {
  // The length is passed separately from the payload so that the malformed cases can make the two
  // disagree.
  Bytes out;
  out.push_back(static_cast<std::uint8_t>(className.size()));
  for (const char c : className) out.push_back(static_cast<std::uint8_t>(c));
  // Lowest byte first: a length of 0x0102 is written as 02 01 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// Width, height, depth and row direction must all survive the trip through the stream, and the
// picture must report that it changed.
TEST(PictureData, LoadsABitmapKeepingDepthAndRowOrder) {
  const Bytes bmp = smallBmp();
  vcl::TPicture picture;
  int changes = 0;
  picture.OnChange = [&] { ++changes; };
  picture.ReadData(stream("TBitmap", bmp, static_cast<std::uint32_t>(bmp.size())));
  ASSERT_NE(picture.Bitmap(), nullptr);
  const gdi::Dib* pixels = picture.Bitmap()->Pixels();
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->width(), 3);
  EXPECT_EQ(pixels->height(), 2);
  EXPECT_EQ(pixels->bitCount(), 24);
  EXPECT_FALSE(pixels->topDown());
  // The marker is still in the top row, so the rows were not turned over while loading.
  EXPECT_EQ(pixels->row(0)[0], 0x11);
  EXPECT_EQ(picture.Bitmap()->PixelFormat(), vcl::TPixelFormat::pf24bit);
  EXPECT_GE(changes, 1);
}

struct BadStream {
  const char* name;
  Bytes data;
  const char* field;
  // Counted from the start of the stream. With the class name TBitmap, byte 0 is the name's
  // length, 1 to 7 the name, 8 to 11 the bitmap length, and the bitmap starts at 12.
  std::size_t offset;
};

class PictureDataMalformed : public testing::TestWithParam<BadStream> {};

TEST_P(PictureDataMalformed, NamesTheFieldAndItsOffset) {
  const BadStream& c = GetParam();
  vcl::TPicture picture;
  try {
    picture.ReadData(c.data);
    FAIL() << "no error";
  } catch (const gdi::FormatError& error) {
    EXPECT_EQ(error.field(), c.field) << error.what();
    EXPECT_EQ(error.offset(), c.offset) << error.what();
  }
  EXPECT_EQ(picture.Graphic(), nullptr);  // nothing half-loaded
}

// Works on its own copy, so the caller's bytes stay unchanged; at() throws if the position is past
// the end.
Bytes withByte(Bytes data, std::size_t at, std::uint8_t value) {
  data.at(at) = value;
  return data;
}

// Must stay above kLength, which reads its size: variables in one file are initialised in the
// order they are written.
const Bytes kBmp = smallBmp();
const auto kLength = static_cast<std::uint32_t>(kBmp.size());

// A length one too large runs past the end, and one too small leaves a byte over; both are blamed
// on the length field at offset 8. The wrong first byte of the bitmap is reported at 1 + 7 + 4 =
// 12, so errors inside the bitmap are also counted from the start of the stream.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureDataMalformed,
    testing::Values(
        BadStream{"Empty", {}, "class name length", 0},
        BadStream{"NameLengthPastTheEnd", {7, 'T', 'B'}, "class name", 1},
        BadStream{"OtherClass", stream("TIcon", kBmp, kLength), "class name", 1},
        BadStream{"NoLength", {7, 'T', 'B', 'i', 't', 'm', 'a', 'p', 1}, "bitmap length", 8},
        BadStream{"LengthPastTheEnd", stream("TBitmap", kBmp, kLength + 1), "bitmap length", 8},
        BadStream{"TrailingBytes", stream("TBitmap", kBmp, kLength - 1), "bitmap length", 8},
        BadStream{"BadBitmapMagic", withByte(stream("TBitmap", kBmp, kLength), 12, 'X'), "bfType",
                  12}),
    [](const testing::TestParamInfo<BadStream>& info) { return std::string(info.param.name); });

}  // namespace
