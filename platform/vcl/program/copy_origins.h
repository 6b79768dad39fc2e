// Which source pixel each target pixel of a copy came from: the copy made again from a picture
// whose colours name their own coordinates, by the raster core (the platform's answer) or by an
// engine, and read back. For sources of less than 4096 pixels a side (12 bits a coordinate in
// a 24-bit colour), as the window's are.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine_route.h"
#include "gdi/gdi.h"

namespace vcl {

class TCopyOrigins {
 public:
  static constexpr int kMaxSide = 4096;

  // The platform's origins of `call`'s target pixels.
  static std::optional<TCopyOrigins> OfCore(const gdi::StretchCall& call);
  // The engine's, through `route`; nullopt when it makes no copy.
  static std::optional<TCopyOrigins> OfEngine(TEngineRoute& route, const gdi::StretchCall& call);

  // The source pixel that target pixel `at` came from; nullopt where the copy wrote none.
  std::optional<POINT> At(POINT at) const;
  // The target pixel nearest `near`, within `reach` on each axis, that came from `source`.
  std::optional<POINT> Find(POINT source, POINT near, int reach) const;

 private:
  static TCopyOrigins Read(HDC target);  // a probe's target, read back

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> origins_;  // y << 16 | x, or kNone
};

}  // namespace vcl
