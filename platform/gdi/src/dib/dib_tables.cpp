// The stage after the info header: the masks that follow a 40-byte BI_BITFIELDS header, then the
// colour table.
#include <algorithm>
#include <string>
#include <vector>

#include "dib/dib_header.h"
#include "dib/dib_masks.h"

namespace gdi::dibinfo {

namespace {

// An OS/2 1.x table has 2^bpp entries, but files met in the wild stop it short at the rows: it
// then holds the whole entries that fit before `end`.
std::size_t entriesBefore(const ByteReader& r, const Header& h, std::size_t end) {
  if (!h.tableEndsEarly) return h.tableEntries;
  const std::size_t at = r.offset();
  const std::size_t room = end > at ? (end - at) / h.entryBytes : 0;
  if (room == 0) {
    throw FormatError("colour table", at,
                      "has no room before bfOffBits " + std::to_string(end) + "; expected 1 to " +
                          std::to_string(h.tableEntries) + " entries of " +
                          std::to_string(h.entryBytes) + " bytes");
  }
  return std::min(room, h.tableEntries);
}

// Entries after a core header are RGBTRIPLEs, which have no reserved byte.
std::vector<RGBQUAD> readColourTable(ByteReader& r, const Header& h, std::size_t end) {
  if (h.tableEntries == 0) return {};
  const std::size_t count = entriesBefore(r, h, end);
  const std::size_t at = r.offset();
  const std::size_t bytes = count * h.entryBytes;
  const std::string entries =
      std::to_string(count) + " entries of " + std::to_string(h.entryBytes) + " bytes";
  if (bytes > r.remaining()) {
    throw FormatError("colour table", at,
                      entries + " need " + std::to_string(bytes) + " bytes; only " +
                          std::to_string(r.remaining()) + " remain");
  }
  if (at + bytes > end) {
    throw FormatError("colour table", at,
                      entries + " end at " + std::to_string(at + bytes) + ", past bfOffBits " +
                          std::to_string(end) + " where the rows start");
  }
  std::vector<RGBQUAD> table(count);
  for (RGBQUAD& entry : table) {
    const auto b = r.bytes("colour table", h.entryBytes);
    entry = {b[0], b[1], b[2], h.entryBytes == kQuadBytes ? b[3] : BYTE{0}};
  }
  return table;
}

}  // namespace

std::size_t TablesBytes(const Header& h) {
  return (h.masksFollow ? kMaskBytes : 0) + h.tableEntries * h.entryBytes;
}

DibFormat ReadTables(ByteReader& r, const Header& h, std::size_t end) {
  DibFormat format =
      h.masksFollow ? CheckedBitfields(h.format.bitCount, ReadMasks(r, kPlainMaskNames)) : h.format;
  format.palette = readColourTable(r, h, end);
  return format;
}

}  // namespace gdi::dibinfo
