/*
 * Encodes pixels as counted runs and streams them to a file as base64. A pixel first waits in
 * pixel_ with its repeat count; once a different one comes, it leaves as a repeat run or joins
 * literals_, and finished runs gather in bytes_ until emitted. This state lives on between calls
 * to Add, so a run may cross from one call into the next, and End must follow the last Add to
 * write what still waits.
 */
#include "check/report/pixel_runs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace check {

namespace {

// Literal pixels are written in runs of at most this many, so that they stay few in memory.
constexpr std::size_t kMaxLiterals = 4096;

}  // namespace

std::string Base64(std::span<const std::uint8_t> bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    if (left > 1) v |= std::uint32_t{bytes[i + 1]} << 8;
    if (left > 2) v |= bytes[i + 2];
    // One byte, 0x4D, gives the digits 19 and 16 and two pads: "TQ==".
    out += digits[(v >> 18) & 63];
    out += digits[(v >> 12) & 63];
    out += left > 1 ? digits[(v >> 6) & 63] : '=';
    out += left > 2 ? digits[v & 63] : '=';
  }
  return out;
}

void PixelRunWriter::Add(std::span<const std::uint8_t> rgb) {
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    const std::uint8_t* p = &rgb[i];
    if (repeats_ > 0 && std::equal(p, p + 3, pixel_)) {
      ++repeats_;
      continue;
    }
    // flushRepeat zeroes repeats_, so the next test cannot store the same pixel again as a
    // literal. For A A A B it writes the count 6 and A, and B then waits with a count of 1.
    if (repeats_ > 1) flushRepeat();
    if (repeats_ == 1) literals_.insert(literals_.end(), pixel_, pixel_ + 3);
    if (literals_.size() >= 3 * kMaxLiterals) flushLiterals();
    std::copy(p, p + 3, pixel_);
    repeats_ = 1;
  }
  emit(false);
}

void PixelRunWriter::End() {
  if (repeats_ > 1) flushRepeat();
  if (repeats_ == 1) literals_.insert(literals_.end(), pixel_, pixel_ + 3);
  repeats_ = 0;
  flushLiterals();
  emit(true);
}

void PixelRunWriter::flushLiterals() {
  if (literals_.empty()) return;
  count(literals_.size() / 3 * 2 + 1);
  bytes_.insert(bytes_.end(), literals_.begin(), literals_.end());
  literals_.clear();
}

void PixelRunWriter::flushRepeat() {
  // The literals came before pixel_, so they must be written first to keep the pixels in order.
  flushLiterals();
  count(repeats_ * 2);
  bytes_.insert(bytes_.end(), pixel_, pixel_ + 3);
  repeats_ = 0;
}

// Low seven bits first: 300 becomes the bytes 172 and 2.
void PixelRunWriter::count(std::uint64_t value) {
  for (; value >= 128; value >>= 7) bytes_.push_back(static_cast<std::uint8_t>(value | 128));
  bytes_.push_back(static_cast<std::uint8_t>(value));
}

// The encoded bytes as base64, all of them or only whole threes (the rest waits for more).
void PixelRunWriter::emit(bool all) {
  // Encoding a partial three before the end would put '=' in the middle of the base64, so up to
  // two bytes stay behind.
  const std::size_t whole = all ? bytes_.size() : bytes_.size() / 3 * 3;
  if (whole == 0) return;
  const std::string text = Base64(std::span(bytes_).first(whole));
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
    throw std::runtime_error(std::strerror(errno));
  }
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(whole));
}

}  // namespace check
