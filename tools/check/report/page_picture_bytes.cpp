/*
 * Turns a picture into a script call carrying its PNG bytes as base64, into a 64-bit key, and into
 * the place where it first departs from another picture. The last two go row by row through the
 * picture's fill into a reused row buffer, so no whole bitmap is built here. A short write throws
 * with errno's text.
 */
#include "check/report/page_picture_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "check/report/pixel_runs.h"

namespace check {

namespace {

void put(std::FILE* file, std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
    throw std::runtime_error(std::strerror(errno));
  }
}

}  // namespace

void WritePixelScript(std::FILE* file, const std::string& picture,
                      std::span<const std::uint8_t> png) {
  constexpr std::size_t kPiece = 3 * 4096;  // whole threes: no padding but at the end
  put(file, "stretchbltPixels(\"" + picture + "\", \"");
  for (std::size_t at = 0; at < png.size(); at += kPiece) {
    put(file, Base64(png.subspan(at, std::min(kPiece, png.size() - at))));
  }
  put(file, "\");\n");
}

std::uint64_t PictureFingerprint(const RgbRows& rows) {
  std::uint64_t hash = 14695981039346656037ull;
  const auto add = [&hash](std::uint64_t part) { hash = (hash ^ part) * 1099511628211ull; };
  // The size goes in before the rows, so that it counts even when the rows' bytes alone could not
  // tell two shapes apart.
  add(static_cast<std::uint32_t>(rows.width));
  add(static_cast<std::uint32_t>(rows.height));
  std::vector<std::uint8_t> row(static_cast<std::size_t>(rows.width) * 3);
  for (int y = 0; y < rows.height; ++y) {
    rows.fill(y, row);
    add(std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(row.data()), row.size())));
  }
  return hash;
}

std::optional<PagePoint> FirstDifference(const RgbRows& a, const RgbRows& b) {
  if (a.width != b.width || a.height != b.height) return std::nullopt;
  std::vector<std::uint8_t> rowA(static_cast<std::size_t>(a.width) * 3), rowB(rowA.size());
  for (int y = 0; y < a.height; ++y) {
    a.fill(y, rowA);
    b.fill(y, rowB);
    const auto [at, other] = std::mismatch(rowA.begin(), rowA.end(), rowB.begin());
    // A pixel is three bytes, so the byte offset divided by 3 is x: a mismatch at byte 7 gives x =
    // 2.
    if (at != rowA.end()) return PagePoint{static_cast<int>(at - rowA.begin()) / 3, y};
  }
  return std::nullopt;
}

}  // namespace check
