/*
 * Encodes pictures to PNG and keeps recent results, so that equal pixels are not encoded again. A
 * picture small enough is packed into scratch_, hashed and looked up; on a miss it is encoded from
 * scratch_ and stored. Larger ones bypass the store.
 */
#include "check/picture/png_memo.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "check/picture/png_file.h"

namespace check {

namespace {

std::size_t hashOf(const std::vector<std::uint8_t>& pixels) {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size()));
}

// The flush brings a write error that buffering would hide out here, while errno still tells the
// reason.
void put(std::FILE* out, const std::vector<std::uint8_t>& bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0) {
    throw std::runtime_error(std::strerror(errno));
  }
}

// Rows read from pixels already filled, `width` * 3 bytes a row.
}  // namespace

void PngMemo::Write(std::FILE* out, const RgbRows& rows) {
  if (!Keeps(rows)) {
    WritePng(out, rows);
    return;
  }
  put(out, Encoded(rows));
}

std::vector<std::uint8_t> PngMemo::Encoded(const RgbRows& rows) {
  if (!Keeps(rows)) return EncodePng(rows);
  PackRows(rows, scratch_);
  const std::size_t hash = hashOf(scratch_);
  if (const Entry* entry = find(rows.width, rows.height, hash)) return entry->png;
  // The entry takes a copy of scratch_, which keeps its storage for the next picture. If encoding
  // throws, nothing has been stored.
  Entry entry{.width = rows.width,
              .height = rows.height,
              .hash = hash,
              .pixels = scratch_,
              .png = EncodePng(PackedRows(scratch_, rows.width, rows.height))};
  std::vector<std::uint8_t> png = entry.png;
  keep(std::move(entry));
  return png;
}

// Compares against scratch_, so the picture must be packed there first. A hit moves to the front
// without copying, which keeps it from being dropped soon.
const PngMemo::Entry* PngMemo::find(int width, int height, std::size_t hash) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->hash == hash && it->width == width && it->height == height && it->pixels == scratch_) {
      entries_.splice(entries_.begin(), entries_, it);
      return &entries_.front();
    }
  }
  return nullptr;
}

void PngMemo::keep(Entry entry) {
  bytes_ += entry.pixels.size() + entry.png.size();
  entries_.push_front(std::move(entry));
  // Drops from the back, the least recently used, until the total of pixels and encodings fits
  // again.
  while (bytes_ > kBytes) {
    bytes_ -= entries_.back().pixels.size() + entries_.back().png.size();
    entries_.pop_back();
  }
}

}  // namespace check
