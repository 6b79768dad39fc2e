// SDL2: its software renderer drawing onto a white surface with SDL_RenderCopyEx and its flip
// flags (SDL's rectangles cannot be negative; its idiom is the flags), from a BGR24 surface,
// nearest scaling. The second idiom clips the source rectangle to the picture first and
// shrinks the destination rectangle with it, which SDL itself does not do.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "engines/common/clip.h"
#include "engines/common/whole_pixels.h"
#include "engines/engine_abi.h"

namespace {

const char* const kIdioms[] = {"SDL_RenderCopyEx with flip flags",
                               "the source rectangle clipped to the picture, then the flags"};
int state;

void* open(char* version, char* format, char*) {
  SDL_version linked;
  SDL_GetVersion(&linked);
  std::snprintf(version, STRETCHBLT_TEXT_BYTES, "SDL %d.%d.%d, software renderer", linked.major,
                linked.minor, linked.patch);
  std::snprintf(format, STRETCHBLT_TEXT_BYTES, "SDL_PIXELFORMAT_BGR24");
  return &state;
}

struct Rects {
  SDL_Rect source;
  SDL_Rect dest;
  bool empty = false;
};

int flipOf(const StretchbltCopy& c) {
  return (c.width < 0 ? SDL_FLIP_HORIZONTAL : 0) | (c.height < 0 ? SDL_FLIP_VERTICAL : 0);
}

Rects rectsOf(const StretchbltPicture& picture, const StretchbltCopy& c) {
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

int copy(void*, const StretchbltPicture* picture, const StretchbltCopy* c, uint8_t* out,
         char* message) {
  if (engines::RefusesBias(*c, message)) return 0;
  SDL_Surface* dest = SDL_CreateRGBSurfaceWithFormatFrom(out, c->destWidth, c->destHeight, 32,
                                                         c->destWidth * 4, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(picture->bgr), picture->width, picture->height, 24, picture->width * 3,
      SDL_PIXELFORMAT_BGR24);
  SDL_Renderer* renderer = dest != nullptr ? SDL_CreateSoftwareRenderer(dest) : nullptr;
  SDL_Texture* texture = renderer != nullptr && source != nullptr
                             ? SDL_CreateTextureFromSurface(renderer, source)
                             : nullptr;
  int ok = 0;
  if (texture == nullptr) {
    ok = fail(message, "the renderer or its texture could not be made");
  } else {
    SDL_FillRect(dest, nullptr, 0xFFFFFFFF);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    const Rects rects = rectsOf(*picture, *c);
    ok = rects.empty || SDL_RenderCopyEx(renderer, texture, &rects.source, &rects.dest, 0.0,
                                         nullptr, static_cast<SDL_RendererFlip>(flipOf(*c))) == 0;
    if (!ok) fail(message, "SDL_RenderCopyEx");
    if (ok && SDL_RenderFlush(renderer) != 0) ok = fail(message, "SDL_RenderFlush");
  }
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(source);
  SDL_FreeSurface(dest);
  return ok;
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

void close(void*) {}

constexpr StretchbltEngine kEngine{
    .abi = STRETCHBLT_ENGINE_ABI,
    .name = "sdl",
    .idiomCount = std::size(kIdioms),
    .idioms = kIdioms,
    .naturalCount = 1,
    .flags = 0,
    .open = open,
    .copy = copy,
    .describe = describe,
    .close = close,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const StretchbltEngine* stretchblt_engine_v1() {
  return &kEngine;
}
