/*
 * Holds the run's one scale and converts lengths and rectangles between device pixels and Qt
 * units.
 */
#include "device_scale.h"

#include <cmath>

namespace vcl::qt {

namespace {

double scale = 1;

}  // namespace

double DeviceScale() noexcept {
  return scale;
}

void SetDeviceScale(double value) noexcept {
  // Zero, negative, NaN or infinite values become 1, so the divisions below stay defined.
  scale = std::isfinite(value) && value > 0 ? value : 1;
}

int ToQtUnits(int pixels) {
  return static_cast<int>(std::lround(pixels / scale));
}

QRect ToQtRect(const TRect& r) {
  const int left = ToQtUnits(r.left);
  const int top = ToQtUnits(r.top);
  // The size comes from the rounded edges, so neighbours still meet: at scale 2, 1 to 4 becomes 1
  // to 2, width 1.
  return QRect(left, top, ToQtUnits(r.right) - left, ToQtUnits(r.bottom) - top);
}

QRectF ToQtRectF(const TRect& r) {
  return QRectF(r.left / scale, r.top / scale, (r.right - r.left) / scale,
                (r.bottom - r.top) / scale);
}

TRect ToDeviceRect(const QRect& r) {
  return TRect(static_cast<int>(std::floor(r.left() * scale)),
               static_cast<int>(std::floor(r.top() * scale)),
               static_cast<int>(std::ceil((r.x() + r.width()) * scale)),
               static_cast<int>(std::ceil((r.y() + r.height()) * scale)));
}

}  // namespace vcl::qt
