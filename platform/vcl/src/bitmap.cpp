/*
 * Holds a picture in one bitmap handle that can be loaded, resized, drawn on and painted. The
 * methods here replace the handle through Adopt, which detaches the canvas and frees the old
 * bitmap, and they read the size from the pixels behind the handle instead of storing it. Stored
 * data travels from ReadData to LoadFromBmp to Adopt. Painting takes plain 24 and 32 bpp pixels
 * directly and sends other formats through a temporary copy.
 */
#include "vcl/bitmap.h"

#include <algorithm>
#include <optional>
#include <string>

#include "gdi/bitmap_access.h"
#include "gdi/bmp.h"
#include "gdi/byte_reader.h"
#include "gdi/channel_masks.h"
#include "vcl/exceptions.h"

namespace vcl {

namespace {

TPixelFormat pixelFormatOf(const gdi::DibFormat& format) {
  switch (format.bitCount) {
    case 1:
      return TPixelFormat::pf1bit;
    case 4:
      return TPixelFormat::pf4bit;
    case 8:
      return TPixelFormat::pf8bit;
    case 16:
      // Both layouts take 16 bits a pixel, so the green mask decides; any mask other than the
      // 5-5-5 one counts as pf16bit.
      return format.greenMask == gdi::kRgb555.green ? TPixelFormat::pf15bit : TPixelFormat::pf16bit;
    case 24:
      return TPixelFormat::pf24bit;
    default:
      return format == gdi::DibFormat::Rgb(32) ? TPixelFormat::pf32bit : TPixelFormat::pfCustom;
  }
}

}  // namespace

// Adopting a null handle takes the bitmap out of the canvas's device context before deleting it.
TBitmap::~TBitmap() {
  Adopt(nullptr, TPixelFormat::pfDevice);
}

int TBitmap::Width() const {
  const gdi::Dib* dib = Pixels();
  return dib ? dib->width() : 0;
}

int TBitmap::Height() const {
  const gdi::Dib* dib = Pixels();
  return dib ? dib->height() : 0;
}

const gdi::Dib* TBitmap::Pixels() const noexcept {
  return gdi::DibOf(handle_);
}

// An unchanged size keeps the pixels; any other size starts a new bitmap without copying the old
// ones, and a side of zero or less empties it. The new bitmap is made before the old one is given
// up, so a failure throws with the old picture still in place.
void TBitmap::SetSize(int width, int height) {
  if (width == Width() && height == Height()) return;
  if (width <= 0 || height <= 0) {
    Adopt(nullptr, TPixelFormat::pfDevice);
    return;
  }
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, width, height);
  if (bitmap == nullptr) {
    throw EOutOfResources("Out of system resources: cannot make a bitmap of " +
                          std::to_string(width) + " x " + std::to_string(height) + " pixels");
  }
  Adopt(bitmap, TPixelFormat::pfDevice);
}

TCanvas* TBitmap::Canvas() {
  if (handle_ == nullptr) throw EInvalidOperation("Cannot draw on an empty bitmap");
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(handle_);
  return canvas_.get();
}

void TBitmap::LoadFromBmp(std::span<const std::uint8_t> file) {
  gdi::Dib dib = gdi::ReadBmp(file);
  // The format has to be read before the pixels are moved away on the next line.
  const TPixelFormat format = pixelFormatOf(dib.format());
  Adopt(gdi::CreateBitmapFromDib(std::move(dib)), format);
}

namespace {

// Painters take 24 and 32 bpp BI_RGB pixels; other formats reach them through the display's.
// `source` has the bitmap selected.
std::optional<gdi::Dib> inDisplayFormat(HDC source, int width, int height) {
  HDC target = CreateCompatibleDC(nullptr);
  HBITMAP converted = CreateCompatibleBitmap(nullptr, width, height);
  std::optional<gdi::Dib> result;
  HGDIOBJ oldTarget = SelectObject(target, converted);
  if (oldTarget && BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY)) {
    // The pixels are copied out because the bitmap that holds them is deleted below.
    result = *gdi::DibOf(converted);
  }
  if (oldTarget) SelectObject(target, oldTarget);
  DeleteObject(converted);
  DeleteDC(target);
  return result;
}

}  // namespace

void TBitmap::Draw(native::Painter& painter, int x, int y, const TRect& clip) const {
  const gdi::Dib* dib = Pixels();
  if (dib == nullptr) return;
  const gdi::DibFormat& format = dib->format();
  if (format == gdi::DibFormat::Rgb(24) || format == gdi::DibFormat::Rgb(32)) {
    painter.DrawDib(x, y, *dib, clip);
    return;
  }
  // A bitmap is selected into one device context at a time: the canvas's, once it has one.
  HDC source = canvas_ ? canvas_->Handle() : CreateCompatibleDC(nullptr);
  HGDIOBJ previous = canvas_ ? nullptr : SelectObject(source, handle_);
  if (const auto converted = inDisplayFormat(source, dib->width(), dib->height())) {
    painter.DrawDib(x, y, *converted, clip);
  }
  // Only the temporary context is undone here; the canvas keeps its own for later drawing.
  if (!canvas_) {
    SelectObject(source, previous);
    DeleteDC(source);
  }
}

// From `offset` on, the data is a four-byte length and then a BMP file that must fill the rest
// exactly: with 104 bytes and offset 0, the length has to be 100.
void TBitmap::ReadData(std::span<const std::uint8_t> data, std::size_t offset) {
  gdi::ByteReader reader(data, offset);
  const std::uint32_t length = reader.u32("bitmap length");
  if (length != reader.remaining()) {
    throw gdi::FormatError("bitmap length", offset,
                           "is " + std::to_string(length) + "; expected the " +
                               std::to_string(reader.remaining()) + " bytes that follow");
  }
  const std::size_t fileOffset = reader.offset();
  try {
    LoadFromBmp(reader.bytes("bitmap file", length));
  } catch (const gdi::FormatError& error) {
    // The loader sees only the bytes after the length, so its error positions count from there and
    // are rebased to the whole data.
    throw error.Rebased(fileOffset);
  }
}

void TBitmap::Adopt(HBITMAP handle, TPixelFormat format) {
  // The canvas's device context holds the old bitmap selected; it must go first.
  if (canvas_) canvas_->SetBitmap(handle);
  // The bitmap is owned from here on, so a caller must not pass the handle already held: it would
  // be deleted and then kept.
  if (handle_ != nullptr) DeleteObject(handle_);
  handle_ = handle;
  pixelFormat_ = format;
  Changed();
}

}  // namespace vcl
