// The report's read-out data: runs of pixels that read back, as the page's script reads them,
// to the pixels written, whatever their runs and however they were handed in.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "check/report/pixel_runs.h"

namespace {

std::vector<std::uint8_t> fromBase64(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> bytes;
  // Bits shifted in six at a time; count is how many are not yet emitted. Old high bits fall off
  // the shift or the byte cast, so neither needs masking.
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    if (c == '=') break;
    bits = bits << 6 | static_cast<std::uint32_t>(digits.find(c));
    // Over four digits count goes 6, 12 to 4, 10 to 2, 8 to 0, giving three bytes. Bits left over
    // before padding are dropped.
    if ((count += 6) >= 8) bytes.push_back(static_cast<std::uint8_t>(bits >> (count -= 8)));
  }
  return bytes;
}

// page.js's expand(), over bytes.
std::vector<std::uint8_t> expand(const std::vector<std::uint8_t>& runs) {
  std::vector<std::uint8_t> pixels;
  for (std::size_t i = 0; i < runs.size();) {
    std::uint64_t count = 0;
    // Seven bits a byte, lowest first, the high bit meaning more follow: 140000 is E0 C5 08.
    for (int shift = 0;; shift += 7) {
      const std::uint8_t c = runs.at(i++);
      count |= std::uint64_t{c & 127u} << shift;
      if ((c & 128) == 0) break;
    }
    // The low bit tells the kind and the rest the length: 7 is three pixels spelled out in nine
    // bytes, 6 is one colour three times, in three bytes.
    if (count % 2 == 1) {
      pixels.insert(pixels.end(), runs.begin() + i, runs.begin() + i + (count / 2) * 3);
      i += count / 2 * 3;
    } else {
      for (std::uint64_t n = 0; n < count / 2; ++n)
        pixels.insert(pixels.end(), runs.begin() + i, runs.begin() + i + 3);
      i += 3;
    }
  }
  return pixels;
}

// Written in pieces of `piece` pixels; the text written, and the pixels it reads back to.
std::string written(const std::vector<std::uint8_t>& pixels, std::size_t piece) {
  std::FILE* file = std::tmpfile();
  check::PixelRunWriter writer(file);
  for (std::size_t i = 0; i < pixels.size(); i += piece * 3) {
    writer.Add(std::span(pixels).subspan(i, std::min(piece * 3, pixels.size() - i)));
  }
  // End comes before ftell, so that the length measured covers everything the writer puts out.
  writer.End();
  std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  EXPECT_EQ(std::fread(text.data(), 1, text.size(), file), text.size());
  std::fclose(file);
  return text;
}

std::vector<std::uint8_t> picture(std::size_t count, std::uint32_t (*colour)(std::size_t)) {
  std::vector<std::uint8_t> pixels;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t c = colour(i);
    // The casts keep only the low 24 bits, so a colour function may return a wider value.
    pixels.insert(pixels.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
  }
  return pixels;
}

TEST(PixelRuns, ReadBackToThePixelsWritten) {
  const struct {
    const char* what;
    std::size_t count;
    std::uint32_t (*colour)(std::size_t);
  } cases[] = {
      {"one pixel", 1, [](std::size_t) { return 0x123456u; }},
      {"one colour, a count past one byte", 70000, [](std::size_t) { return 0xFFFFFFu; }},
      {"no two alike, past the literals' limit", 9000,
       [](std::size_t i) { return static_cast<std::uint32_t>(i * 2654435761u); }},
      {"pairs", 999, [](std::size_t i) { return static_cast<std::uint32_t>(i / 2); }},
      {"a run, then a lone pixel, then a run", 21, [](std::size_t i) { return i == 10 ? 1u : 0u; }},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> pixels = picture(c.count, c.colour);
    // Pieces of 7 split runs between Add calls: in "pairs", pixels 6 and 7 share a colour but
    // arrive separately.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, c.count}) {
      EXPECT_EQ(expand(fromBase64(written(pixels, piece))), pixels) << c.what << ", " << piece;
    }
  }
}

TEST(PixelRuns, AOneColourPaneIsAFewBytes) {
  // 15561 pixels as one run take three count bytes and three colour bytes, 8 digits; a run for
  // each 273-pixel Add would take 380.
  EXPECT_LE(written(picture(273 * 57, [](std::size_t) { return 0xFFFFFFu; }), 273).size(), 12u);
}

}  // namespace
