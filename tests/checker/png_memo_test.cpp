// A picture written again through the memo is the same file, and a kept encoding never stands in
// for other pixels: the same bytes in another shape, one pixel changed, a picture evicted, one too
// large to keep; a write the disk refuses fails on a kept encoding as on a new one.
#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "check/picture/png_file.h"
#include "check/picture/png_memo.h"

namespace {

// A picture's size and RGB bytes, rows top first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

Picture picture(int width, int height, int seed) {
  Picture p{width, height, std::vector<std::uint8_t>(std::size_t{3} * width * height)};
  for (std::size_t i = 0; i < p.rgb.size(); ++i) p.rgb[i] = static_cast<std::uint8_t>(seed + i * 7);
  return p;
}

check::RgbRows rowsOf(const Picture& p) {
  const std::size_t stride = std::size_t{3} * p.width;
  return {p.width, p.height, [&p, stride](int y, std::span<std::uint8_t> rgb) {
            std::copy_n(p.rgb.begin() + static_cast<std::ptrdiff_t>(y * stride), stride,
                        rgb.begin());
          }};
}

struct File {
  std::FILE* file = std::tmpfile();
  ~File() { std::fclose(file); }
  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> out;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) out.push_back(static_cast<std::uint8_t>(c));
    return out;
  }
};

// The file decoded by libpng, as the picture it should hold.
Picture decoded(const std::vector<std::uint8_t>& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) return {};
  image.format = PNG_FORMAT_RGB;
  Picture p{static_cast<int>(image.width), static_cast<int>(image.height),
            std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr) == 0) return {};
  return p;
}

void expectHolds(const std::vector<std::uint8_t>& png, const Picture& p, const std::string& what) {
  const Picture read = decoded(png);
  EXPECT_EQ(read.width, p.width) << what;
  EXPECT_EQ(read.height, p.height) << what;
  EXPECT_TRUE(read.rgb == p.rgb) << what;
}

TEST(PngMemoTest, EachFileHoldsItsOwnPixels) {
  const Picture first = picture(6, 4, 1);
  Picture changed = first;
  changed.rgb[37] ^= 1;
  Picture reshaped = first;
  reshaped.width = 4, reshaped.height = 6;     // the same bytes, rows of another length
  const Picture large = picture(600, 400, 3);  // more than the memo keeps
  const struct {
    const char* what;
    const Picture& picture;
  } cases[] = {
      {"first", first},           {"again", first}, {"one pixel changed", changed},
      {"reshaped", reshaped},     {"large", large}, {"large again", large},
      {"first after all", first},
  };
  check::PngMemo memo;
  std::vector<std::uint8_t> firstFile;
  for (const auto& c : cases) {
    File file;
    memo.Write(file.file, rowsOf(c.picture));
    const std::vector<std::uint8_t> png = file.bytes();
    expectHolds(png, c.picture, c.what);
    EXPECT_EQ(memo.Encoded(rowsOf(c.picture)), png) << c.what;  // the bytes the page's script holds
    if (&c.picture != &first) continue;
    if (firstFile.empty()) firstFile = png;
    EXPECT_EQ(png, firstFile) << c.what;  // a kept encoding, written whole
  }
}

TEST(PngMemoTest, PicturesPastWhatItKeepsAreEncodedAgainRight) {
  check::PngMemo memo;
  std::vector<Picture> pictures;
  for (int i = 0; i < 40; ++i) pictures.push_back(picture(200, 200, i));  // 120 KB each
  for (int round = 0; round < 2; ++round) {
    for (const Picture& p : pictures) {
      File file;
      memo.Write(file.file, rowsOf(p));
      expectHolds(file.bytes(), p, "round " + std::to_string(round));
    }
  }
}

TEST(PngMemoTest, AFullDiskFailsTheWriteEveryTime) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> full(std::fopen("/dev/full", "wb"),
                                                             std::fclose);
  ASSERT_NE(full, nullptr);
  check::PngMemo memo;
  const Picture p = picture(5, 5, 9);
  for (const char* when : {"new", "kept"}) {
    EXPECT_THROW(memo.Write(full.get(), rowsOf(p)), std::runtime_error) << when;
  }
}

}  // namespace
