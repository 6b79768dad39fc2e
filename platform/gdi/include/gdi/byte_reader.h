// A bounded cursor over outside bytes: every read first asks what remains, and a short read
// raises a FormatError that names the field being read and its offset. Little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "gdi/format_error.h"

namespace gdi {

class ByteReader {
 public:
  // `base` is added to reported offsets, for data that sits inside a larger stream.
  explicit ByteReader(std::span<const std::uint8_t> bytes, std::size_t base = 0) noexcept
      : bytes_(bytes), base_(base) {}

  std::size_t offset() const noexcept { return base_ + pos_; }
  std::size_t position() const noexcept { return pos_; }
  std::size_t remaining() const noexcept { return bytes_.size() - pos_; }

  std::uint8_t u8(const char* field) { return static_cast<std::uint8_t>(take(field, 1)[0]); }
  std::uint16_t u16(const char* field) {
    const auto b = take(field, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  }
  std::uint32_t u32(const char* field) {
    const auto b = take(field, 4);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  }
  std::int32_t i32(const char* field) { return static_cast<std::int32_t>(u32(field)); }

  std::span<const std::uint8_t> bytes(const char* field, std::size_t count) {
    return take(field, count);
  }
  void skip(const char* field, std::size_t count) { take(field, count); }

  // Moves to an absolute position within this reader's bytes.
  void seek(const char* field, std::size_t position) {
    if (position > bytes_.size()) {
      throw FormatError(field, offset(),
                        "points to " + std::to_string(base_ + position) + ", past the end at " +
                            std::to_string(base_ + bytes_.size()));
    }
    pos_ = position;
  }

 private:
  std::span<const std::uint8_t> take(const char* field, std::size_t count) {
    if (count > remaining()) {
      throw FormatError(field, offset(),
                        "needs " + std::to_string(count) + " bytes; only " +
                            std::to_string(remaining()) + " remain");
    }
    const auto out = bytes_.subspan(pos_, count);
    pos_ += count;
    return out;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t base_;
  std::size_t pos_ = 0;
};

}  // namespace gdi
