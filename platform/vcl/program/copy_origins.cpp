#include "copy_origins.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "gdi/bitmap_access.h"

namespace vcl {

namespace {

// Cannot clash with a decoded origin, whose two halves are each at most 4095.
constexpr std::uint32_t kNone = 0xFFFFFFFF;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// A coordinate picture of the source's size: blue the low 8 bits of x, green x's top 4 and y's
// low 4, red y's top 8. White, (4095, 4095), is never a pixel of it.
gdi::Dib probe(int width, int height) {
  gdi::Dib dib(width, height, 24, true);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = dib.row(y);
    // For (300, 20), that is x 0x12C and y 0x014, the bytes are blue 0x2C, green 0x41 and red
    // 0x01.
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<std::uint8_t>(x & 0xFF);
      row[3 * x + 1] = static_cast<std::uint8_t>((x >> 8) | ((y & 0xF) << 4));
      row[3 * x + 2] = static_cast<std::uint8_t>(y >> 4);
    }
  }
  return dib;
}

std::uint32_t decode(COLORREF colour) {
  const std::uint32_t bgr = (std::uint32_t{GetBValue(colour)}) |
                            (std::uint32_t{GetGValue(colour)} << 8) |
                            (std::uint32_t{GetRValue(colour)} << 16);
  if (bgr == kWhite) return kNone;
  // Undoes the packing in probe: 0x01412C gives x 0x12C = 300 and y 0x014 = 20, stored as
  // 0x0014012C.
  const std::uint32_t x = bgr & 0xFFF;
  const std::uint32_t y = bgr >> 12;
  return (y << 16) | x;
}

// The call between a probe of its source's size and a white target of its target's size.
struct Probe {
  Probe(gdi::Dib sourceDib, gdi::Dib targetDib, const gdi::StretchCall& made)
      : source(std::move(sourceDib)), target(std::move(targetDib)), call(made) {
    // The copied call keeps its rectangles; only the device contexts are swapped, so the real
    // bitmaps stay untouched.
    call.source = source.dc();
    call.dest = target.dc();
  }
  gdi::DibSurface source;
  gdi::DibSurface target;
  gdi::StretchCall call;
};

std::unique_ptr<Probe> probeOf(const gdi::StretchCall& call) {
  const gdi::Dib* source = gdi::DibOf(call.source);
  const gdi::Dib* target = gdi::DibOf(call.dest);
  // Larger sources are refused because each coordinate has only 12 bits in the probe's colour.
  if (source == nullptr || target == nullptr || source->width() >= TCopyOrigins::kMaxSide ||
      source->height() >= TCopyOrigins::kMaxSide) {
    return nullptr;
  }
  gdi::Dib white(target->width(), target->height(), 32, true);
  // Pixels the copy leaves alone stay white, which decode turns into kNone.
  std::fill(white.bits().begin(), white.bits().end(), std::uint8_t{0xFF});
  return std::make_unique<Probe>(probe(source->width(), source->height()), std::move(white), call);
}

}  // namespace

std::optional<TCopyOrigins> TCopyOrigins::OfCore(const gdi::StretchCall& call) {
  const std::unique_ptr<Probe> p = probeOf(call);
  if (!p) return std::nullopt;
  const gdi::StretchCall& c = p->call;
  // Always SRCCOPY, since combining with the white target would garble the coordinates.
  StretchBlt(c.dest, c.xDest, c.yDest, c.wDest, c.hDest, c.source, c.xSrc, c.ySrc, c.wSrc, c.hSrc,
             SRCCOPY);
  return Read(c.dest);
}

std::optional<TCopyOrigins> TCopyOrigins::OfEngine(TEngineRoute& route,
                                                   const gdi::StretchCall& call) {
  const std::unique_ptr<Probe> p = probeOf(call);
  if (!p || !route.Copy(p->call).made) return std::nullopt;
  return Read(p->call.dest);
}

TCopyOrigins TCopyOrigins::Read(HDC target) {
  const gdi::Dib& dib = *gdi::DibOf(target);
  TCopyOrigins origins;
  origins.width_ = dib.width();
  origins.height_ = dib.height();
  for (int y = 0; y < origins.height_; ++y) {
    // Row by row, the order At relies on for its index.
    for (int x = 0; x < origins.width_; ++x)
      origins.origins_.push_back(decode(GetPixel(target, x, y)));
  }
  return origins;
}

std::optional<POINT> TCopyOrigins::At(POINT at) const {
  if (at.x < 0 || at.y < 0 || at.x >= width_ || at.y >= height_) return std::nullopt;
  const std::uint32_t origin =
      origins_[static_cast<std::size_t>(at.y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(at.x)];
  if (origin == kNone) return std::nullopt;
  return POINT{static_cast<LONG>(origin & 0xFFFF), static_cast<LONG>(origin >> 16)};
}

std::optional<POINT> TCopyOrigins::Find(POINT source, POINT near, int reach) const {
  std::optional<POINT> best;
  for (LONG dy = -reach; dy <= reach; ++dy) {
    for (LONG dx = -reach; dx <= reach; ++dx) {
      const POINT at{near.x + dx, near.y + dy};
      const std::optional<POINT> origin = At(at);
      if (!origin || origin->x != source.x || origin->y != source.y) continue;
      // Nearest by horizontal plus vertical distance. The strict comparison keeps the first of
      // equals, scanning from the top: around (10, 10), a match at (10, 9) beats one at (9, 10).
      if (!best ||
          std::abs(dx) + std::abs(dy) < std::abs(best->x - near.x) + std::abs(best->y - near.y)) {
        best = at;
      }
    }
  }
  return best;
}

}  // namespace vcl
