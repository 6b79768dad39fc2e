/*
 * Owns the pixel memory of a bitmap and works out how large it must be. A Dib checks its
 * dimensions and format first, then derives the stride and image size, and only then allocates a
 * zeroed PageBuffer, so what those checks refuse costs no pixel memory. Sizes are computed in 64
 * bits and held to kMaxImageBytes.
 */
#include "gdi/dib.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace gdi {

namespace {

constexpr std::align_val_t kPage{4096};

// Zeroes only the slack past size; the first size bytes stay uninitialised for the constructors to
// clear or copy over. Size 0 gives null, with no slack behind it.
std::uint8_t* allocatePages(std::size_t size) {
  if (size == 0) return nullptr;
  auto* p = static_cast<std::uint8_t*>(::operator new(size + kPageBufferSlack, kPage));
  std::memset(p + size, 0, kPageBufferSlack);
  return p;
}

void checkDimension(const char* name, int value) {
  if (value < 1 || value > kMaxDimension) {
    throw std::invalid_argument("bitmap " + std::string(name) + " is " + std::to_string(value) +
                                "; expected 1 to " + std::to_string(kMaxDimension));
  }
}

}  // namespace

void PageBuffer::Free::operator()(std::uint8_t* p) const noexcept {
  ::operator delete(p, kPage);
}

PageBuffer::PageBuffer(std::size_t size) : data_(allocatePages(size)), size_(size) {
  if (size != 0) std::memset(data_.get(), 0, size);
}

PageBuffer::PageBuffer(const PageBuffer& other)
    : data_(allocatePages(other.size_)), size_(other.size_) {
  if (size_ != 0) std::memcpy(data_.get(), other.data_.get(), size_);
}

PageBuffer& PageBuffer::operator=(const PageBuffer& other) {
  // The copy is built in full before the old buffer is let go, so a failed allocation leaves the
  // target as it was.
  if (this != &other) *this = PageBuffer(other);
  return *this;
}

std::size_t DibStride(int width, int bitCount) {
  if (width < 0 || bitCount < 1 || bitCount > 32) {
    throw std::length_error("row of " + std::to_string(width) + " pixels at " +
                            std::to_string(bitCount) + " bpp is not a valid row");
  }
  const std::uint64_t bitsPerRow = static_cast<std::uint64_t>(width) * bitCount;
  // Rounds up to whole 32-bit words: 3 pixels at 24 bpp are 72 bits, (72 + 31) / 32 = 3 words, 12
  // bytes.
  const std::uint64_t stride = (bitsPerRow + 31) / 32 * 4;
  if (stride > kMaxImageBytes) {
    throw std::length_error("row of " + std::to_string(width) + " pixels needs " +
                            std::to_string(stride) + " bytes; at most " +
                            std::to_string(kMaxImageBytes) + " allowed");
  }
  return static_cast<std::size_t>(stride);
}

std::size_t DibImageBytes(int width, int height, int bitCount) {
  // Tested before the product, where a negative height would convert to a huge unsigned value.
  if (height < 0) throw std::length_error("bitmap height " + std::to_string(height) + " < 0");
  const std::uint64_t bytes = static_cast<std::uint64_t>(DibStride(width, bitCount)) * height;
  if (bytes > kMaxImageBytes) {
    throw std::length_error("bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                            " at " + std::to_string(bitCount) + " bpp needs " +
                            std::to_string(bytes) + " bytes; at most " +
                            std::to_string(kMaxImageBytes) + " allowed");
  }
  return static_cast<std::size_t>(bytes);
}

Dib::Dib(int width, int height, int bitCount, bool topDown)
    : Dib(width, height, DibFormat::Rgb(bitCount), topDown) {
  // The delegated constructor has already refused 1, 4 and 8 bpp for their empty palette, so 16
  // bpp is what this stops.
  if (bitCount != 24 && bitCount != 32) {
    throw std::invalid_argument("bitmap depth is " + std::to_string(bitCount) +
                                " bpp; expected 24 or 32 without a colour table");
  }
}

Dib::Dib(int width, int height, DibFormat format, bool topDown)
    : width_(width), height_(height), format_(std::move(format)), topDown_(topDown), stride_(0) {
  checkDimension("width", width);
  checkDimension("height", height);
  CheckDibFormat(format_);
  stride_ = DibStride(width, format_.bitCount);
  bits_ = PageBuffer(DibImageBytes(width, height, format_.bitCount));
}

BITMAPINFOHEADER Dib::header() const noexcept {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width_;
  // The sign carries the row order; stride and image size use the positive height_.
  h.biHeight = topDown_ ? -height_ : height_;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(format_.bitCount);
  h.biCompression = format_.compression;
  h.biClrUsed = static_cast<DWORD>(format_.palette.size());
  h.biSizeImage = static_cast<DWORD>(bits_.size());
  return h;
}

}  // namespace gdi
