#include "handles/bitmap_info.h"

#include <cstdint>
#include <limits>
#include <span>

#include "dib/dib_header.h"

namespace gdi {

DibLayout ReadBitmapInfo(const BITMAPINFO& info) {
  using dibinfo::Source;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&info);
  // Each cursor spans only what the caller vouches for: the header's biSize bytes, then the masks
  // and colour table that the header calls for.
  const std::uint32_t size =
      dibinfo::CheckedHeaderSize({"biSize", 0, info.bmiHeader.biSize}, Source::kBitmapInfo);
  ByteReader header(std::span(bytes, size));
  const dibinfo::Header h = dibinfo::ReadHeader(header, Source::kBitmapInfo);
  // A DIB section holds plain pixels: RLE data has no place to be drawn into.
  if (h.compression.value != BI_RGB && h.compression.value != BI_BITFIELDS) {
    Reject(h.compression, "0 (BI_RGB) or 3 (BI_BITFIELDS) for a DIB section");
  }
  ByteReader tables(std::span(bytes, size + dibinfo::TablesBytes(h)));
  tables.seek("colour table", size);
  DibFormat format = dibinfo::ReadTables(tables, h, std::numeric_limits<std::size_t>::max());
  return {h.width, h.height, h.topDown, std::move(format)};
}

}  // namespace gdi
