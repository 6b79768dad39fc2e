#include "handles/bitmap_info.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "dib/dib_header.h"

namespace gdi {

namespace {

// The caller's BITMAPINFO is a structure in the processor's own byte order; the DIB stage reads
// bytes in a file's order (little-endian). On a big-endian processor it reads a copy with each
// field turned round: biPlanes and biBitCount (bytes 12-15) are 16-bit, every other header
// field and each BI_BITFIELDS mask 32-bit; colour table entries are bytes.
std::vector<std::uint8_t> inFileOrder(const std::uint8_t* bytes, std::size_t size,
                                      std::size_t wordsEnd) {
  std::vector<std::uint8_t> copy(bytes, bytes + size);
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t at = 0; at + 4 <= wordsEnd && at + 4 <= size; at += 4) {
      if (at == 12) {
        std::swap(copy[12], copy[13]);
        std::swap(copy[14], copy[15]);
      } else {
        std::swap(copy[at], copy[at + 3]);
        std::swap(copy[at + 1], copy[at + 2]);
      }
    }
  }
  return copy;
}

}  // namespace

DibLayout ReadBitmapInfo(const BITMAPINFO& info) {
  using dibinfo::Source;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&info);
  // Each cursor spans only what the caller vouches for: the header's biSize bytes, then the masks
  // and colour table that the header calls for.
  const std::uint32_t size =
      dibinfo::CheckedHeaderSize({"biSize", 0, info.bmiHeader.biSize}, Source::kBitmapInfo);
  const std::vector<std::uint8_t> headerBytes = inFileOrder(bytes, size, size);
  ByteReader header{std::span(headerBytes)};
  const dibinfo::Header h = dibinfo::ReadHeader(header, Source::kBitmapInfo);
  // A DIB section holds plain pixels: RLE data has no place to be drawn into.
  if (h.compression.value != BI_RGB && h.compression.value != BI_BITFIELDS) {
    Reject(h.compression, "0 (BI_RGB) or 3 (BI_BITFIELDS) for a DIB section");
  }
  // The masks of a 40-byte header follow it; a longer header holds them itself.
  const std::size_t masksEnd = h.compression.value == BI_BITFIELDS && size == 40 ? 52 : size;
  const std::vector<std::uint8_t> all =
      inFileOrder(bytes, size + dibinfo::TablesBytes(h), masksEnd);
  ByteReader tables{std::span(all)};
  tables.seek("colour table", size);
  DibFormat format = dibinfo::ReadTables(tables, h, std::numeric_limits<std::size_t>::max());
  return {h.width, h.height, h.topDown, std::move(format)};
}

}  // namespace gdi
