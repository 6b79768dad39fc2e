// A bitmap graphic: either a device-independent bitmap read from a file, keeping its depth and
// row order, or a bitmap in the display's format made to a size.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "gdi/dib.h"
#include "vcl/canvas.h"
#include "vcl/graphic.h"

namespace vcl {

// pfDevice: the display's format (32 bpp here); pf15bit is 16 bpp 5-5-5, pf16bit 16 bpp with
// other masks; pfCustom a 32 bpp bitmap with masks of its own.
enum class TPixelFormat {
  pfDevice,
  pf1bit,
  pf4bit,
  pf8bit,
  pf15bit,
  pf16bit,
  pf24bit,
  pf32bit,
  pfCustom
};

class TBitmap : public TGraphic {
 public:
  TBitmap() = default;
  ~TBitmap() override;

  int Width() const override;
  int Height() const override;
  bool Empty() const override { return handle_ == nullptr; }
  // Makes a new display-format bitmap of this size, zero-filled (nothing when the size is the
  // same). A size of 0 on either axis leaves the bitmap empty.
  void SetSize(int width, int height);

  HBITMAP Handle() const noexcept { return handle_; }
  TPixelFormat PixelFormat() const noexcept { return pixelFormat_; }
  // The pixels, or nullptr while empty.
  const gdi::Dib* Pixels() const noexcept;
  // A device context with this bitmap selected; throws EInvalidOperation while empty.
  TCanvas* Canvas();

  // Replaces the content with a BMP file's bitmap; throws gdi::FormatError for a bad file.
  void LoadFromBmp(std::span<const std::uint8_t> file);

  void Draw(native::Painter& painter, int x, int y, const TRect& clip) const override;
  // A 32-bit length, then a BMP file of that length.
  void ReadData(std::span<const std::uint8_t> data, std::size_t offset) override;

 private:
  void Adopt(HBITMAP handle, TPixelFormat format);

  HBITMAP handle_ = nullptr;
  TPixelFormat pixelFormat_ = TPixelFormat::pfDevice;
  std::unique_ptr<TCanvas> canvas_;
};

}  // namespace vcl
