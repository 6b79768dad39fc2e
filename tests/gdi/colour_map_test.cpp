// Copies into a colour table against a search of the whole table (nearest by squared RGB
// distance, ties to the lowest index), for tables whose inverse colour map keeps long candidate
// lists or ties, on every path; and the maps kept between copies: by the table's contents, within
// their byte limit, each copy still exact whichever map it was lent.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "format_codec.h"
#include "gdi/colour_maps.h"
#include "support.h"

namespace {

using gdi::DibFormat;
using gdi_test::Path;
using gdi_test::Quad;
using gdi_test::RandomTable;
using gdi_test::Surface;

std::vector<RGBQUAD> greyRamp(std::size_t count) {
  std::vector<RGBQUAD> table(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto v = static_cast<std::uint8_t>(i * 255 / (count - 1));
    table[i] = Quad(v, v, v);
  }
  return table;
}

std::vector<RGBQUAD> systemColours() {
  std::vector<RGBQUAD> table;
  for (const int level : {0x80, 0xFF}) {
    for (int c = 0; c < 8; ++c) {
      const auto on = [&](int bit) { return static_cast<std::uint8_t>(c & bit ? level : 0); };
      table.push_back(Quad(on(1), on(2), on(4)));
    }
  }
  table[8] = Quad(0xC0, 0xC0, 0xC0);  // the light grey in place of a second black
  return table;
}

// Every colour four times over, in runs and scattered: only the lowest index of each may answer.
std::vector<RGBQUAD> repeated(std::size_t count) {
  const std::vector<RGBQUAD> colours = RandomTable(count / 4, 3);
  std::vector<RGBQUAD> table;
  for (std::size_t i = 0; i < count; ++i)
    table.push_back(colours[(i * 7 + i / 3) % colours.size()]);
  return table;
}

// Long candidate lists with ties in them.
std::vector<RGBQUAD> twice(std::vector<RGBQUAD> table) {
  const std::size_t size = table.size();
  for (std::size_t i = 0; i < size; ++i) table.push_back(table[i]);
  return table;
}

// A noisy picture with the cube's corners and colours just off the table's entries, where
// neighbouring cells meet.
void fillPicture(gdi::Dib& dib, const std::vector<RGBQUAD>& table, unsigned seed) {
  std::mt19937 random(seed);
  for (int y = 0; y < dib.height(); ++y) {
    for (int x = 0; x < dib.width(); ++x) {
      std::uint32_t colour = random() & 0xFFFFFF;
      if (x % 3 == 0) {
        const RGBQUAD& q = table[random() % table.size()];
        const auto near = [&](int v) {
          return static_cast<std::uint32_t>(
              std::clamp(v + static_cast<int>(random() % 9) - 4, 0, 255));
        };
        colour = near(q.rgbBlue) | near(q.rgbGreen) << 8 | near(q.rgbRed) << 16;
      }
      if (y == 0 && x < 8) {
        colour = (x & 1 ? 0xFF : 0) | (x & 2 ? 0xFF00 : 0) | (x & 4 ? 0xFF0000 : 0);
      }
      gdi_test::SetRawAt(dib, x, y, colour);
    }
  }
}

struct TableCase {
  const char* name;
  std::vector<RGBQUAD> table;
};

std::vector<TableCase> tableCases() {
  std::vector<TableCase> cases = {
      {"grey ramp of 256", greyRamp(256)},
      {"grey ramp of 16", greyRamp(16)},
      {"grey ramp of 128, twice", twice(greyRamp(128))},
      {"the 16 system colours", systemColours()},
      {"repeated entries, 256", repeated(256)},
      {"repeated entries, 16", repeated(16)},
      {"one entry", RandomTable(1, 1)},
  };
  for (const unsigned seed : {11u, 12u, 13u})
    cases.push_back({"random 256", RandomTable(256, seed)});
  cases.push_back({"random 16", RandomTable(16, 14)});
  cases.push_back({"random 5", RandomTable(5, 15)});
  std::vector<RGBQUAD> corner = RandomTable(256, 16);
  for (RGBQUAD& q : corner) q = Quad(q.rgbRed % 20, q.rgbGreen % 20, q.rgbBlue % 20);
  cases.push_back({"256 crowded into a corner", corner});
  return cases;
}

// Each table into 8 bpp (and 4 bpp where it fits) from 24 and 32 bits, on every path, straight
// and mirrored (the reversed row kernels).
TEST(ColourMaps, CopiesTakeTheNearestEntry) {
  constexpr int kWidth = 97, kHeight = 23;
  unsigned seed = 1;
  for (const TableCase& c : tableCases()) {
    for (const int dstBits : {8, 4}) {
      if (c.table.size() > (std::size_t{1} << dstBits)) continue;
      const DibFormat format = DibFormat::Indexed(dstBits, c.table);
      for (const int srcBits : {24, 32}) {
        const Surface src(gdi::Dib(kWidth, kHeight, DibFormat::Rgb(srcBits), false));
        fillPicture(src.dib(), c.table, ++seed);
        for (const Path& path : gdi_test::AllPaths()) {
          const gdi_test::PathScope scope(path);
          for (const bool mirrored : {false, true}) {
            const Surface dst(gdi::Dib(kWidth, kHeight, format, true));
            ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, kWidth, kHeight, src.dc(),
                                   mirrored ? kWidth - 1 : 0, 0, mirrored ? -kWidth : kWidth,
                                   kHeight, SRCCOPY));
            for (int y = 0; y < kHeight; ++y) {
              for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t s =
                    gdi_test::RawAt(src.dib(), mirrored ? kWidth - 1 - x : x, y);
                const gdi_test::Rgb colour{static_cast<std::uint8_t>(s >> 16),
                                           static_cast<std::uint8_t>(s >> 8),
                                           static_cast<std::uint8_t>(s)};
                ASSERT_EQ(gdi_test::RawAt(dst.dib(), x, y), gdi_test::RawFor(format, colour))
                    << c.name << " into " << dstBits << " bpp from " << srcBits << ", colour "
                    << colour << ", " << PathName(path) << (mirrored ? ", mirrored" : "") << " at "
                    << x << ", " << y;
              }
            }
          }
        }
      }
    }
  }
}

// 4 bpp pixels share their bytes: runs that start and end in either half of a byte, across the
// kernels' chunks of 256, one for one and with rows repeated on y, straight and mirrored, over a
// bitmap of noise whose pixels beside the run must stay.
TEST(ColourMaps, FourBitRunsAtAnyOffsetKeepTheirNeighbours) {
  const std::vector<TableCase> tables = {{"random 16", RandomTable(16, 41)},
                                         {"the 16 system colours", systemColours()},
                                         {"repeated entries, 16", repeated(16)},
                                         {"grey ramp of 16", greyRamp(16)}};
  std::mt19937 random(42);
  for (const TableCase& c : tables) {
    const DibFormat format = DibFormat::Indexed(4, c.table);
    for (const int srcBits : {24, 32}) {
      for (const int width : {1, 2, 3, 30, 257, 300, 513}) {
        const Surface src(gdi::Dib(width + 1, 3, DibFormat::Rgb(srcBits), false));
        fillPicture(src.dib(), c.table, random());
        for (const int x : {0, 1, 2, 3}) {
          const Surface dst(gdi::Dib(x + width + 2, 5, format, true));
          for (std::uint8_t& byte : dst.dib().bits()) byte = static_cast<std::uint8_t>(random());
          const gdi::Dib before = dst.dib();
          for (const gdi_test::Call& call : {gdi_test::Call{x, 0, width, 3, 1, 0, width, 3},
                                             gdi_test::Call{x, 1, width, 3, width, 0, -width, 3},
                                             gdi_test::Call{x, 0, width, 5, 1, 0, width, 3}}) {
            gdi::Dib expected = before;
            gdi_test::ForEachCopiedPixel(
                call, COLORONCOLOR, src.dib().width(), 3, dst.dib().width(), 5,
                [&](int dx, int dy, const std::vector<gdi_test::SourcePixel>& from) {
                  const std::uint32_t s = gdi_test::RawAt(src.dib(), from[0].x, from[0].y);
                  const gdi_test::Rgb colour{static_cast<std::uint8_t>(s >> 16),
                                             static_cast<std::uint8_t>(s >> 8),
                                             static_cast<std::uint8_t>(s)};
                  gdi_test::SetRawAt(expected, dx, dy, gdi_test::RawFor(format, colour));
                });
            for (const Path& path : gdi_test::AllPaths()) {
              SCOPED_TRACE(testing::Message() << c.name << " from " << srcBits << ", " << call
                                              << ", " << PathName(path));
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

// Restores the limit the test found, and so frees what the test kept.
class LimitScope {
 public:
  explicit LimitScope(std::size_t bytes) : saved_(gdi::ColourMapLimit()) {
    gdi::SetColourMapLimit(bytes);
  }
  ~LimitScope() { gdi::SetColourMapLimit(saved_); }

 private:
  std::size_t saved_;
};

// Copies a picture into a new bitmap with `table`; whether every pixel took its nearest entry.
bool copyIsExact(const std::vector<RGBQUAD>& table, const Surface& src) {
  const DibFormat format = DibFormat::Indexed(8, table);
  const Surface dst(gdi::Dib(src.dib().width(), src.dib().height(), format, true));
  BitBlt(dst.dc(), 0, 0, src.dib().width(), src.dib().height(), src.dc(), 0, 0, SRCCOPY);
  for (int y = 0; y < src.dib().height(); ++y) {
    for (int x = 0; x < src.dib().width(); ++x) {
      const std::uint32_t s = gdi_test::RawAt(src.dib(), x, y);
      const gdi_test::Rgb colour{static_cast<std::uint8_t>(s >> 16),
                                 static_cast<std::uint8_t>(s >> 8), static_cast<std::uint8_t>(s)};
      if (gdi_test::RawAt(dst.dib(), x, y) != gdi_test::RawFor(format, colour)) return false;
    }
  }
  return true;
}

// A map is found again by the table's contents, not by the bitmap: a second bitmap with an equal
// table adds nothing, one with a single entry changed adds a map of its own, and answers by its
// own table.
TEST(ColourMaps, KeptByTheTablesContents) {
  const LimitScope clear(0);
  const LimitScope limit(std::size_t{64} << 20);
  const Surface src(64, 16, 24, false);
  std::vector<RGBQUAD> table = RandomTable(256, 21);
  fillPicture(src.dib(), table, 22);
  ASSERT_TRUE(copyIsExact(table, src));
  const std::size_t one = gdi::ColourMapBytes();
  EXPECT_GT(one, std::size_t{1} << 20);
  ASSERT_TRUE(copyIsExact(table, src));
  EXPECT_EQ(gdi::ColourMapBytes(), one);
  table[100] = table[7];  // now a tie: index 7 must answer for both
  ASSERT_TRUE(copyIsExact(table, src));
  EXPECT_GT(gdi::ColourMapBytes(), one);
}

// The kept maps stay within the limit, the least recently used dropped first; a limit below one
// map keeps none, and every copy is exact all the same.
TEST(ColourMaps, KeptWithinTheLimit) {
  const LimitScope clear(0);
  const Surface src(64, 16, 24, false);
  const std::vector<RGBQUAD> tables[] = {RandomTable(256, 31), RandomTable(256, 32), greyRamp(256)};
  fillPicture(src.dib(), tables[2], 33);
  std::size_t one = 0;
  {
    const LimitScope limit(std::size_t{64} << 20);
    ASSERT_TRUE(copyIsExact(tables[0], src));
    one = gdi::ColourMapBytes();
  }
  const LimitScope room(one * 5 / 2);  // two maps of about this size
  for (const std::vector<RGBQUAD>& table : tables) {
    ASSERT_TRUE(copyIsExact(table, src));
    EXPECT_LE(gdi::ColourMapBytes(), gdi::ColourMapLimit());
  }
  EXPECT_GT(gdi::ColourMapBytes(), one);  // the last two
  gdi::SetColourMapLimit(one / 2);
  EXPECT_EQ(gdi::ColourMapBytes(), 0u);
  for (const std::vector<RGBQUAD>& table : tables) ASSERT_TRUE(copyIsExact(table, src));
  EXPECT_EQ(gdi::ColourMapBytes(), 0u);
}

}  // namespace
