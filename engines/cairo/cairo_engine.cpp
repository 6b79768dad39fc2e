// cairo: the mirror as its users write it, cairo_scale with a negative factor after which the
// source surface is set at the rectangle's origin, the nearest filter, painted OVER a white
// surface; into a destination rectangle, clipped to it first and translated to its origin. cairo
// has no packed 24-bit format: the source is CAIRO_FORMAT_RGB24, 32 bits a pixel with the top byte
// unused.
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "engines/common/dest_rect.h"
#include "engines/common/drawn_in_place.h"
#include "engines/common/known_fields.h"
#include "engines/engine_abi.h"

namespace {

const char* const kIdioms[] = {"cairo_scale by a negative factor"};
// The surfaces of the copy being made, kept between its steps.
struct State {
  // Owns its pixels: sourceSurface copies the picture into it.
  cairo_surface_t* source = nullptr;
  // Wraps the caller's `out` without owning the memory, so `out` must stay valid until release.
  cairo_surface_t* dest = nullptr;
  cairo_t* cr = nullptr;
};

// Null members are skipped and the state is reset afterwards, so releasing twice, or before
// anything was prepared, does no harm.
void release(State& s) {
  if (s.cr != nullptr) cairo_destroy(s.cr);
  if (s.dest != nullptr) cairo_surface_destroy(s.dest);
  if (s.source != nullptr) cairo_surface_destroy(s.source);
  s = State{};
}

// For callers that hold the state as void*, as close does. The cast selects the State& overload,
// so this does not call itself.
void release(void* state) {
  release(*static_cast<State*>(state));
}

// The State returned starts with null surfaces; prepareStep fills them and close deletes it.
void* open(const char* device, char* version, char* format, char* reason) {
  if (engines::RefusesNamedDevice(device, reason)) return nullptr;
  std::snprintf(version, STRETCHBLT_TEXT_BYTES, "%s", cairo_version_string());
  std::snprintf(format, STRETCHBLT_TEXT_BYTES, "CAIRO_FORMAT_RGB24 (no packed 24-bit format)");
  return new State;
}

// On failure this returns cairo's error surface instead of null. Setting it as a source puts the
// context in error, so drawStep's final check reports it.
cairo_surface_t* sourceSurface(const StretchbltPicture* picture) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture->width, picture->height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return surface;
  // cairo requires a flush before the pixels are touched directly, and cairo_surface_mark_dirty
  // after, so that it does not work from stale contents.
  cairo_surface_flush(surface);
  uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < picture->height; ++y) {
    // Picture rows are packed with no padding, while the surface has its own stride. Widening y
    // first keeps the offset from overflowing int.
    const uint8_t* from = picture->bgr + static_cast<std::size_t>(y) * picture->width * 3;
    uint8_t* to = data + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < picture->width; ++x) {
      // Blue, green, red in memory matches the low three bytes of a little-endian RGB24 pixel, so
      // no swap is needed. Pixel 2 goes from bytes 6-8 to bytes 8-10, and byte 11 becomes 0xFF.
      std::memcpy(to + 4 * x, from + 3 * x, 3);
      to[4 * x + 3] = 0xFF;
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// The bias counts 65536ths of a pixel: whole 10 with bias 32768 gives 10.5.
double originOf(int whole, int bias) {
  return whole + bias / 65536.0;
}

// Returns 1 when the context is in order, and 0 with cairo's text in `message` otherwise, which is
// what the steps return in turn. A cairo context keeps its first error and ignores later drawing,
// so one check after a run of calls covers them all.
int failed(State& s, char* message) {
  const cairo_status_t status = cairo_status(s.cr);
  if (status == CAIRO_STATUS_SUCCESS) return 1;
  std::snprintf(message, STRETCHBLT_TEXT_BYTES, "%s", cairo_status_to_string(status));
  return 0;
}

// The destination is `out` itself, painted white.
int prepareStep(void* state, const StretchbltPicture* picture, const StretchbltCopy* c,
                uint8_t* out, char* message) {
  if (engines::RefusesRecipeBut(*c, STRETCHBLT_RECIPE_AXIS_MAP, 4, message)) return 0;
  // drawStep divides by width and height on this path. Copies with nothing to draw are let through
  // because drawStep returns before dividing.
  if (c->recipeKind == 0 && !engines::NothingToDraw(*c) && (c->width == 0 || c->height == 0)) {
    std::snprintf(message, STRETCHBLT_TEXT_BYTES,
                  "a source extent of 0 makes cairo_scale's factor infinite");
    return 0;
  }
  State& s = *static_cast<State*>(state);
  // Drops what an earlier copy left, so preparing again does not leak.
  release(s);
  s.source = sourceSurface(picture);
  s.dest = cairo_image_surface_create_for_data(out, CAIRO_FORMAT_RGB24, c->destWidth, c->destHeight,
                                               c->destWidth * 4);
  // A surface that could not be made passes its error to the context, where failed finds it.
  s.cr = cairo_create(s.dest);
  cairo_set_source_rgb(s.cr, 1, 1, 1);
  cairo_paint(s.cr);
  return failed(s, message);
}

// A solved recipe's pattern matrix: destination to source, its 16.16 entries as doubles,
// which cairo hands pixman as they are.
cairo_matrix_t recipeMatrix(const StretchbltCopy& c) {
  cairo_matrix_t m;
  // cairo takes both scales before the offsets, hence the order 0, 2, 1, 3. With entries -65536
  // and 271 * 65536 for x, the source x is 271 - x: the pixel centre 0.5 reads 270.5, the last
  // column of a 271-wide picture.
  cairo_matrix_init(&m, c.recipe[0] / 65536, 0, 0, c.recipe[2] / 65536, c.recipe[1] / 65536,
                    c.recipe[3] / 65536);
  return m;
}

int drawStep(void* state, const StretchbltPicture*, const StretchbltCopy* c, uint8_t*,
             char* message) {
  State& s = *static_cast<State*>(state);
  if (c->recipeKind == STRETCHBLT_RECIPE_AXIS_MAP) {
    // Clipped to the window, the matrix counting from its corner.
    const engines::PaneWindow w = engines::RecipeWindow(*c);
    const cairo_matrix_t m = recipeMatrix(*c);
    // The rectangle is in destination coordinates, so it must be clipped before the translation
    // moves the origin.
    cairo_rectangle(s.cr, static_cast<double>(w.x), static_cast<double>(w.y),
                    static_cast<double>(w.width), static_cast<double>(w.height));
    cairo_clip(s.cr);
    cairo_translate(s.cr, static_cast<double>(w.x), static_cast<double>(w.y));
    cairo_set_source_surface(s.cr, s.source, 0, 0);
    // cairo_set_source_surface makes a new pattern each time, so the matrix and filter must be set
    // after it.
    cairo_pattern_set_matrix(cairo_get_source(s.cr), &m);
    cairo_pattern_set_filter(cairo_get_source(s.cr), CAIRO_FILTER_NEAREST);
    cairo_paint(s.cr);
    cairo_surface_flush(s.dest);
    return failed(s, message);
  }
  // Counts as success: the pane stays white as prepareStep left it.
  if (engines::NothingToDraw(*c)) return 1;
  const engines::DestAxis x = engines::AxisX(*c);
  const engines::DestAxis y = engines::AxisY(*c);
  cairo_rectangle(s.cr, static_cast<double>(x.start), static_cast<double>(y.start),
                  static_cast<double>(x.length), static_cast<double>(y.length));
  cairo_clip(s.cr);
  cairo_translate(s.cr, c->destX, c->destY);
  // The signs of the extents make the mirror. With destExtentX 200, width -100 and x 100 the
  // factor is -2: source x 100 lands on destX and source x 0 on destX + 200. The cast keeps the
  // fraction of the quotient.
  cairo_scale(s.cr, static_cast<double>(c->destExtentX) / c->width,
              static_cast<double>(c->destExtentY) / c->height);
  cairo_set_source_surface(s.cr, s.source, -originOf(c->x, c->biasX), -originOf(c->y, c->biasY));
  cairo_pattern_set_filter(cairo_get_source(s.cr), CAIRO_FILTER_NEAREST);
  cairo_paint(s.cr);
  // Completes pending drawing, so that `out` holds the result when the step returns.
  cairo_surface_flush(s.dest);
  return failed(s, message);
}

// Writes the calls drawStep makes as text, taking the same branches in the same order; a change
// there needs its counterpart here.
void describe(void*, const StretchbltPicture*, const StretchbltCopy* c, char* call) {
  if (c->recipeKind == STRETCHBLT_RECIPE_AXIS_MAP) {
    // Whole pixels as they are, other 16.16 values as the fraction they are.
    const auto value = [&](int k) {
      const auto v = static_cast<long long>(c->recipe[k]);
      return v % 65536 == 0 ? std::to_string(v / 65536) : std::to_string(v) + " / 65536.0";
    };
    const engines::PaneWindow w = engines::RecipeWindow(*c);
    char place[160] = "";
    if (!engines::WholePane(*c)) {
      std::snprintf(place, sizeof place,
                    "cairo_rectangle(cr, %lld, %lld, %lld, %lld); cairo_clip(cr); "
                    "cairo_translate(cr, %lld, %lld); ",
                    w.x, w.y, w.width, w.height, w.x, w.y);
    }
    std::snprintf(call, STRETCHBLT_TEXT_BYTES,
                  "%scairo_matrix_init(&m, %s, 0, 0, %s, %s, %s); "
                  "cairo_set_source_surface(cr, src, 0, 0); "
                  "cairo_pattern_set_matrix(cairo_get_source(cr), &m); "
                  "cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST); "
                  "cairo_paint(cr)",
                  place, value(0).c_str(), value(2).c_str(), value(1).c_str(), value(3).c_str());
    return;
  }
  if (engines::NothingToDraw(*c)) {
    std::snprintf(call, STRETCHBLT_TEXT_BYTES, "nothing to paint: a destination extent of 0");
    return;
  }
  char place[160] = "";
  // For a whole pane the text leaves out the clip and translation, though drawStep still makes
  // them.
  if (!engines::WholePane(*c)) {
    const engines::DestAxis x = engines::AxisX(*c);
    const engines::DestAxis y = engines::AxisY(*c);
    std::snprintf(place, sizeof place,
                  "cairo_rectangle(cr, %lld, %lld, %lld, %lld); cairo_clip(cr); "
                  "cairo_translate(cr, %d, %d); ",
                  x.start, y.start, x.length, y.length, c->destX, c->destY);
  }
  // Subtracting from 0.0 instead of negating prints an origin of 0 as 0, not -0.
  std::snprintf(call, STRETCHBLT_TEXT_BYTES,
                "%scairo_scale(cr, %d.0 / %d, %d.0 / %d); cairo_set_source_surface(cr, src, %.6g, "
                "%.6g); cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST); "
                "cairo_paint(cr)",
                place, c->destExtentX, c->width, c->destExtentY, c->height,
                0.0 - originOf(c->x, c->biasX), 0.0 - originOf(c->y, c->biasY));
}

// The surfaces go first, since the State holds the only pointers to them.
void close(void* state) {
  release(state);
  delete static_cast<State*>(state);
}

// `copy` is built from the same two steps that `prepare` and `draw` offer singly, so both routes
// draw alike.
constexpr StretchbltEngine kEngine{
    .abi = STRETCHBLT_ENGINE_ABI,
    .name = "cairo",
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

// C linkage and default visibility keep the name findable by symbol lookup. The table is static,
// so the caller must not free it.
extern "C" __attribute__((visibility("default"))) const StretchbltEngine* stretchblt_engine_v1() {
  return &kEngine;
}
