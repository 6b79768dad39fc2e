// A device-independent bitmap: pixels in memory with the width, height, depth and row order it
// was made with. Rows are padded to a multiple of 4 bytes. Row 0 is the top row whatever the
// order in memory; row() is the one place that maps logical rows to memory rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gdi/gdi.h"

namespace gdi {

// Sane limits for every bitmap, made or read: they keep size products far from overflow and a
// hostile header from exhausting memory.
inline constexpr int kMaxDimension = 1 << 16;
inline constexpr std::size_t kMaxImageBytes = std::size_t{1} << 30;

// Bytes per row for `width` pixels of `bitCount` bits, padded to 4 bytes. Throws
// std::length_error when the row or the whole image would pass the limits above.
std::size_t DibStride(int width, int bitCount);
std::size_t DibImageBytes(int width, int height, int bitCount);

class Dib {
 public:
  // A zero-filled bitmap. Throws std::invalid_argument for a dimension below 1 or above
  // kMaxDimension or a depth other than 24 or 32, naming the value.
  Dib(int width, int height, int bitCount, bool topDown);

  int width() const noexcept { return width_; }
  int height() const noexcept { return height_; }
  int bitCount() const noexcept { return bitCount_; }
  bool topDown() const noexcept { return topDown_; }
  std::size_t stride() const noexcept { return stride_; }

  std::span<std::uint8_t> bits() noexcept { return bits_; }
  std::span<const std::uint8_t> bits() const noexcept { return bits_; }

  // Logical row y, 0 the top; y must lie in [0, height()).
  std::uint8_t* row(int y) noexcept { return bits_.data() + rowOffset(y); }
  const std::uint8_t* row(int y) const noexcept { return bits_.data() + rowOffset(y); }

  // The header that describes this bitmap (biHeight negative when top-down).
  BITMAPINFOHEADER header() const noexcept;

 private:
  std::size_t rowOffset(int y) const noexcept {
    const auto memoryRow = static_cast<std::size_t>(topDown_ ? y : height_ - 1 - y);
    return memoryRow * stride_;
  }

  int width_;
  int height_;
  int bitCount_;
  bool topDown_;
  std::size_t stride_;
  std::vector<std::uint8_t> bits_;
};

}  // namespace gdi
