// SDL2: its software renderer drawing onto a white surface with SDL_RenderCopyEx and its flip
// flags (SDL's rectangles cannot be negative; its idiom is the flags), from a BGR24 surface,
// nearest scaling. The second idiom clips the source rectangle to the picture first and
// shrinks the destination rectangle with it, which SDL itself does not do.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "engines/common/clip.h"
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
};

int flipOf(const StretchbltCopy& c) {
  if (c.recipeKind == STRETCHBLT_RECIPE_RECTANGLES) {
    return (c.recipe[1] < c.recipe[0] ? SDL_FLIP_HORIZONTAL : 0) |
           (c.recipe[5] < c.recipe[4] ? SDL_FLIP_VERTICAL : 0);
  }
  return (c.width < 0 ? SDL_FLIP_HORIZONTAL : 0) | (c.height < 0 ? SDL_FLIP_VERTICAL : 0);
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
  Rects rects{{c.width < 0 ? c.x + c.width : c.x, c.height < 0 ? c.y + c.height : c.y,
               std::abs(c.width), std::abs(c.height)},
              {0, 0, c.destWidth, c.destHeight}};
  if (c.idiom == 0) return rects;
  const auto x = engines::ClipAxis(c.x, c.width, c.destWidth, picture.width);
  const auto y = engines::ClipAxis(c.y, c.height, c.destHeight, picture.height);
  if (!x || !y) return {rects.source, rects.dest, true};
  // With the flags, a flipped run's source lies low to high and its destination too.
  rects.source = {std::min(x->src0, x->src1), std::min(y->src0, y->src1),
                  std::abs(x->src1 - x->src0), std::abs(y->src1 - y->src0)};
  rects.dest = {x->dst0, y->dst0, x->dst1 - x->dst0, y->dst1 - y->dst0};
  return rects;
}

int fail(char* message, const char* what) {
  std::snprintf(message, STRETCHBLT_TEXT_BYTES, "%s: %s", what, SDL_GetError());
  return 0;
}

// The destination is a surface over `out` itself, filled white; the picture a texture.
int prepareStep(void* state, const StretchbltPicture* picture, const StretchbltCopy* c,
                uint8_t* out, char* message) {
  if (engines::RefusesPartOfPane(*c, message) ||
      engines::RefusesRecipeBut(*c, STRETCHBLT_RECIPE_RECTANGLES, 8, message)) {
    return 0;
  }
  if (engines::RefusesBias(*c, message)) return 0;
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
