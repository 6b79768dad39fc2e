#include "painter.h"

#include <QImage>
#include <algorithm>
#include <cstdint>

#include "convert.h"
#include "device_scale.h"

namespace vcl::qt {

namespace {

// One row of BGR or BGRX pixels into 0xFFRRGGBB words. The fourth byte of a 32-bit DIB is
// unused by the display: the top byte is forced opaque so that nothing blends.
void convertRow(const std::uint8_t* source, int bytesPerPixel, int count, QRgb* target) {
  for (int i = 0; i < count; ++i, source += bytesPerPixel) {
    target[i] = qRgb(source[2], source[1], source[0]);
  }
}

}  // namespace

QImage ClippedImage(int x, int y, const gdi::Dib& dib, const TRect& clip) {
  // Work in 64 bits: a DIB placed near INT_MAX must not overflow the edge sums.
  const std::int64_t left = std::max<std::int64_t>(x, clip.left);
  const std::int64_t top = std::max<std::int64_t>(y, clip.top);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + dib.width(), clip.right);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + dib.height(), clip.bottom);
  if (left >= right || top >= bottom) return {};

  const int width = static_cast<int>(right - left);
  const int height = static_cast<int>(bottom - top);
  const int firstColumn = static_cast<int>(left - x);
  const int firstRow = static_cast<int>(top - y);
  const int bytesPerPixel = dib.bitCount() / 8;

  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return {};  // Qt could not allocate it: draw nothing rather than crash
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* source = dib.row(firstRow + row) + firstColumn * bytesPerPixel;
    convertRow(source, bytesPerPixel, width, reinterpret_cast<QRgb*>(image.scanLine(row)));
  }
  return image;
}

void Painter::FillRect(const TRect& rect, COLORREF color) {
  painter_.fillRect(ToQtRectF(rect), ToQColor(color));
}

void Painter::DrawDib(int x, int y, const gdi::Dib& dib, const TRect& clip) {
  // Its rows are read as BGR or BGRX bytes: any other format would be read wrongly, or past a
  // row's end.
  if (dib.format() != gdi::DibFormat::Rgb(24) && dib.format() != gdi::DibFormat::Rgb(32)) return;
  QImage image = ClippedImage(x, y, dib, clip);
  if (image.isNull()) return;
  // One image pixel to one device pixel, however many of them a Qt unit holds.
  const double scale = DeviceScale();
  image.setDevicePixelRatio(scale);
  painter_.drawImage(QPointF(std::max(x, static_cast<int>(clip.left)) / scale,
                             std::max(y, static_cast<int>(clip.top)) / scale),
                     image);
}

void Painter::DrawText(const TRect& rect, const std::string& text, const native::FontSpec& font) {
  painter_.save();
  painter_.setFont(ToQFont(font));
  painter_.setPen(ToQColor(font.color));
  const QRectF area = ToQtRectF(rect);
  painter_.setClipRect(area, Qt::IntersectClip);
  painter_.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ToQString(text));
  painter_.restore();
}

}  // namespace vcl::qt
