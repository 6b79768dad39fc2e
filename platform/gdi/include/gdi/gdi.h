// The GDI calls that programs written for the classic Windows platform make, under their Win32
// names, argument orders and types, so that such code compiles here unchanged. Only bitmaps,
// memory device contexts and solid brushes exist: there is no screen device context, no pens or
// fonts.
//
// Handles are checked: a call given an unknown or deleted handle fails (returns 0, FALSE or
// nullptr) and never touches memory it does not own. All calls are meant for one thread.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using BOOL = int;
using COLORREF = DWORD;

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;

// Handles. As on the platform, every specific handle converts to HGDIOBJ/HANDLE without a cast.
using HANDLE = void*;
using HGDIOBJ = void*;
struct HDC__;
using HDC = HDC__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;

struct POINT {
  LONG x;
  LONG y;
};

// Right column and bottom row excluded: width = right - left, height = bottom - top.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct TRect : RECT {
  constexpr TRect() : RECT{0, 0, 0, 0} {}
  constexpr TRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
  constexpr TRect(const RECT& r) : RECT(r) {}  // NOLINT: implicit, as on the platform
  constexpr LONG Width() const { return right - left; }
  constexpr LONG Height() const { return bottom - top; }
  friend constexpr bool operator==(const TRect& a, const TRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // positive: bottom-up rows; negative: top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;  // the pixels of a DIB section; nullptr for a display-format bitmap
};

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;

inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT DIB_PAL_COLORS = 1;

inline constexpr DWORD SRCCOPY = 0x00CC0020;

inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;
inline constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
inline constexpr int STRETCH_ORSCANS = WHITEONBLACK;
inline constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
inline constexpr int STRETCH_HALFTONE = HALFTONE;

// A memory device context compatible with `hdc` (nullptr: the display). It starts with a 1 x 1
// stock bitmap selected, as on the platform.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);

// A bitmap with the layout of `pbmi`, zero-filled; `*ppvBits` receives its pixels. Any depth of
// 1, 4, 8, 16, 24 or 32 bpp, BI_RGB or (16 and 32 bpp) BI_BITFIELDS, either row order. The
// colour table (biClrUsed entries, 0 meaning all 2^bpp) or the three masks follow the header.
// DIB_RGB_COLORS only. Fails (nullptr) for a header it cannot honour or a size beyond the sane
// limits.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                         HANDLE hSection, DWORD offset);
// A bitmap in the display's format (32 bpp blue, green, red, unused), zero-filled.
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);

// Selects a bitmap into a memory DC and returns the one it replaces; nullptr on failure (unknown
// handles, or a bitmap already selected into another DC).
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
// Frees a bitmap or a brush. Fails for a bitmap that is still selected into a DC; stock objects
// are never freed.
BOOL DeleteObject(HGDIOBJ ho);
// For a bitmap: fills a BITMAP (or a DIBSECTION when `c` is large enough) and returns the
// number of bytes written; 0 on failure. With `pv` nullptr, returns the size it would write.
int GetObject(HANDLE h, int c, void* pv);

// SRCCOPY only (any other rop fails), between any two formats: a colour table gives its
// colour, channels widen by repeating their top bits, a palette destination takes the nearest
// colour, equal formats copy raw values. Negative extents mirror; pixels outside either bitmap are
// skipped without shifting the rest; any int origin or extent is safe. A zero extent copies
// nothing and returns TRUE.
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop);
// ---- Stretching. StretchBlt maps each axis by pixel centres: destination pixel i of a run of
// n takes source pixel floor((2i + 1) * m / (2n)) of the run of m, so equal extents copy one for
// one and enlarging repeats pixels, in every mode. Shrinking follows the destination DC's mode;
// the source pixels that fall on destination pixel i are those whose centres, scaled onto the
// destination run, lie in it (on both axes together: a block of columns by rows).
// - BLACKONWHITE (STRETCH_ANDSCANS, the default): the bitwise AND of their raw values, the
//   fourth byte included at 32 bpp; for palette formats the AND of the indices, for 16 bpp the
//   AND of the words, then converted to the destination as one source pixel would be. With a
//   destination extent of exactly 1 and a positive source extent n > 1, only the first n - 1
//   combine (the platform's own rule); a negative source extent combines all n.
// - WHITEONBLACK (STRETCH_ORSCANS): the same with a bitwise OR.
// - COLORONCOLOR (STRETCH_DELETESCANS): the one source pixel the mapping names; the rest are
//   dropped.
// - HALFTONE (STRETCH_HALFTONE): the mean of their colours, each of blue, green and red rounded
//   half up, written as a colour (a 32 bpp fourth byte is 0, a palette takes the nearest
//   entry). Where one source pixel falls on a destination pixel, it is copied as in any mode.
// A destination pixel is written when the pixel the mapping names lies inside the source
// bitmap; it combines those of its source pixels that do.
// Returns the previous mode; 0 for an unknown DC or mode.
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
// ---- end of stretching

// The colour of a pixel as 0x00BBGGRR; CLR_INVALID outside the selected bitmap.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
COLORREF GetPixel(HDC hdc, int x, int y);

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
         (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF rgb) {
  return static_cast<BYTE>(rgb & 0xFF);
}
constexpr BYTE GetGValue(COLORREF rgb) {
  return static_cast<BYTE>((rgb >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF rgb) {
  return static_cast<BYTE>((rgb >> 16) & 0xFF);
}

// nNumber * nNumerator / nDenominator, multiplied in 64 bits and rounded to the nearest int,
// halves away from zero; -1 when nDenominator is 0 or the quotient does not fit an int. (A
// kernel call rather than a GDI one; programs scale their coordinates with it.)
int MulDiv(int nNumber, int nNumerator, int nDenominator);

// ---- Brushes and fills ----

struct HBRUSH__;
using HBRUSH = HBRUSH__*;

// A brush of one colour, 0x00BBGGRR (the top byte is ignored); nullptr when out of memory. Free
// it with DeleteObject. Brushes are handed to FillRect; here they are not selected into DCs.
HBRUSH CreateSolidBrush(COLORREF color);

// Fills `lprc` (right column and bottom row excluded) with the brush's colour on the bitmap
// selected into `hDC`, clipped to the bitmap, in any format: a palette bitmap takes the nearest
// table colour and a masked one each channel's top bits, as a copy does, with the bits outside
// the masks 0. A rectangle with right <= left or bottom <= top fills nothing. Nonzero on success;
// 0 for an unknown DC or brush or a null rectangle (system colour indices are not brushes here).
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
