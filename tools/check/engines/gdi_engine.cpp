/*
 * Serves StretchBlt through the C engine table, with a State from open to close that keeps the
 * last picture and target. The copy entry does a whole job and reuses what it can. The timed
 * entries split the same work, so prepare must succeed before draw, and draw come before read.
 * Failures come back as 0 with a message.
 */
#include "check/engines/gdi_engine.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "check/base/pane_size.h"
#include "check/base/stretch_modes.h"
#include "check/base/white_target.h"
#include "engines/common/known_fields.h"
#include "gdi/bitmap_access.h"

namespace check {

namespace {

const char* const kIdioms[] = {"StretchBlt"};

// The picture as a 24 bpp DIB, made again by copy only for another picture; the target kept
// for the copies of one size and mode.
struct State {
  // The caller's buffer, kept only to compare addresses and never read through this pointer.
  const std::uint8_t* bgr = nullptr;
  PaneSize pictureSize{0, 0};
  std::optional<gdi::DibSurface> source;
  PaneSize targetSize{0, 0};
  int mode = 0;
  std::optional<WhiteTarget> target;
};

// Returns null when a named device is refused, with the reason filled in by the check; otherwise
// the State is the caller's to hand back to close.
void* open(const char* device, char* version, char* format, char* reason) {
  if (engines::RefusesNamedDevice(device, reason)) return nullptr;
  std::snprintf(version, STRETCHBLT_TEXT_BYTES, "stretchblt-test %s, our raster core",
                STRETCHBLT_VERSION);
  std::snprintf(format, STRETCHBLT_TEXT_BYTES, "24 bpp BI_RGB DIB");
  return new State;
}

// Copies row by row because the picture's rows are packed while a DIB's are padded to 4 bytes: 5
// pixels take 15 bytes in the picture and 16 in the DIB.
void upload(State& s, const StretchbltPicture& picture) {
  gdi::Dib dib(picture.width, picture.height, 24, true);
  const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(dib.row(y), picture.bgr + rowBytes * static_cast<std::size_t>(y), rowBytes);
  }
  // The address and size are noted only once the new surface stands. Should making it throw,
  // `source` is left empty and `holds` answers no.
  s.source.emplace(std::move(dib));
  s.bgr = picture.bgr;
  s.pictureSize = {picture.width, picture.height};
}

// Whether the uploaded picture holds `picture`'s pixels: a request's buffer may lie where an
// earlier one's did, so the address alone does not tell.
bool holds(const State& s, const StretchbltPicture& picture) {
  // The cheap tests come first; the size must match before the rows are compared, or the loop
  // could read past the kept surface.
  if (!s.source || s.bgr != picture.bgr ||
      !(s.pictureSize == PaneSize{picture.width, picture.height}))
    return false;
  const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
  for (int y = 0; y < picture.height; ++y) {
    // Compares the pixel bytes alone, leaving out the padding at a row's end.
    if (std::memcmp(s.source->dib().row(y), picture.bgr + rowBytes * static_cast<std::size_t>(y),
                    rowBytes) != 0)
      return false;
  }
  return true;
}

// Gives each copy a fresh target, so that nothing an earlier copy drew shows where this one does
// not write. The stretch mode is handed over when the target is made, so another mode needs a new
// target just as another size does.
void whiten(State& s, const StretchbltCopy& c) {
  const PaneSize size{c.destWidth, c.destHeight};
  if (s.target && s.targetSize == size && s.mode == c.stretchMode) {
    s.target->Clear();
  } else {
    s.target.reset();
    s.target.emplace(size, c.stretchMode, "the gdi engine's target");
    // Noted after the target is made: if that throws, `target` is empty and the next call makes
    // one whatever these say.
    s.targetSize = size;
    s.mode = c.stretchMode;
  }
}

// Each step catches what the core throws: an exception must not cross the C table.
template <class Step>
int guarded(char* message, Step step) {
  // Turns a step into the table's result: 1 when it ran through, 0 with the exception's text, cut
  // to the message buffer, when it threw.
  try {
    step();
    return 1;
  } catch (const std::exception& error) {
    std::snprintf(message, STRETCHBLT_TEXT_BYTES, "%s", error.what());
    return 0;
  }
}

// Needs both surfaces in place, as upload and whiten leave them; it makes neither.
void stretch(State& s, const StretchbltCopy& c) {
  StretchBlt(s.target->dc(), c.destX, c.destY, c.destExtentX, c.destExtentY, s.source->dc(), c.x,
             c.y, c.width, c.height, SRCCOPY);
}

// The platform's own call has no other arithmetic than its own.
void refuseRecipe(const StretchbltCopy& c) {
  char message[STRETCHBLT_TEXT_BYTES] = "";
  // Thrown rather than returned, so that `guarded` carries the reason out like any other failure.
  if (engines::RefusesRecipe(c, message)) throw std::runtime_error(message);
}

// Writes packed rows of 4 bytes a pixel, so `out` must hold destWidth * destHeight * 4 bytes: 10 x
// 2 pixels take 80.
void readBack(const State& s, const StretchbltCopy& c, uint8_t* out) {
  const std::size_t rowBytes = static_cast<std::size_t>(c.destWidth) * 4;
  for (int y = 0; y < c.destHeight; ++y) {
    std::memcpy(out + rowBytes * static_cast<std::size_t>(y), s.target->dib().row(y), rowBytes);
  }
}

// The timed steps upload the picture every time, as every engine's prepare does.
int prepareStep(void* state, const StretchbltPicture* picture, const StretchbltCopy* c, uint8_t*,
                char* message) {
  State& s = *static_cast<State*>(state);
  return guarded(message, [&] {
    // Refused before the state is touched, so the kept picture and target stay as they were.
    refuseRecipe(*c);
    upload(s, *picture);
    whiten(s, *c);
  });
}

// Draws on whatever target prepare left and does not clear it, so the time taken is that of the
// stretch alone.
int drawStep(void* state, const StretchbltPicture*, const StretchbltCopy* c, uint8_t*,
             char* message) {
  return guarded(message, [&] { stretch(*static_cast<State*>(state), *c); });
}

int readStep(void* state, const StretchbltCopy* c, uint8_t* out, char* message) {
  return guarded(message, [&] { readBack(*static_cast<State*>(state), *c, out); });
}

int copy(void* state, const StretchbltPicture* picture, const StretchbltCopy* c, uint8_t* out,
         char* message) {
  State& s = *static_cast<State*>(state);
  return guarded(message, [&] {
    refuseRecipe(*c);
    // Many copies of one picture pay for a single upload; the comparison in `holds` still runs for
    // each.
    if (!holds(s, *picture)) upload(s, *picture);
    whiten(s, *c);
    stretch(s, *c);
    readBack(s, *c, out);
  });
}

// Built from the copy's numbers alone, so it needs no earlier upload or draw. Destination comes
// before source, as in the real call.
void describe(void*, const StretchbltPicture*, const StretchbltCopy* c, char* call) {
  std::snprintf(call, STRETCHBLT_TEXT_BYTES,
                "SetStretchBltMode(dst, %s); StretchBlt(dst, %d, %d, %d, %d, src, %d, %d, %d, %d, "
                "SRCCOPY)",
                StretchModeName(c->stretchMode), c->destX, c->destY, c->destExtentX, c->destExtentY,
                c->x, c->y, c->width, c->height);
}

void close(void* state) {
  delete static_cast<State*>(state);
}

// ReferenceSeconds finds its engine by the time reference flag when it has no report to read. The
// initialisers must keep the order in which the struct declares its fields.
constexpr StretchbltEngine kEngine{
    .abi = STRETCHBLT_ENGINE_ABI,
    .name = "gdi",
    .idiomCount = std::size(kIdioms),
    .idioms = kIdioms,
    .naturalCount = 1,
    .flags = STRETCHBLT_ENGINE_FOLLOWS_STRETCH_MODE | STRETCHBLT_ENGINE_TIME_REFERENCE,
    .open = open,
    .copy = copy,
    .describe = describe,
    .close = close,
    .prepare = prepareStep,
    .draw = drawStep,
    .read = readStep,
    .devices = nullptr,
};

}  // namespace

const StretchbltEngine& GdiEngine() {
  return kEngine;
}

}  // namespace check
