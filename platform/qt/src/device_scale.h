// The class library places and paints in device pixels (see vcl/native.h); Qt places widgets
// in its own units. The two are the same on X11, where Qt's scaling is off. A Wayland output
// of scale 2 has two device pixels to Qt's unit, and there the layout is read for twice the
// density (see density.h) and every coordinate is divided on its way to Qt, so that the
// window's buffer holds one pixel for each device pixel and the compositor enlarges nothing.
#pragma once

#include <QRect>
#include <QRectF>

#include "gdi/gdi.h"

namespace vcl::qt {

// Device pixels per Qt unit for every window of the run; fixed when the backend starts.
double DeviceScale() noexcept;
void SetDeviceScale(double scale) noexcept;

// Device pixels to Qt units: each edge to the nearest unit, or exactly.
int ToQtUnits(int pixels);
QRect ToQtRect(const TRect& pixels);
QRectF ToQtRectF(const TRect& pixels);
// Qt units to the device pixels they cover, rounded outwards.
TRect ToDeviceRect(const QRect& units);

}  // namespace vcl::qt
