// The pixel values of a picture for the report page's read-out, as runs: a pane that shows a
// small picture is mostly one colour, and its read-out data should be sized to what it shows.
// Each run is a count C (7 bits a byte, low first, the top bit set on all but the last) and
// then, when C is even, one pixel repeated C / 2 times, else (C - 1) / 2 pixels as they are;
// pixels are R, G, B bytes, rows top to bottom; the bytes are written as base64.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace check {

class PixelRunWriter {
 public:
  // Writes to `file`; throws std::runtime_error with the reason when a write fails.
  explicit PixelRunWriter(std::FILE* file) : file_(file) {}

  // Pixels that follow those added so far, three bytes each.
  void Add(std::span<const std::uint8_t> rgb);

  // The last runs, and the base64 padding.
  void End();

 private:
  void flushLiterals();
  void flushRepeat();
  void count(std::uint64_t value);
  void emit(bool all);

  std::FILE* file_;
  std::uint8_t pixel_[3] = {};
  std::uint64_t repeats_ = 0;           // of pixel_
  std::vector<std::uint8_t> literals_;  // pixels not repeated, before pixel_
  std::vector<std::uint8_t> bytes_;     // encoded, not yet base64
};

// `bytes` as base64, padded with '=' when `bytes` is not a whole number of threes.
std::string Base64(std::span<const std::uint8_t> bytes);

}  // namespace check
