// For every adapter: the copy's destination rectangle as the engines' calls take it, its
// extents made positive (a rectangle from its top-left corner), and the continuous mapping of
// each axis that the transform engines write: destination pixel u of the rectangle (from its
// left or top edge) takes source position origin + u * scale. In 64-bit and double arithmetic,
// so that no int extent overflows; each engine refuses what its own types cannot hold.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engines/engine_abi.h"

namespace engines {

struct DestAxis {
  long long start;   // the rectangle's left (or top) edge in the pane
  long long length;  // its width (or height), never negative
  double scale;      // source pixels a destination pixel (negative: the copy runs in reverse)
  double origin;     // the source position at the rectangle's start edge
};

// The axis of source origin `x`, extent `w` onto destination origin `xd`, extent `wd` (wd not 0).
inline DestAxis AxisOf(int x, int w, int xd, int wd) {
  const long long end = static_cast<long long>(xd) + wd;
  return {.start = wd < 0 ? end : xd,
          .length = std::llabs(static_cast<long long>(wd)),
          .scale = static_cast<double>(w) / wd,
          .origin = static_cast<double>(x) + (wd < 0 ? w : 0)};
}

inline DestAxis AxisX(const StretchbltCopy& c) {
  return AxisOf(c.x, c.width, c.destX, c.destExtentX);
}
inline DestAxis AxisY(const StretchbltCopy& c) {
  return AxisOf(c.y, c.height, c.destY, c.destExtentY);
}

// The window's copies: the rectangle is the whole pane.
inline bool WholePane(const StretchbltCopy& c) {
  return c.destX == 0 && c.destY == 0 && c.destExtentX == c.destWidth &&
         c.destExtentY == c.destHeight;
}

// A destination extent of 0: there is nothing to draw, and no scale to draw it with.
inline bool NothingToDraw(const StretchbltCopy& c) {
  return c.destExtentX == 0 || c.destExtentY == 0;
}

// The platform mirrors an axis whose two extents' signs differ.
inline bool MirrorsX(const StretchbltCopy& c) {
  return (c.width < 0) != (c.destExtentX < 0);
}
inline bool MirrorsY(const StretchbltCopy& c) {
  return (c.height < 0) != (c.destExtentY < 0);
}

// The part of the destination rectangle within the pane, where a solved recipe writes and
// nowhere else (a clip, a scissor or the composite's own rectangle): a recipe reproduces the
// platform's pixels there, and the platform leaves the rest of the pane alone. The rectangle's
// pixels are the platform's: a negative extent w at origin x covers x + w ... x - 1, but in a
// call that mirrors on either axis x + w + 1 ... x, its origin inside. An axis map recipe
// counts its pixels from this part's first column and row.
struct PaneWindow {
  long long x;
  long long y;
  long long width;  // 0: the rectangle misses the pane
  long long height;
};

inline PaneWindow RecipeWindow(const StretchbltCopy& c) {
  const bool mirrors = MirrorsX(c) || MirrorsY(c);
  // [from, from + length) of the rectangle at `origin`, `extent` pixels, within [0, pane).
  const auto span = [&](long long origin, long long extent, long long pane, long long& from,
                        long long& length) {
    const long long start = extent < 0 ? origin + extent + (mirrors ? 1 : 0) : origin;
    const long long end = start + (extent < 0 ? -extent : extent);
    from = start < 0 ? 0 : start > pane ? pane : start;
    length = (end > pane ? pane : end) - from;
    if (length < 0) length = 0;
  };
  PaneWindow w{};
  span(c.destX, c.destExtentX, c.destWidth, w.x, w.width);
  span(c.destY, c.destExtentY, c.destHeight, w.y, w.height);
  return w;
}

// The source rectangle from its top-left corner, its extents positive.
struct SourceRect {
  long long x;
  long long y;
  long long width;
  long long height;
};
inline SourceRect NormalisedSource(const StretchbltCopy& c) {
  return {.x = c.width < 0 ? static_cast<long long>(c.x) + c.width : c.x,
          .y = c.height < 0 ? static_cast<long long>(c.y) + c.height : c.y,
          .width = std::llabs(static_cast<long long>(c.width)),
          .height = std::llabs(static_cast<long long>(c.height))};
}

// Whether each axis' scale and origin fit a 16.16 fixed-point matrix entry (pixman's, RENDER's:
// magnitudes below 32768), for a copy with something to draw.
inline bool FitsFixedTransform(const StretchbltCopy& c) {
  const auto fits = [](double value) { return value > -32767.0 && value < 32767.0; };
  const DestAxis x = AxisX(c);
  const DestAxis y = AxisY(c);
  return fits(x.scale) && fits(y.scale) && fits(x.origin) && fits(y.origin);
}

// Whether `value` fits an int32 (an engine's int coordinates).
inline bool FitsInt(long long value) {
  return value >= INT32_MIN && value <= INT32_MAX;
}

// Writes into `call` the text of a copy with no call to write, and returns true: nothing to
// `verb` (a destination extent of 0), or `why` the engine's types cannot hold the call (null:
// they can). False, writing nothing, when there is a call.
inline bool WritesNoCall(const StretchbltCopy& c, const char* verb, const char* why, char* call) {
  if (NothingToDraw(c)) {
    std::snprintf(call, STRETCHBLT_TEXT_BYTES, "nothing to %s: a destination extent of 0", verb);
    return true;
  }
  if (why == nullptr) return false;
  std::snprintf(call, STRETCHBLT_TEXT_BYTES, "no call: %s", why);
  return true;
}

}  // namespace engines
