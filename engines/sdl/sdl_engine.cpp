// SDL2: its software renderer drawing onto a white surface with SDL_RenderCopyEx and its flip
// flags (SDL's rectangles cannot be negative; its idiom is the flags), from a BGR24 surface,
// nearest scaling; the destination rectangle is the call's, its extents made positive, and a
// flag flips each axis the call mirrors. The second idiom clips the source rectangle to the
// picture first and shrinks the destination rectangle with it, which SDL itself does not do.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>

#include "engines/common/clip.h"
#include "engines/common/dest_rect.h"
#include "engines/common/drawn_in_place.h"
#include "engines/common/known_fields.h"
#include "engines/common/whole_pixels.h"
#include "engines/engine_abi.h"

namespace {

const char* const kIdioms[] = {"SDL_RenderCopyEx with flip flags",
                               "the source rectangle clipped to the picture, then the flags"};
// The objects of the copy being made, kept between its steps.
struct State {
  SDL_Surface* dest = nullptr;
  SDL_Surface* source = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
};

void release(State& s) {
  if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
  if (s.renderer != nullptr) SDL_DestroyRenderer(s.renderer);
  SDL_FreeSurface(s.source);
  SDL_FreeSurface(s.dest);
  s = State{};
}

void release(void* state) {
  release(*static_cast<State*>(state));
}

void* open(const char* device, char* version, char* format, char* reason) {
  if (engines::RefusesNamedDevice(device, reason)) return nullptr;
  SDL_version linked;
  SDL_GetVersion(&linked);
  std::snprintf(version, STRETCHBLT_TEXT_BYTES, "SDL %d.%d.%d, software renderer", linked.major,
                linked.minor, linked.patch);
  std::snprintf(format, STRETCHBLT_TEXT_BYTES, "SDL_PIXELFORMAT_BGR24");
  return new State;
}

struct Rects {
  SDL_Rect source;
  SDL_Rect dest;
  bool empty = false;
  const char* unwritable = nullptr;  // why SDL_Rect's ints cannot hold them
};

int flipOf(const StretchbltCopy& c) {
  if (c.recipeKind == STRETCHBLT_RECIPE_RECTANGLES) {
    return (c.recipe[1] < c.recipe[0] ? SDL_FLIP_HORIZONTAL : 0) |
           (c.recipe[5] < c.recipe[4] ? SDL_FLIP_VERTICAL : 0);
  }
  return (engines::MirrorsX(c) ? SDL_FLIP_HORIZONTAL : 0) |
         (engines::MirrorsY(c) ? SDL_FLIP_VERTICAL : 0);
}

// SDL_Rect{x, y, w, h} when each fits its int.
std::optional<SDL_Rect> rectOf(long long x, long long y, long long w, long long h) {
  if (!engines::FitsInt(x) || !engines::FitsInt(y) || !engines::FitsInt(w) ||
      !engines::FitsInt(h)) {
    return std::nullopt;
  }
  return SDL_Rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                  static_cast<int>(h)};
}

// A solved recipe's rectangles, {srcX0, srcX1, dstX0, dstX1, srcY0, ...}: the source from the
// lower end of each axis (the flags flip it), the destination as it is.
Rects recipeRects(const StretchbltCopy& c) {
  const auto v = [&](int k) { return static_cast<long long>(c.recipe[k]); };
  // Sizes past an int (from values at the ends of the 32-bit range) draw nothing.
  const auto size = [](long long a, long long b) {
    const long long d = b - a;
    return d > 0 && d <= 0x7FFFFFFF ? static_cast<int>(d) : 0;
  };
  Rects rects{{static_cast<int>(std::min(v(0), v(1))), static_cast<int>(std::min(v(4), v(5))),
               size(std::min(v(0), v(1)), std::max(v(0), v(1))),
               size(std::min(v(4), v(5)), std::max(v(4), v(5)))},
              {static_cast<int>(v(2)), static_cast<int>(v(6)), size(v(2), v(3)), size(v(6), v(7))}};
  rects.empty =
      rects.source.w == 0 || rects.source.h == 0 || rects.dest.w == 0 || rects.dest.h == 0;
  return rects;
}

Rects rectsOf(const StretchbltPicture& picture, const StretchbltCopy& c) {
  if (c.recipeKind == STRETCHBLT_RECIPE_RECTANGLES) return recipeRects(c);
  Rects rects{};
  const engines::SourceRect from = engines::NormalisedSource(c);
  const auto source = rectOf(from.x, from.y, from.width, from.height);
  const long long dx =
      std::min<long long>(c.destX, static_cast<long long>(c.destX) + c.destExtentX);
  const long long dy =
      std::min<long long>(c.destY, static_cast<long long>(c.destY) + c.destExtentY);
  const auto dest = rectOf(dx, dy, std::llabs(static_cast<long long>(c.destExtentX)),
                           std::llabs(static_cast<long long>(c.destExtentY)));
  if (!source || !dest) return {{}, {}, true, "a rectangle past SDL_Rect's int coordinates"};
  rects.source = *source;
  rects.dest = *dest;
  rects.empty = engines::NothingToDraw(c);
  if (c.idiom == 0 || rects.empty) return rects;
  const auto x = engines::ClipAxis(c.x, c.width, c.destX, c.destExtentX, picture.width);
  const auto y = engines::ClipAxis(c.y, c.height, c.destY, c.destExtentY, picture.height);
  if (!x || !y) return {rects.source, rects.dest, true, nullptr};
  // With the flags, a flipped run's source lies low to high and its destination too.
  const auto clippedSource = rectOf(std::min(x->src0, x->src1), std::min(y->src0, y->src1),
                                    std::llabs(x->src1 - x->src0), std::llabs(y->src1 - y->src0));
  const auto clippedDest = rectOf(std::min(x->dst0, x->dst1), std::min(y->dst0, y->dst1),
                                  std::llabs(x->dst1 - x->dst0), std::llabs(y->dst1 - y->dst0));
  if (!clippedSource || !clippedDest) {
    return {{}, {}, true, "a rectangle past SDL_Rect's int coordinates"};
  }
  rects.source = *clippedSource;
  rects.dest = *clippedDest;
  return rects;
}

// Returns 0 so that a caller can assign the result to ok while reporting the error.
int fail(char* message, const char* what) {
  std::snprintf(message, STRETCHBLT_TEXT_BYTES, "%s: %s", what, SDL_GetError());
  return 0;
}

// The destination is a surface over `out` itself, filled white; the picture a texture.
int prepareStep(void* state, const StretchbltPicture* picture, const StretchbltCopy* c,
                uint8_t* out, char* message) {
  if (engines::RefusesRecipeBut(*c, STRETCHBLT_RECIPE_RECTANGLES, 8, message)) return 0;
  if (engines::RefusesBias(*c, message)) return 0;
  if (const char* why = rectsOf(*picture, *c).unwritable; why != nullptr) {
    std::snprintf(message, STRETCHBLT_TEXT_BYTES, "%s", why);
    return 0;
  }
  State& s = *static_cast<State*>(state);
  release(s);
  s.dest = SDL_CreateRGBSurfaceWithFormatFrom(out, c->destWidth, c->destHeight, 32,
                                              c->destWidth * 4, SDL_PIXELFORMAT_RGB888);
  s.source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture->bgr), picture->width,
                                                picture->height, 24, picture->width * 3,
                                                SDL_PIXELFORMAT_BGR24);
  s.renderer = s.dest != nullptr ? SDL_CreateSoftwareRenderer(s.dest) : nullptr;
  s.texture = s.renderer != nullptr && s.source != nullptr
                  ? SDL_CreateTextureFromSurface(s.renderer, s.source)
                  : nullptr;
  if (s.texture == nullptr) return fail(message, "the renderer or its texture could not be made");
  SDL_FillRect(s.dest, nullptr, 0xFFFFFFFF);
  SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeNearest);
  return 1;
}

int drawStep(void* state, const StretchbltPicture* picture, const StretchbltCopy* c, uint8_t*,
             char* message) {
  const State& s = *static_cast<State*>(state);
  const Rects rects = rectsOf(*picture, *c);
  if (!rects.empty && SDL_RenderCopyEx(s.renderer, s.texture, &rects.source, &rects.dest, 0.0,
                                       nullptr, static_cast<SDL_RendererFlip>(flipOf(*c))) != 0) {
    return fail(message, "SDL_RenderCopyEx");
  }
  if (SDL_RenderFlush(s.renderer) != 0) return fail(message, "SDL_RenderFlush");
  return 1;
}

void describe(void*, const StretchbltPicture* picture, const StretchbltCopy* c, char* call) {
  const Rects rects = rectsOf(*picture, *c);
  if (rects.unwritable != nullptr) {
    std::snprintf(call, STRETCHBLT_TEXT_BYTES, "no call: %s", rects.unwritable);
    return;
  }
  const int flip = flipOf(*c);
  const char* flags = flip == 0                     ? "SDL_FLIP_NONE"
                      : flip == SDL_FLIP_HORIZONTAL ? "SDL_FLIP_HORIZONTAL"
                      : flip == SDL_FLIP_VERTICAL   ? "SDL_FLIP_VERTICAL"
                                                    : "SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL";
  std::snprintf(call, STRETCHBLT_TEXT_BYTES,
                "SDL_Rect src = {%d, %d, %d, %d}, dst = {%d, %d, %d, %d}; "
                "SDL_RenderCopyEx(renderer, texture, &src, &dst, 0.0, NULL, %s)",
                rects.source.x, rects.source.y, rects.source.w, rects.source.h, rects.dest.x,
                rects.dest.y, rects.dest.w, rects.dest.h, flags);
}

void close(void* state) {
  release(state);
  delete static_cast<State*>(state);
}

constexpr StretchbltEngine kEngine{
    .abi = STRETCHBLT_ENGINE_ABI,
    .name = "sdl",
    .idiomCount = std::size(kIdioms),
    .idioms = kIdioms,
    .naturalCount = 1,
    .flags = 0,
    .open = open,
    .copy = engines::CopyInPlace<prepareStep, drawStep, release>,
    .describe = describe,
    .close = close,
    .prepare = prepareStep,
    .draw = drawStep,
    .read = engines::NothingToRead,
    .devices = nullptr,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const StretchbltEngine* stretchblt_engine_v1() {
  return &kEngine;
}
