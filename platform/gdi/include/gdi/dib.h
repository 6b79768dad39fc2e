// A device-independent bitmap: pixels in memory with the width, height, depth and row order it
// was made with. Rows are padded to a multiple of 4 bytes. Row 0 is the top row whatever the
// order in memory; row() is the one place that maps logical rows to memory rows.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "gdi/gdi.h"

namespace gdi {

// Sane limits for every bitmap, made or read: they keep size products far from overflow and a
// hostile header from exhausting memory.
inline constexpr int kMaxDimension = 1 << 16;
inline constexpr std::size_t kMaxImageBytes = std::size_t{1} << 28;  // 256 MiB

// Bytes per row for `width` pixels of `bitCount` bits, padded to 4 bytes. Throws
// std::length_error when the row or the whole image would pass the limits above.
std::size_t DibStride(int width, int bitCount);
std::size_t DibImageBytes(int width, int height, int bitCount);

// What the bits of a pixel mean.
struct DibFormat {
  int bitCount = 24;  // 1, 4, 8, 16, 24 or 32
  // BI_RGB, or BI_BITFIELDS for 16 and 32 bpp. Compressed files are decoded on reading.
  DWORD compression = BI_RGB;
  // The channels of a 16 or 32 bpp pixel. With BI_RGB they are the fixed ones (5-5-5 for 16
  // bpp, 8-8-8 for 32); with BI_BITFIELDS each is one run of set bits, none overlapping.
  DWORD redMask = 0;
  DWORD greenMask = 0;
  DWORD blueMask = 0;
  // 1, 4 and 8 bpp: the colour table, 1 to 2^bitCount entries; empty for the other depths.
  std::vector<RGBQUAD> palette;

  // The format with the fixed masks of BI_RGB for 16 and 32 bpp, and none otherwise.
  static DibFormat Rgb(int bitCount);
  static DibFormat Bitfields(int bitCount, DWORD red, DWORD green, DWORD blue);
  static DibFormat Indexed(int bitCount, std::vector<RGBQUAD> palette);

  friend bool operator==(const DibFormat& a, const DibFormat& b) noexcept;
};

// Throws std::invalid_argument naming what is wrong with a format (depth, compression, masks,
// palette size).
void CheckDibFormat(const DibFormat& format);

// Bytes allocated past the end of every bitmap's bits, never part of them: a 3-byte pixel can
// then be read as one 4-byte word, whose fourth byte is dropped, wherever it lies.
inline constexpr std::size_t kPageBufferSlack = 4;

// Zero-filled bytes that start on a page boundary, as the platform maps a DIB section's bits:
// rows then start where the platform's do, and no copy's speed depends on where the heap put
// a bitmap. Copies copy the bytes.
class PageBuffer {
 public:
  explicit PageBuffer(std::size_t size = 0);
  PageBuffer(const PageBuffer& other);
  PageBuffer& operator=(const PageBuffer& other);
  PageBuffer(PageBuffer&& other) noexcept = default;
  PageBuffer& operator=(PageBuffer&& other) noexcept = default;

  std::uint8_t* data() noexcept { return data_.get(); }
  const std::uint8_t* data() const noexcept { return data_.get(); }
  std::size_t size() const noexcept { return size_; }
  operator std::span<std::uint8_t>() noexcept { return {data_.get(), size_}; }
  operator std::span<const std::uint8_t>() const noexcept { return {data_.get(), size_}; }

 private:
  struct Free {
    void operator()(std::uint8_t* p) const noexcept;
  };
  std::unique_ptr<std::uint8_t[], Free> data_;
  std::size_t size_ = 0;
};

class Dib {
 public:
  // A zero-filled bitmap. Throws std::invalid_argument for a dimension below 1 or above
  // kMaxDimension or a depth other than 24 or 32, naming the value.
  Dib(int width, int height, int bitCount, bool topDown);
  // The same for any format that CheckDibFormat accepts.
  Dib(int width, int height, DibFormat format, bool topDown);

  const DibFormat& format() const noexcept { return format_; }
  std::span<const RGBQUAD> palette() const noexcept { return format_.palette; }

  int width() const noexcept { return width_; }
  int height() const noexcept { return height_; }
  int bitCount() const noexcept { return format_.bitCount; }
  bool topDown() const noexcept { return topDown_; }
  std::size_t stride() const noexcept { return stride_; }

  std::span<std::uint8_t> bits() noexcept { return bits_; }
  std::span<const std::uint8_t> bits() const noexcept { return bits_; }

  // Logical row y, 0 the top; y must lie in [0, height()), which debug builds assert.
  std::uint8_t* row(int y) noexcept {
    assert(y >= 0 && y < height_);
    return uncheckedRow(y);
  }
  const std::uint8_t* row(int y) const noexcept {
    assert(y >= 0 && y < height_);
    return uncheckedRow(y);
  }
  // The same without the check, for row loops that have clipped y already.
  std::uint8_t* uncheckedRow(int y) noexcept { return bits_.data() + rowOffset(y); }
  const std::uint8_t* uncheckedRow(int y) const noexcept { return bits_.data() + rowOffset(y); }

  // The header that describes this bitmap (biHeight negative when top-down; biClrUsed the
  // palette's size; the masks, for BI_BITFIELDS, follow it in a BITMAPINFO).
  BITMAPINFOHEADER header() const noexcept;

 private:
  std::size_t rowOffset(int y) const noexcept {
    const auto memoryRow = static_cast<std::size_t>(topDown_ ? y : height_ - 1 - y);
    return memoryRow * stride_;
  }

  int width_;
  int height_;
  DibFormat format_;
  bool topDown_;
  std::size_t stride_;
  PageBuffer bits_;
};

}  // namespace gdi
