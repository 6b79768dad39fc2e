// A program's StretchBlt calls handed to another copier instead of the raster core: a tool that
// shows what another drawing library makes of the very calls a program makes installs one. The
// core knows nothing of what the route does; it hands over the call as the program made it.
#pragma once

#include <functional>

#include "gdi/gdi.h"

namespace gdi {

struct StretchCall {
  HDC dest;
  int xDest;
  int yDest;
  int wDest;
  int hDest;
  HDC source;
  int xSrc;
  int ySrc;
  int wSrc;
  int hSrc;
};

// Given a SRCCOPY call between two valid device contexts, with no zero extent: true when the
// route made the copy (StretchBlt then returns TRUE), false to leave it to the core. While a
// route runs, StretchBlt calls go to the core, so that the route may copy with them. What a
// route throws reaches StretchBlt's caller.
using StretchRoute = std::function<bool(const StretchCall&)>;

// Installs `route` (empty: none, the default); returns the one it replaces.
StretchRoute SetStretchRoute(StretchRoute route);

}  // namespace gdi
