// Reading the BITMAPINFO a caller hands CreateDIBSection, through the same DIB stage as a BMP
// file's: the header, then the three masks of BI_BITFIELDS or the colour table of a palette
// format, into the layout of the bitmap to make.
#pragma once

#include "gdi/dib.h"

namespace gdi {

struct DibLayout {
  int width;
  int height;
  bool topDown;
  DibFormat format;
};

// The header must be a BITMAPINFOHEADER, BITMAPV4HEADER or BITMAPV5HEADER; BI_BITFIELDS masks
// lie at byte 40 in every one (after the short header, inside the longer ones), a colour table
// at biSize. As on the platform, the caller vouches that `info` holds all of that.
// biClrUsed 0 means the full table of 2^biBitCount entries; it is ignored above 8 bpp, where a
// table is only a hint for displays, as are biSizeImage, the resolutions and biClrImportant.
// The compression is BI_RGB or BI_BITFIELDS. Throws FormatError naming the field, its offset in
// `info`, the value and what was expected.
DibLayout ReadBitmapInfo(const BITMAPINFO& info);

}  // namespace gdi
