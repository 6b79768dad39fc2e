// pixman: the mirror as its users write it, a transform with a negative scale (destination to
// source, as pixman's transforms go), the nearest filter, from an r8g8b8 image (pixman's
// packed 24-bit format: blue, green, red in memory) composited OVER a white x8r8g8b8 one, so
// that what lies outside the picture leaves the white alone. The composite covers the
// destination rectangle; pixman clips it to the pane.
#include <pixman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engines/common/dest_rect.h"
#include "engines/common/drawn_in_place.h"
#include "engines/common/fixed_text.h"
#include "engines/common/known_fields.h"
#include "engines/engine_abi.h"

namespace {

// Draws a scaled or mirrored copy of a picture with pixman and writes out the calls that make it,
// behind one table of function pointers. prepareStep turns the caller's buffers into two pixman
// images kept in State, and drawStep sets the transform and composites. describe works from the
// copy's numbers alone, through the same geometry helpers, so it needs no prepared State. drawStep
// relies on a prepareStep that returned 1 for the same copy, with the output buffer still alive.
const char* const kIdioms[] = {"negative-scale transform"};
// The images of the copy being made, kept between its steps.
struct State {
  // Backing store of source, which points into it without owning it, so it must not be resized or
  // freed while source lives.
  std::vector<uint32_t> bits;
  pixman_image_t* source = nullptr;
  pixman_image_t* dest = nullptr;
};

// Nulling both pointers makes a repeated call harmless: prepareStep, its failure path and close
// all come through here. The bits vector stays, so its storage can serve the next copy.
void release(State& s) {
  if (s.source != nullptr) pixman_image_unref(s.source);
  if (s.dest != nullptr) pixman_image_unref(s.dest);
  s.source = nullptr;
  s.dest = nullptr;
}

void release(void* state) {
  release(*static_cast<State*>(state));
}

void* open(const char* device, char* version, char* format, char* reason) {
  if (engines::RefusesNamedDevice(device, reason)) return nullptr;
  std::snprintf(version, STRETCHBLT_TEXT_BYTES, "%s", pixman_version_string());
  std::snprintf(format, STRETCHBLT_TEXT_BYTES, "PIXMAN_r8g8b8");
  return new State;
}

// Why the call cannot be written in pixman's types, or null.
const char* unwritable(const StretchbltCopy& c) {
  // An empty copy is never composited, so its numbers need not fit.
  if (engines::NothingToDraw(c)) return nullptr;
  const engines::DestAxis x = engines::AxisX(c);
  const engines::DestAxis y = engines::AxisY(c);
  if (!engines::FitsFixedTransform(c)) {
    return "a scale or an origin past pixman's 16.16 fixed point (32767)";
  }
  // The far edge is tested, not just the start: 2147483000 with a length of 1000 is refused though
  // each fits alone.
  if (!engines::FitsInt(x.start + x.length) || !engines::FitsInt(y.start + y.length)) {
    return "a destination rectangle past pixman's int32 coordinates";
  }
  return nullptr;
}

// The destination is `out` itself, made white.
int prepareStep(void* state, const StretchbltPicture* picture, const StretchbltCopy* c,
                uint8_t* out, char* message) {
  if (engines::RefusesRecipeBut(*c, STRETCHBLT_RECIPE_AXIS_MAP, 4, message)) return 0;
  // Recipes skip this test because their matrix entries are used as given, not derived from the
  // extents.
  if (const char* why = c->recipeKind == 0 ? unwritable(*c) : nullptr; why != nullptr) {
    std::snprintf(message, STRETCHBLT_TEXT_BYTES, "%s", why);
    return 0;
  }
  State& s = *static_cast<State*>(state);
  // The previous source image points into bits, so it has to go before assign overwrites or moves
  // that memory.
  release(s);
  // pixman's rows are whole 32-bit words.
  const int stride = (picture->width * 3 + 3) / 4 * 4;
  // A picture 5 pixels wide has 15 bytes a row, a stride of 16 and so 4 words a row; the zeros
  // fill the spare byte.
  s.bits.assign(static_cast<std::size_t>(stride / 4) * static_cast<std::size_t>(picture->height),
                0);
  for (int y = 0; y < picture->height; ++y) {
    // Row by row, since the picture's rows are packed and the copy's are padded: for width 5, row
    // 2 is read at byte 30 and written at byte 32.
    std::memcpy(reinterpret_cast<uint8_t*>(s.bits.data()) + static_cast<std::size_t>(y) * stride,
                picture->bgr + static_cast<std::size_t>(y) * picture->width * 3,
                static_cast<std::size_t>(picture->width) * 3);
  }
  std::memset(out, 0xFF, static_cast<std::size_t>(c->destWidth) * c->destHeight * 4);
  s.source = pixman_image_create_bits(PIXMAN_r8g8b8, picture->width, picture->height, s.bits.data(),
                                      stride);
  s.dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, c->destWidth, c->destHeight,
                                    reinterpret_cast<uint32_t*>(out), c->destWidth * 4);
  // One image may exist when the other failed; release copes with either being null.
  if (s.source == nullptr || s.dest == nullptr) {
    std::snprintf(message, STRETCHBLT_TEXT_BYTES, "pixman_image_create_bits failed");
    release(s);
    return 0;
  }
  return 1;
}

// The destination-to-source transform: the natural scale and origin, or a solved recipe's
// 16.16 entries as they are.
pixman_transform_t transformOf(const StretchbltCopy& c) {
  pixman_transform_t t;
  if (c.recipeKind == STRETCHBLT_RECIPE_AXIS_MAP) {
    pixman_transform_init_identity(&t);
    // The entries are already in 16.16 units, so they are cast and not converted: 65536 is a scale
    // of 1, and -65536 mirrors.
    t.matrix[0][0] = static_cast<pixman_fixed_t>(c.recipe[0]);
    t.matrix[0][2] = static_cast<pixman_fixed_t>(c.recipe[1]);
    t.matrix[1][1] = static_cast<pixman_fixed_t>(c.recipe[2]);
    t.matrix[1][2] = static_cast<pixman_fixed_t>(c.recipe[3]);
    return t;
  }
  const engines::DestAxis x = engines::AxisX(c);
  const engines::DestAxis y = engines::AxisY(c);
  pixman_transform_init_scale(&t, pixman_double_to_fixed(x.scale), pixman_double_to_fixed(y.scale));
  // The translation is applied after the scale, so it is in source pixels, and the bias adds
  // 65536ths of one. With scale -0.5, origin 100 and no bias, the first destination pixel's
  // centre, 0.5, maps to 99.75 and so reads source pixel 99.
  pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(x.origin) + c.biasX,
                             pixman_double_to_fixed(y.origin) + c.biasY);
  return t;
}

// An empty copy succeeds and leaves the white that prepareStep laid down.
int drawStep(void* state, const StretchbltPicture*, const StretchbltCopy* c, uint8_t*, char*) {
  if (engines::NothingToDraw(*c)) return 1;
  State& s = *static_cast<State*>(state);
  pixman_transform_t transform = transformOf(*c);
  // pixman keeps its own copy of the matrix, so a local one is enough.
  pixman_image_set_transform(s.source, &transform);
  pixman_image_set_filter(s.source, PIXMAN_FILTER_NEAREST, nullptr, 0);
  if (c->recipeKind == STRETCHBLT_RECIPE_AXIS_MAP) {
    // The matrix counts from the window's corner, the source origin of the composite.
    const engines::PaneWindow w = engines::RecipeWindow(*c);
    pixman_image_composite32(PIXMAN_OP_OVER, s.source, nullptr, s.dest, 0, 0, 0, 0,
                             static_cast<int32_t>(w.x), static_cast<int32_t>(w.y),
                             static_cast<int32_t>(w.width), static_cast<int32_t>(w.height));
    return 1;
  }
  const engines::DestAxis x = engines::AxisX(*c);
  const engines::DestAxis y = engines::AxisY(*c);
  // With a source origin of 0, 0 the transform counts from the rectangle's corner, not the pane's,
  // which is why transformOf leaves the rectangle's start out of the translation.
  pixman_image_composite32(PIXMAN_OP_OVER, s.source, nullptr, s.dest, 0, 0, 0, 0,
                           static_cast<int32_t>(x.start), static_cast<int32_t>(y.start),
                           static_cast<int32_t>(x.length), static_cast<int32_t>(y.length));
  return 1;
}

// A recipe's matrix written out, entry by entry.
void describeRecipe(const StretchbltCopy& c, char* call) {
  const engines::PaneWindow w = engines::RecipeWindow(c);
  const auto entry = [&](int k) {
    return engines::FixedValueText("pixman_int_to_fixed", static_cast<long long>(c.recipe[k]));
  };
  // The strings entry returns are temporaries that live until this call ends, so their c_str
  // pointers hold while the text is formatted.
  std::snprintf(call, STRETCHBLT_TEXT_BYTES,
                "pixman_transform_t t = {{{%s, 0, %s}, {0, %s, %s}, {0, 0, pixman_fixed_1}}}; "
                "pixman_image_set_transform(src, &t); "
                "pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, NULL, 0); "
                "pixman_image_composite32(PIXMAN_OP_OVER, src, NULL, dst, 0, 0, 0, 0, %lld, "
                "%lld, %lld, %lld)",
                entry(0).c_str(), entry(1).c_str(), entry(2).c_str(), entry(3).c_str(), w.x, w.y,
                w.width, w.height);
}

void describe(void*, const StretchbltPicture*, const StretchbltCopy* c, char* call) {
  if (c->recipeKind == STRETCHBLT_RECIPE_AXIS_MAP) return describeRecipe(*c, call);
  // Passes on the same reason prepareStep refuses with, so the text and the refusal agree.
  if (engines::WritesNoCall(*c, "composite", unwritable(*c), call)) return;
  const engines::DestAxis x = engines::AxisX(*c);
  const engines::DestAxis y = engines::AxisY(*c);
  // The scale is written as a division, such as -100.0 / 200, not as a rounded decimal, so that
  // whoever runs the text computes it at full double precision.
  std::snprintf(
      call, STRETCHBLT_TEXT_BYTES,
      "pixman_transform_init_scale(&t, pixman_double_to_fixed(%d.0 / %d), "
      "pixman_double_to_fixed(%d.0 / %d)); pixman_transform_translate(&t, NULL, "
      "%s, %s); "
      "pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, NULL, 0); "
      "pixman_image_composite32(PIXMAN_OP_OVER, src, NULL, dst, 0, 0, 0, 0, %lld, %lld, "
      "%lld, %lld)",
      c->width, c->destExtentX, c->height, c->destExtentY,
      engines::FixedText("pixman_int_to_fixed", static_cast<int>(x.origin), c->biasX).c_str(),
      engines::FixedText("pixman_int_to_fixed", static_cast<int>(y.origin), c->biasY).c_str(),
      x.start, y.start, x.length, y.length);
}

// The images are released first because State has no destructor to unref them, and source still
// points into the bits that delete frees.
void close(void* state) {
  release(state);
  delete static_cast<State*>(state);
}

// The steps appear singly, so that they can be timed apart, and joined as copy. Drawing goes
// straight into the caller's buffer, hence a read step with nothing to do.
constexpr StretchbltEngine kEngine{
    .abi = STRETCHBLT_ENGINE_ABI,
    .name = "pixman",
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

// C linkage and default visibility keep the symbol findable by its plain name in the built module.
// The table is static, so the caller must not free it.
extern "C" __attribute__((visibility("default"))) const StretchbltEngine* stretchblt_engine_v1() {
  return &kEngine;
}
