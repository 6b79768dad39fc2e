// The program's icon as make-resources draws it: the stored MAINICON.ico at 32, and at every
// icon theme size a sharp picture that keeps the design's symmetry and spacing.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "generate/icon.h"
#include "resources/resources.h"

namespace {

constexpr std::uint32_t kGrey = 0x808080;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

// Pixel (x, y) of a 4 bpp picture as 0xRRGGBB, from its colour table.
std::uint32_t colourAt(const gdi::Dib& dib, int x, int y) {
  const std::uint8_t pair = dib.row(y)[x / 2];
  const RGBQUAD& entry = dib.palette()[x % 2 == 0 ? pair >> 4 : pair & 0xF];
  return std::uint32_t{entry.rgbRed} << 16 | std::uint32_t{entry.rgbGreen} << 8 | entry.rgbBlue;
}

TEST(Icon, At32ItIsTheStoredIconByteForByte) {
  const auto stored = resources::Find("MAINICON");
  const std::vector<std::uint8_t> drawn =
      generate::IconFile(generate::DrawIcon(generate::kIconFileSize));
  EXPECT_EQ(drawn, std::vector<std::uint8_t>(stored.begin(), stored.end()));
}

// The right half is the left half's mirror image with red for blue; the grey frame and mirror
// line are symmetric top to bottom too (the dashes keep equal margins); and the "L" keeps at
// least a pixel clear of every grey pixel, at 16 as at 256.
TEST(Icon, EveryThemeSizeKeepsTheDesignsSymmetryAndSpacing) {
  for (const int size : generate::kThemeIconSizes) {
    SCOPED_TRACE(size);
    const gdi::Dib icon = generate::DrawIcon(size);
    ASSERT_EQ(icon.width(), size);
    ASSERT_EQ(icon.height(), size);
    // Outside the picture counts as frame.
    const auto greyAt = [&](int x, int y) {
      return x < 0 || y < 0 || x >= size || y >= size || colourAt(icon, x, y) == kGrey;
    };
    int blue = 0, mismatches = 0, touching = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::uint32_t here = colourAt(icon, x, y);
        const std::uint32_t mirror = colourAt(icon, size - 1 - x, y);
        if (x < size / 2 && here != (mirror == kRed ? kBlue : mirror)) ++mismatches;
        if (greyAt(x, y) != greyAt(x, size - 1 - y)) ++mismatches;
        if (here != kBlue) continue;
        ++blue;
        touching += greyAt(x + 1, y) + greyAt(x - 1, y) + greyAt(x, y + 1) + greyAt(x, y - 1);
      }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(touching, 0);
    EXPECT_GE(blue, size * size / 16);  // an "L", not a speck
    EXPECT_EQ(colourAt(icon, 0, 0), kGrey);
    EXPECT_EQ(colourAt(icon, size - 1, size - 1), kGrey);
  }
}

TEST(Icon, SizesOutsideTheDesignsRangeAreRefused) {
  EXPECT_THROW(generate::DrawIcon(15), std::invalid_argument);
  EXPECT_THROW(generate::DrawIcon(257), std::invalid_argument);
  EXPECT_THROW(generate::IconFile(gdi::Dib(32, 32, 24, false)), std::invalid_argument);
}

}  // namespace
