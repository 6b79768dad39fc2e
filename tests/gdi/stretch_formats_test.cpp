// Copies between DIB formats: every pair of formats against the tests' own per-pixel reading of
// the platform's rules, then the rules one at a time on fixtures that pin them down: nearest
// colours and their ties, indices past the table, channel widening and narrowing, equal formats
// copying exactly, and the padding of sub-byte rows.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "format_codec.h"
#include "support.h"

namespace {

using gdi::DibFormat;
using gdi_test::Call;
using gdi_test::Path;
using gdi_test::Quad;
using gdi_test::RandomTable;
using gdi_test::Rgb;
using gdi_test::Surface;

struct NamedFormat {
  const char* name;
  DibFormat format;
};

// Tables shorter than 2^bpp, so random pixels hold indices past the end; two 8 bpp formats with
// different tables, so palette to palette goes through the colour.
std::vector<NamedFormat> allFormats() {
  return {
      {"1", DibFormat::Indexed(1, {Quad(0x10, 0x20, 0x30), Quad(0xF0, 0xE0, 0xD0)})},
      {"4/12", DibFormat::Indexed(4, RandomTable(12, 4))},
      {"8/200", DibFormat::Indexed(8, RandomTable(200, 8))},
      {"8/256 other", DibFormat::Indexed(8, RandomTable(256, 9))},
      {"16 555", DibFormat::Rgb(16)},
      {"16 565", DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F)},
      {"24", DibFormat::Rgb(24)},
      {"32", DibFormat::Rgb(32)},
      {"32 RGBX", DibFormat::Bitfields(32, 0xFF000000, 0x00FF0000, 0x0000FF00)},
  };
}

// What the destination holds after the copy in stretch mode `mode`, worked out pixel by pixel
// with the tests' codec: AND and OR combine raw values (indices, words), HALFTONE colours.
gdi::Dib expectedColour(const gdi::Dib& src, const gdi::Dib& before, const Call& call,
                        int mode = BLACKONWHITE) {
  gdi::Dib result = before;
  const bool raw = gdi_test::CopiesRaw(src.format(), result.format());
  const auto colourOf = [&](std::uint32_t value) {
    const Rgb c = gdi_test::ColourOf(src.format(), value);
    return std::uint32_t{c.b} | std::uint32_t{c.g} << 8 | std::uint32_t{c.r} << 16;
  };
  gdi_test::ForEachCopiedPixel(
      call, mode, src.width(), src.height(), result.width(), result.height(),
      [&](int x, int y, const std::vector<gdi_test::SourcePixel>& sources) {
        std::vector<std::uint32_t> values;
        for (const auto& p : sources) values.push_back(gdi_test::RawAt(src, p.x, p.y));
        if (mode == HALFTONE && values.size() > 1) {
          for (std::uint32_t& v : values) v = colourOf(v);
          const std::uint32_t mean = gdi_test::Combined(mode, values);
          gdi_test::SetRawAt(
              result, x, y,
              gdi_test::RawFor(result.format(), {static_cast<std::uint8_t>(mean >> 16),
                                                 static_cast<std::uint8_t>(mean >> 8),
                                                 static_cast<std::uint8_t>(mean)}));
          return;
        }
        const std::uint32_t value =
            values.size() == 1 ? values[0] : gdi_test::Combined(mode, values);
        const Rgb colour = gdi_test::ColourOf(src.format(), value);
        gdi_test::SetRawAt(result, x, y, raw ? value : gdi_test::RawFor(result.format(), colour));
      });
  return result;
}

void fillRandom(gdi::Dib& dib, std::mt19937& random) {
  for (std::uint8_t& byte : dib.bits()) byte = static_cast<std::uint8_t>(random());
}

// 13 pixels a row: the last byte of a 1 or 4 bpp row is part padding. Each call reaches the
// destination's last column; one straight, one mirrored on both axes, one mirrored and enlarged,
// then shrinking by odd ratios in every mode (one onto a destination extent of 1).
TEST(StretchFormats, EveryPairOfFormatsFollowsTheRules) {
  struct ModeCall {
    Call call;
    int mode;
  };
  std::vector<ModeCall> calls = {
      {{1, 1, 12, 3, 0, 0, 12, 3}, BLACKONWHITE},
      {{0, 0, 13, 4, 11, 3, -13, -4}, BLACKONWHITE},
      {{12, 0, -13, 4, 0, 0, 7, 3}, BLACKONWHITE},
  };
  for (const gdi_test::NamedMode& m : gdi_test::kAllModes) {
    calls.push_back({{8, 0, 5, 2, 10, 0, -11, 3}, m.mode});
    calls.push_back({{9, 3, 4, 1, 0, 0, 11, 3}, m.mode});
  }
  const std::vector<NamedFormat> formats = allFormats();
  std::mt19937 random(1234);
  for (const NamedFormat& from : formats) {
    for (const NamedFormat& to : formats) {
      for (const bool srcTopDown : {false, true}) {
        for (const bool dstTopDown : {false, true}) {
          const Surface src(gdi::Dib(11, 3, from.format, srcTopDown));
          const Surface dst(gdi::Dib(13, 4, to.format, dstTopDown));
          fillRandom(src.dib(), random);  // padding too: it must never be read
          for (const auto& [call, mode] : calls) {
            fillRandom(dst.dib(), random);
            const gdi::Dib before = dst.dib();
            const gdi::Dib expected = expectedColour(src.dib(), before, call, mode);
            SetStretchBltMode(dst.dc(), mode);
            for (const Path& path : gdi_test::AllPaths()) {
              SCOPED_TRACE(testing::Message()
                           << from.name << (srcTopDown ? " top-down" : " bottom-up") << " to "
                           << to.name << (dstTopDown ? " top-down" : " bottom-up") << ", " << call
                           << ", mode " << mode << ", " << PathName(path));
              const gdi_test::PathScope scope(path);
              std::ranges::copy(before.bits(), dst.dib().bits().begin());
              ASSERT_TRUE(gdi_test::Stretch(dst, call, src));
              EXPECT_EQ(gdi_test::ByteDifference(expected, dst.dib()), "");
            }
          }
        }
      }
    }
  }
}

// One 24 bpp pixel copied into a one-pixel bitmap of `format`; returns the raw value written.
std::uint32_t copyColourInto(const DibFormat& format, Rgb colour) {
  const Surface src(gdi::Dib(1, 1, DibFormat::Rgb(24), false));
  const Surface dst(gdi::Dib(1, 1, format, false));
  gdi_test::SetRawAt(src.dib(), 0, 0, colour.b | colour.g << 8 | colour.r << 16);
  EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, SRCCOPY));
  return gdi_test::RawAt(dst.dib(), 0, 0);
}

// One pixel of `format` copied into 24 bpp, and the colour GetPixel reads from it.
struct ReadBack {
  Rgb copied;
  Rgb got;
};

ReadBack colourFrom(const DibFormat& format, std::uint32_t raw) {
  const Surface src(gdi::Dib(1, 1, format, false));
  const Surface dst(gdi::Dib(1, 1, DibFormat::Rgb(24), false));
  gdi_test::SetRawAt(src.dib(), 0, 0, raw);
  EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, SRCCOPY));
  const std::uint32_t bgr = gdi_test::RawAt(dst.dib(), 0, 0);
  const COLORREF ref = GetPixel(src.dc(), 0, 0);
  return {{static_cast<std::uint8_t>(bgr >> 16), static_cast<std::uint8_t>(bgr >> 8),
           static_cast<std::uint8_t>(bgr)},
          {static_cast<std::uint8_t>(ref), static_cast<std::uint8_t>(ref >> 8),
           static_cast<std::uint8_t>(ref >> 16)}};
}

struct Nearest {
  const char* what;
  Rgb colour;
  std::vector<RGBQUAD> table;
  std::uint32_t index;
};

TEST(StretchFormats, PaletteDestinationsTakeTheNearestColour) {
  const Rgb grey{0x10, 0x10, 0x10};
  const std::vector<Nearest> cases = {
      {"a tie goes to the lower index", grey, {Quad(0x20, 0x10, 0x10), Quad(0x00, 0x10, 0x10)}, 0},
      {"whichever colour it holds", grey, {Quad(0x00, 0x10, 0x10), Quad(0x20, 0x10, 0x10)}, 0},
      {"a tie across channels", grey, {Quad(0x10, 0x10, 0x20), Quad(0x10, 0x20, 0x10)}, 0},
      {"an exact match further on",
       grey,
       {Quad(0x11, 0x10, 0x10), Quad(0x10, 0x11, 0x10), Quad(0x10, 0x10, 0x10)},
       2},
      {"duplicates: the first",
       grey,
       {Quad(0, 0, 0), Quad(0x10, 0x10, 0x10), Quad(0x10, 0x10, 0x10)},
       1},
      // Squared distances: 900 against 675; summed differences would pick entry 0.
      {"squares, not sums", {100, 100, 100}, {Quad(130, 100, 100), Quad(115, 115, 115)}, 1},
      {"a one-entry table", {0xFF, 0xFF, 0xFF}, {Quad(0, 0, 0)}, 0},
  };
  for (const Nearest& c : cases) {
    for (const int bitCount : {4, 8}) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << bitCount << " bpp");
      EXPECT_EQ(copyColourInto(DibFormat::Indexed(bitCount, c.table), c.colour), c.index);
    }
  }
}

struct Literal {
  const char* what;
  DibFormat format;
  std::uint32_t raw;
  Rgb colour;
};

TEST(StretchFormats, IndicesPastTheTableAreBlack) {
  const std::vector<RGBQUAD> white = {Quad(0xFF, 0xFF, 0xFF)};
  const std::vector<Literal> cases = {
      {"1 bpp, index 1 of 1", DibFormat::Indexed(1, white), 1, {0, 0, 0}},
      {"1 bpp, index 0 of 1", DibFormat::Indexed(1, white), 0, {0xFF, 0xFF, 0xFF}},
      {"4 bpp, index 3 of 3", DibFormat::Indexed(4, RandomTable(3, 1)), 3, {0, 0, 0}},
      {"4 bpp, index 15 of 3", DibFormat::Indexed(4, RandomTable(3, 1)), 15, {0, 0, 0}},
      {"8 bpp, index 200 of 200", DibFormat::Indexed(8, RandomTable(200, 2)), 200, {0, 0, 0}},
      {"8 bpp, index 255 of 1", DibFormat::Indexed(8, white), 255, {0, 0, 0}},
  };
  for (const Literal& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadBack back = colourFrom(c.format, c.raw);
    EXPECT_EQ(back.copied, c.colour);
    EXPECT_EQ(back.got, c.colour);
  }
}

TEST(StretchFormats, ChannelsWidenByRepeatingTheirTopBits) {
  const DibFormat rgb555 = DibFormat::Rgb(16);
  const DibFormat rgb565 = DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F);
  const DibFormat wide = DibFormat::Bitfields(32, 0x3FF00000, 0x000FFC00, 0x000003FF);
  const DibFormat odd = DibFormat::Bitfields(16, 0x0007, 0x0038, 0xFFC0);  // 3, 3, 10 bits
  const DibFormat oneBit = DibFormat::Bitfields(16, 0xF800, 0x07FE, 0x0001);
  const std::vector<Literal> cases = {
      {"5 bits 11111", rgb555, 0x001F, {0, 0, 0xFF}},
      {"5 bits 10000", rgb555, 0x0010, {0, 0, 0x84}},
      {"5 bits 00001", rgb555, 0x0001, {0, 0, 0x08}},
      {"5-bit red 10000", rgb555, 0x4000, {0x84, 0, 0}},
      {"555 white", rgb555, 0x7FFF, {0xFF, 0xFF, 0xFF}},
      {"555: bit 15 is no colour", rgb555, 0x8000, {0, 0, 0}},
      {"6 bits 111111", rgb565, 0x07E0, {0, 0xFF, 0}},
      {"6 bits 100000", rgb565, 0x0400, {0, 0x82, 0}},
      {"6 bits 000001", rgb565, 0x0020, {0, 0x04, 0}},
      {"565 red 10000", rgb565, 0x8000, {0x84, 0, 0}},
      {"10 bits: the top 8", wide, 0x000002A5, {0, 0, 0xA9}},
      {"10-bit red 1111111111", wide, 0x3FF00000, {0xFF, 0, 0}},
      {"32: the top two bits are no colour", wide, 0xC0000000, {0, 0, 0}},
      {"3 bits 101", odd, 0x0005, {0xB6, 0, 0}},
      {"3 bits 011", odd, 0x0018, {0, 0x6D, 0}},
      {"1 bit", oneBit, 0x0001, {0, 0, 0xFF}},
  };
  for (const Literal& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadBack back = colourFrom(c.format, c.raw);
    EXPECT_EQ(back.copied, c.colour);
    EXPECT_EQ(back.got, c.colour);
  }
}

// Each channel keeps its top bits; bits outside the masks are 0. A channel wider than 8 bits
// repeats the 8 downwards, so white fills it.
TEST(StretchFormats, ChannelsNarrowToTheirTopBits) {
  const std::vector<Literal> cases = {
      {"555", DibFormat::Rgb(16), 0x7C00 | 0x0200 | 0x0000, {0xFF, 0x84, 0x07}},
      {"565",
       DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F),
       0xF800 | 0x0420 | 0x0000,
       {0xFF, 0x84, 0x07}},
      {"32 BI_RGB: fourth byte 0", DibFormat::Rgb(32), 0x00123456, {0x12, 0x34, 0x56}},
      {"32 RGBX: low byte 0",
       DibFormat::Bitfields(32, 0xFF000000, 0x00FF0000, 0x0000FF00),
       0x12345600,
       {0x12, 0x34, 0x56}},
      {"10 bits",
       DibFormat::Bitfields(32, 0x3FF00000, 0x000FFC00, 0x000003FF),
       0x3FF00000 | 0x00000000 | 0x000002A6,
       {0xFF, 0x00, 0xA9}},
  };
  for (const Literal& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(copyColourInto(c.format, c.colour), c.raw);
  }
}

struct Exact {
  const char* what;
  DibFormat from;
  DibFormat to;
  std::uint32_t raw;
  std::uint32_t expected;
};

// 20 pixels a row, so the row kernels take the pairs they serve.
TEST(StretchFormats, EqualFormatsCopyRawValues) {
  const DibFormat rgb565 = DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F);
  const DibFormat rgbx = DibFormat::Bitfields(32, 0xFF000000, 0x00FF0000, 0x0000FF00);
  const std::vector<RGBQUAD> reds = {Quad(0xFF, 0, 0), Quad(0xFF, 0, 0), Quad(0, 0, 0xFF)};
  const std::vector<RGBQUAD> twoReds = {reds[0], reds[1]};
  std::vector<RGBQUAD> redsReserved = reds;
  redsReserved[1].rgbReserved = 0x77;
  const std::vector<Exact> cases = {
      {"555 keeps bit 15", DibFormat::Rgb(16), DibFormat::Rgb(16), 0xFFFF, 0xFFFF},
      {"555 as bitfields is 555", DibFormat::Bitfields(16, 0x7C00, 0x03E0, 0x001F),
       DibFormat::Rgb(16), 0x8001, 0x8001},
      {"555 to 565 goes through the colour", DibFormat::Rgb(16), rgb565, 0x83E0, 0x07E0},
      {"565 to 565", rgb565, rgb565, 0x1234, 0x1234},
      {"32 to 32 keeps the fourth byte", DibFormat::Rgb(32), DibFormat::Rgb(32), 0xAB123456,
       0xAB123456},
      {"32 to bitfields of the same masks", DibFormat::Rgb(32),
       DibFormat::Bitfields(32, 0xFF0000, 0xFF00, 0xFF), 0xAB123456, 0xAB123456},
      {"RGBX to RGBX keeps the low byte", rgbx, rgbx, 0x123456AB, 0x123456AB},
      {"RGBX to 32 BI_RGB: fourth byte 0", rgbx, DibFormat::Rgb(32), 0x123456AB, 0x00123456},
      {"565 to 32: fourth byte 0", rgb565, DibFormat::Rgb(32), 0xFFFF, 0x00FFFFFF},
      {"24 to 32: fourth byte 0", DibFormat::Rgb(24), DibFormat::Rgb(32), 0x123456, 0x00123456},
      {"32 to 24 drops it", DibFormat::Rgb(32), DibFormat::Rgb(24), 0xAB123456, 0x123456},
      {"8 to 8, equal tables: the index, duplicate or not", DibFormat::Indexed(8, reds),
       DibFormat::Indexed(8, reds), 1, 1},
      {"8 to 8: an index past the table stays", DibFormat::Indexed(8, reds),
       DibFormat::Indexed(8, reds), 200, 200},
      {"reserved bytes are no colour", DibFormat::Indexed(8, reds),
       DibFormat::Indexed(8, redsReserved), 1, 1},
      {"other tables go through the colour", DibFormat::Indexed(8, reds),
       DibFormat::Indexed(8, {Quad(0, 0, 0xFF), Quad(0xFF, 0, 0)}), 2, 0},
      {"tables of one size, other colours", DibFormat::Indexed(8, reds),
       DibFormat::Indexed(8, {Quad(0, 0, 0xFF), Quad(0xFF, 0, 0), Quad(0xFF, 0, 0)}), 2, 0},
      {"other depths too", DibFormat::Indexed(4, reds), DibFormat::Indexed(8, reds), 1, 0},
      {"1 to 1, equal tables", DibFormat::Indexed(1, twoReds), DibFormat::Indexed(1, twoReds), 1,
       1},
      {"4 to 4, equal tables", DibFormat::Indexed(4, reds), DibFormat::Indexed(4, reds), 9, 9},
  };
  constexpr int kWidth = 20;
  for (const Exact& c : cases) {
    for (const Path& path : gdi_test::AllPaths()) {
      for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << c.what << ", " << PathName(path) << (mirrored ? ", mirrored" : ""));
        const gdi_test::PathScope scope(path);
        const Surface src(gdi::Dib(kWidth, 1, c.from, false));
        const Surface dst(gdi::Dib(kWidth, 1, c.to, true));
        for (int x = 0; x < kWidth; ++x) gdi_test::SetRawAt(src.dib(), x, 0, c.raw);
        ASSERT_TRUE(mirrored ? StretchBlt(dst.dc(), 0, 0, kWidth, 1, src.dc(), kWidth - 1, 0,
                                          -kWidth, 1, SRCCOPY)
                             : BitBlt(dst.dc(), 0, 0, kWidth, 1, src.dc(), 0, 0, SRCCOPY));
        for (int x = 0; x < kWidth; ++x) {
          EXPECT_EQ(gdi_test::RawAt(dst.dib(), x, 0), c.expected) << "pixel " << x;
        }
      }
    }
  }
}

// A source of zero pixels with padding bits all set, into a destination of all ones: every
// pixel becomes 0, every padding bit stays 1, straight and mirrored, through the raw copy and
// through the colour (a black 24 bpp source with white padding).
TEST(StretchFormats, SubByteRowPaddingIsNeitherReadNorWritten) {
  const std::vector<RGBQUAD> blackWhite = {Quad(0, 0, 0), Quad(0xFF, 0xFF, 0xFF)};
  for (const int bitCount : {1, 4}) {
    for (const int width : {1, 3, 7, 13, 33}) {
      for (const bool sameFormat : {true, false}) {
        for (const bool mirrored : {false, true}) {
          SCOPED_TRACE(testing::Message() << bitCount << " bpp, " << width << " pixels, from "
                                          << (sameFormat ? "the same format" : "24 bpp")
                                          << (mirrored ? ", mirrored" : ""));
          const DibFormat format = DibFormat::Indexed(bitCount, blackWhite);
          const Surface src(gdi::Dib(width, 2, sameFormat ? format : DibFormat::Rgb(24), false));
          const Surface dst(gdi::Dib(width, 2, format, true));
          gdi_test::FillBytes(src.dib(), 0xFF);
          for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < width; ++x) gdi_test::SetRawAt(src.dib(), x, y, 0);
          }
          gdi_test::FillBytes(dst.dib(), 0xFF);
          gdi::Dib expected = dst.dib();
          for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < width; ++x) gdi_test::SetRawAt(expected, x, y, 0);
          }
          ASSERT_TRUE(mirrored ? StretchBlt(dst.dc(), 0, 0, width, 2, src.dc(), width - 1, 1,
                                            -width, -2, SRCCOPY)
                               : BitBlt(dst.dc(), 0, 0, width, 2, src.dc(), 0, 0, SRCCOPY));
          EXPECT_EQ(gdi_test::ByteDifference(expected, dst.dib()), "");
        }
      }
    }
  }
}

}  // namespace

namespace {

// The inverse colour map against a search of the whole table: random tables, some with
// repeated entries (ties go to the lowest index) and one of a single entry, and a picture of
// random colours and the cube's corners.
// Tables spread over the cube, with a tie, and one crowded into a corner, whose cells near it
// keep long lists of candidates; on every path.
TEST(StretchFormats, NearestColourMatchesAFullSearch) {
  std::mt19937 random(99);
  std::vector<std::vector<RGBQUAD>> tables;
  for (const std::size_t size : {1, 2, 16, 200, 256}) {
    tables.push_back(RandomTable(size, static_cast<unsigned>(size)));
    if (size > 8) tables.back()[size / 2] = tables.back()[size / 3];  // a tie
  }
  tables.push_back(RandomTable(256, 5));
  for (RGBQUAD& q : tables.back()) q = Quad(q.rgbRed % 24, q.rgbGreen % 24, q.rgbBlue % 24);
  for (const std::vector<RGBQUAD>& table : tables) {
    const DibFormat format = DibFormat::Indexed(8, table);
    const Surface src(gdi::Dib(256, 64, DibFormat::Rgb(24), true));
    const Surface dst(gdi::Dib(256, 64, format, true));
    fillRandom(src.dib(), random);
    for (int corner = 0; corner < 8; ++corner) {
      gdi_test::SetRawAt(
          src.dib(), corner, 0,
          (corner & 1 ? 0xFF : 0) | (corner & 2 ? 0xFF00 : 0) | (corner & 4 ? 0xFF0000 : 0));
    }
    for (const Path& path : gdi_test::AllPaths()) {
      const gdi_test::PathScope scope(path);
      fillRandom(dst.dib(), random);
      ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 256, 64, src.dc(), 0, 0, SRCCOPY));
      for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 256; ++x) {
          const std::uint32_t c = gdi_test::RawAt(src.dib(), x, y);
          const Rgb colour{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                           static_cast<std::uint8_t>(c)};
          ASSERT_EQ(gdi_test::RawAt(dst.dib(), x, y), gdi_test::RawFor(format, colour))
              << "table of " << table.size() << ", colour " << colour << ", " << PathName(path);
        }
      }
    }
  }
}

}  // namespace
