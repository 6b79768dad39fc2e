// RLE codes are byte pairs. A nonzero first byte is a run: that many pixels of the index in the
// second byte (RLE4: its two nibbles in turn, high first). A zero first byte escapes: then 0
// ends the line, 1 ends the bitmap, 2 moves right and up by the next two bytes, and 3 to 255
// start an absolute block of that many indices (RLE4: two a byte), padded to a 16-bit word.
//
// Rows are counted from the bottom, as stored. Every run and block is checked against its row
// and the bitmap before it writes, so a bad code is an error, never a write. Data that ends
// before the end-of-bitmap code is an error too: it marks a file cut short, as a missing row
// does in an uncompressed file.

#include "bmp/bmp_rle.h"

#include <string>

#include "gdi/byte_reader.h"

namespace gdi::bmp {

namespace {

constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfBitmap = 1;
constexpr std::uint8_t kDelta = 2;

class RleDecoder {
 public:
  RleDecoder(std::span<const std::uint8_t> data, std::size_t offset, Dib& dib)
      : r_(data, offset), dib_(dib), rle4_(dib.bitCount() == 4) {}

  void Decode() {
    for (;;) {
      const std::size_t at = r_.offset();
      checkRemaining("RLE data", at, 2,
                     "the next code: the data ends before end-of-bitmap (00 01)");
      const std::uint8_t count = r_.u8("RLE code");
      const std::uint8_t value = r_.u8("RLE code");
      if (count != 0) {
        run(at, count, value);
      } else if (value == kEndOfLine) {
        endOfLine(at);
      } else if (value == kEndOfBitmap) {
        return;
      } else if (value == kDelta) {
        delta(at);
      } else {
        absolute(at, value);
      }
    }
  }

 private:
  std::string where() const {
    return "x " + std::to_string(x_) + " of row " + std::to_string(y_) + " (from the bottom)";
  }

  void checkRemaining(const char* field, std::size_t at, std::size_t bytes, const char* due) const {
    if (r_.remaining() < bytes) {
      throw FormatError(field, at,
                        "has only " + std::to_string(r_.remaining()) + " of the " +
                            std::to_string(bytes) + " bytes due for " + due);
    }
  }

  // Before a run or block writes `count` pixels at the current position.
  void checkSpan(const char* field, std::size_t at, int count) const {
    if (y_ >= dib_.height()) {
      throw FormatError(field, at,
                        "writes " + std::to_string(count) + " pixels at row " + std::to_string(y_) +
                            ", below the last row of " + std::to_string(dib_.height()));
    }
    if (count > dib_.width() - x_) {
      throw FormatError(field, at,
                        "of " + std::to_string(count) + " pixels from " + where() +
                            " passes the row's end at " + std::to_string(dib_.width()));
    }
  }

  std::uint8_t* row() { return dib_.row(dib_.height() - 1 - y_); }

  void put(std::uint8_t* row, int x, std::uint8_t index) const {
    if (!rle4_) {
      row[x] = index;
      return;
    }
    std::uint8_t& byte = row[x / 2];
    byte = x % 2 == 0 ? static_cast<std::uint8_t>((byte & 0x0F) | (index << 4))
                      : static_cast<std::uint8_t>((byte & 0xF0) | index);
  }

  // The i-th index held in `bytes`: a byte each for RLE8, a nibble each for RLE4, high first.
  std::uint8_t indexAt(const std::uint8_t* bytes, int i) const {
    if (!rle4_) return bytes[i];
    const std::uint8_t b = bytes[i / 2];
    return i % 2 == 0 ? static_cast<std::uint8_t>(b >> 4) : static_cast<std::uint8_t>(b & 0x0F);
  }

  void run(std::size_t at, int count, std::uint8_t value) {
    checkSpan("RLE run", at, count);
    std::uint8_t* const out = row();
    for (int i = 0; i < count; ++i) {
      put(out, x_ + i, rle4_ ? indexAt(&value, i % 2) : value);
    }
    x_ += count;
  }

  void absolute(std::size_t at, int count) {
    checkSpan("RLE absolute run", at, count);
    const std::size_t bytes = rle4_ ? (static_cast<std::size_t>(count) + 1) / 2 : count;
    const std::size_t padded = bytes + bytes % 2;
    checkRemaining("RLE absolute run", at, padded, "its indices and word padding");
    const std::uint8_t* const indices = r_.bytes("RLE absolute run", padded).data();
    std::uint8_t* const out = row();
    for (int i = 0; i < count; ++i) put(out, x_ + i, indexAt(indices, i));
    x_ += count;
  }

  void endOfLine(std::size_t at) {
    if (y_ >= dib_.height()) {
      throw FormatError("RLE end of line", at,
                        "at row " + std::to_string(y_) + " moves below the last row of " +
                            std::to_string(dib_.height()));
    }
    x_ = 0;
    ++y_;
  }

  // A delta lands where pixels will be written, so it stays inside the bitmap: x may reach the
  // row's end (an end of line follows), y stays above the last row's end.
  void delta(std::size_t at) {
    checkRemaining("RLE delta", at + 2, 2, "the delta's right and up offsets");
    const int right = r_.u8("RLE delta");
    const int up = r_.u8("RLE delta");
    if (right > dib_.width() - x_ || up >= dib_.height() - y_) {
      throw FormatError("RLE delta", at,
                        "of " + std::to_string(right) + " right and " + std::to_string(up) +
                            " up from " + where() + " leaves the " + std::to_string(dib_.width()) +
                            " x " + std::to_string(dib_.height()) + " bitmap");
    }
    x_ += right;
    y_ += up;
  }

  ByteReader r_;
  Dib& dib_;
  bool rle4_;
  int x_ = 0;
  int y_ = 0;
};

}  // namespace

void DecodeRle(std::span<const std::uint8_t> data, std::size_t offset, Dib& dib) {
  RleDecoder(data, offset, dib).Decode();
}

}  // namespace gdi::bmp
