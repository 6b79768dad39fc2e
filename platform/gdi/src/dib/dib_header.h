// The DIB stage, which a whole BMP file and a caller's BITMAPINFO share: the info header of any
// kind, the BI_BITFIELDS masks and the colour table, each read through the bounded cursor and
// checked before anything is allocated. What it returns is consistent: the dimensions are in
// range, the depth and compression are a pair the readers decode, the masks pass CheckDibFormat.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dib/field.h"
#include "gdi/byte_reader.h"
#include "gdi/dib.h"

namespace gdi::dibinfo {

inline constexpr std::uint32_t kCoreHeaderSize = 12;  // BITMAPCOREHEADER, OS/2 1.x
inline constexpr std::uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
// Red, green and blue DWORD masks that follow a BITMAPINFOHEADER with BI_BITFIELDS.
inline constexpr std::size_t kMaskBytes = 12;
inline constexpr std::size_t kQuadBytes = 4;    // RGBQUAD: a colour table entry
inline constexpr std::size_t kTripleBytes = 3;  // RGBTRIPLE: an entry after a core header

// A file may hold any header other readers take: BITMAPCOREHEADER, BITMAPINFOHEADER, the 52- and
// 56-byte ones with the masks inside, BITMAPV4HEADER, BITMAPV5HEADER, and OS/2 2.x headers of 16
// to 64 bytes. A BITMAPINFO in memory holds one of the platform's own: BITMAPINFOHEADER,
// BITMAPV4HEADER or BITMAPV5HEADER.
enum class Source { kFile, kBitmapInfo };

struct Header {
  Field<std::int32_t> heightField;   // for errors about the image size
  Field<std::uint32_t> compression;  // BI_RGB, BI_RLE8, BI_RLE4 or BI_BITFIELDS
  Field<std::uint32_t> sizeImage;    // bounds RLE data when nonzero; 0 where the header has none
  int width;
  int height;  // always positive; topDown carries the sign of biHeight
  bool topDown;
  // Depth, masks and BI_RGB or BI_BITFIELDS (RLE decodes to BI_RGB); ReadTables completes it.
  DibFormat format;
  bool masksFollow;          // BI_BITFIELDS after a 40-byte header: ReadTables reads the masks
  std::size_t tableEntries;  // 0 above 8 bpp; after a core header, the most there can be
  std::size_t entryBytes;    // kQuadBytes, or kTripleBytes after a core header
  bool tableEndsEarly;       // a core header's table may stop short at `end` (see ReadTables)
};

// biSize checked against the headers `source` may hold; returns it.
std::uint32_t CheckedHeaderSize(const Field<std::uint32_t>& size, Source source);

// Reads the header from its biSize to its end.
Header ReadHeader(ByteReader& r, Source source);

// The bytes that the masks and the colour table after the header take at the most.
std::size_t TablesBytes(const Header& h);

// Reads what follows the header: the masks of a 40-byte BI_BITFIELDS header, then the colour
// table, which must end by `end` (bfOffBits in a file, where the rows start). The format with
// its masks and colour table.
DibFormat ReadTables(ByteReader& r, const Header& h, std::size_t end);

}  // namespace gdi::dibinfo
