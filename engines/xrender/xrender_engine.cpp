// The X server's RENDER extension, on the display in DISPLAY: the picture put into a depth-24
// pixmap, its Picture given the transform that maps the destination onto the source (RENDER's
// transforms run that way; a negative scale mirrors) and the nearest filter, composited OVER a
// white depth-24 Picture and read back with XGetImage. This is the display server's own path.
// The composite covers the destination rectangle; the server clips it to the pane.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engines/common/dest_rect.h"
#include "engines/common/fixed_text.h"
#include "engines/common/known_fields.h"
#include "engines/engine_abi.h"

namespace {

// Draws one scaled or mirrored copy over an X connection and returns its pixels at 4 bytes each.
// open makes the State that every later call works on; prepareStep uploads the picture and makes
// the white destination, drawStep composites, readStep fetches the result, and copy runs the three
// in that order. Drawing and reading use the objects prepareStep left in the State. Each step ends
// in synced, which turns the text recordError put into the global lastError into a failed step
// with a message.
const char* const kIdioms[] = {"negative-scale picture transform"};

// Made by open and freed by close. None marks an object that does not exist, and release relies on
// it.
struct State {
  Display* display = nullptr;
  XRenderPictFormat* format = nullptr;
  // The server's objects of the copy being made, kept between its steps.
  Pixmap sourceMap = None;
  Pixmap destMap = None;
  Picture source = None;
  Picture dest = None;
};

// Works on a half-made State: it skips what is None and resets the rest, so a second call frees
// nothing twice.
void release(State& s) {
  if (s.source != None) XRenderFreePicture(s.display, s.source);
  if (s.dest != None) XRenderFreePicture(s.display, s.dest);
  if (s.sourceMap != None) XFreePixmap(s.display, s.sourceMap);
  if (s.destMap != None) XFreePixmap(s.display, s.destMap);
  s.source = s.dest = None;
  s.sourceMap = s.destMap = None;
}

// X errors arrive asynchronously; the handler keeps the first until the copy collects it.
char lastError[256];

// Keeping the first error matters because later ones often follow from it: a pixmap that could not
// be created makes each request naming it fail too. An empty lastError means no error.
int recordError(Display* display, XErrorEvent* event) {
  if (lastError[0] == '\0') XGetErrorText(display, event->error_code, lastError, sizeof lastError);
  return 0;
}

// X.Org packs its release as 1MMPPSSS (VendorRelease 12101007 for 1.21.1.7); from 1.21 on the
// server is named by the last three (21.1.7), as its packages and its own log name it. Another
// vendor's number is shown as it is.
std::string serverRelease(Display* display) {
  const int release = VendorRelease(display);
  // Below eight digits the division would give major 0, so such a number is printed whole.
  if (std::strstr(ServerVendor(display), "X.Org") == nullptr || release < 10000000) {
    return std::to_string(release);
  }
  const int major = release / 10000000;
  const int minor = release / 100000 % 100;
  const int patch = release / 1000 % 100;
  const int snap = release % 1000;
  if (major == 1 && minor >= 21) {
    return std::to_string(minor) + "." + std::to_string(patch) + "." + std::to_string(snap);
  }
  std::string text =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  return snap == 0 ? text : text + "." + std::to_string(snap);
}

// Each failure writes its reason and returns null, closing the connection first if it was opened.
void* open(const char* device, char* version, char* format, char* reason) {
  if (engines::RefusesNamedDevice(device, reason)) return nullptr;
  std::snprintf(format, STRETCHBLT_TEXT_BYTES, "depth-24 Picture (PictStandardRGB24)");
  // The name XOpenDisplay(nullptr) will try, fetched for the failure message; it is empty when
  // DISPLAY is unset.
  const char* name = XDisplayName(nullptr);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::snprintf(reason, STRETCHBLT_TEXT_BYTES, "no X server: cannot open display \"%s\"%s", name,
                  name[0] == '\0' ? " (DISPLAY is not set)" : "");
    return nullptr;
  }
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  if (!XRenderQueryExtension(display, &event, &error) ||
      !XRenderQueryVersion(display, &major, &minor)) {
    std::snprintf(reason, STRETCHBLT_TEXT_BYTES, "the X server has no RENDER extension");
    XCloseDisplay(display);
    return nullptr;
  }
  XRenderPictFormat* rgb24 = XRenderFindStandardFormat(display, PictStandardRGB24);
  if (rgb24 == nullptr) {
    std::snprintf(reason, STRETCHBLT_TEXT_BYTES, "the X server has no depth-24 Picture format");
    XCloseDisplay(display);
    return nullptr;
  }
  std::snprintf(version, STRETCHBLT_TEXT_BYTES, "RENDER %d.%d, %s %s", major, minor,
                ServerVendor(display), serverRelease(display).c_str());
  // The handler is process-wide, not tied to this display. It replaces Xlib's default, which ends
  // the process on an X error.
  XSetErrorHandler(recordError);
  // Ownership passes to the caller as a bare pointer until close takes it back.
  return std::make_unique<State>(State{.display = display, .format = rgb24}).release();
}

// The picture as a depth-24 pixmap, 32 bits a pixel blue, green, red, unused.
Pixmap sourcePixmap(const State& s, const StretchbltPicture* picture) {
  const Window root = DefaultRootWindow(s.display);
  const Pixmap pixmap = XCreatePixmap(s.display, root, picture->width, picture->height, 24);
  // The cast comes first so that the product is computed in size_t, not int. The vector starts
  // zeroed, which leaves each unused fourth byte 0.
  std::vector<char> bits(static_cast<std::size_t>(picture->width) * picture->height * 4);
  for (std::size_t i = 0; i < bits.size() / 4; ++i) {
    // The picture's rows are packed without padding, so one index serves the whole image: pixel 5
    // moves from byte 15 to byte 20.
    std::memcpy(&bits[4 * i], picture->bgr + 3 * i, 3);
  }
  // Only a description laid over bits, which the vector keeps owning; XDestroyImage must not be
  // called on it, as that would free the data.
  XImage image{};
  image.width = picture->width;
  image.height = picture->height;
  image.format = ZPixmap;
  image.data = bits.data();
  // States the order of our buffer, not the server's; Xlib converts if they differ. With the masks
  // below it makes the first byte blue.
  image.byte_order = LSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = LSBFirst;
  image.bitmap_pad = 32;
  image.depth = 24;
  image.bytes_per_line = picture->width * 4;
  image.bits_per_pixel = 32;
  image.red_mask = 0xFF0000;
  image.green_mask = 0xFF00;
  image.blue_mask = 0xFF;
  // Fills in the image's function pointers from the fields above, so it has to come after them and
  // before XPutImage.
  XInitImage(&image);
  const GC gc = XCreateGC(s.display, pixmap, 0, nullptr);
  XPutImage(s.display, pixmap, gc, &image, 0, 0, 0, 0, picture->width, picture->height);
  XFreeGC(s.display, gc);
  return pixmap;
}

// The natural transform, or a solved recipe's 16.16 entries as they are.
XTransform transformOf(const StretchbltCopy& c) {
  const engines::DestAxis x = engines::AxisX(c);
  const engines::DestAxis y = engines::AxisY(c);
  XTransform t{};
  if (c.recipeKind == STRETCHBLT_RECIPE_AXIS_MAP) {
    // Recipe entries run x scale, x origin, y scale, y origin and already count in 1/65536, so
    // 32768 means 0.5; XDoubleToFixed here would scale them twice.
    t.matrix[0][0] = static_cast<XFixed>(c.recipe[0]);
    t.matrix[0][2] = static_cast<XFixed>(c.recipe[1]);
    t.matrix[1][1] = static_cast<XFixed>(c.recipe[2]);
    t.matrix[1][2] = static_cast<XFixed>(c.recipe[3]);
    t.matrix[2][2] = XDoubleToFixed(1);
    return t;
  }
  // A picture 100 wide on an extent of 200 has scale 0.5, stored as 32768; on an extent of -200 it
  // is -32768, which mirrors.
  t.matrix[0][0] = XDoubleToFixed(x.scale);
  // The bias is added after the conversion, so it counts in 1/65536 of a source pixel: a bias of 1
  // is the smallest shift the matrix can hold.
  t.matrix[0][2] = XDoubleToFixed(x.origin) + c.biasX;
  t.matrix[1][1] = XDoubleToFixed(y.scale);
  t.matrix[1][2] = XDoubleToFixed(y.origin) + c.biasY;
  t.matrix[2][2] = XDoubleToFixed(1);
  return t;
}

// Why the call cannot be written in RENDER's types, or null: its transform is 16.16 fixed
// point, its composite's destination 16-bit on the wire.
const char* unwritable(const StretchbltCopy& c) {
  // Comes before the range checks because drawStep sends no composite for such a call, so nothing
  // has to fit.
  if (engines::NothingToDraw(c)) return nullptr;
  const engines::DestAxis x = engines::AxisX(c);
  const engines::DestAxis y = engines::AxisY(c);
  if (!engines::FitsFixedTransform(c)) {
    return "a scale or an origin past RENDER's 16.16 fixed point (32767)";
  }
  // Start is signed and length unsigned: a start of 32767 passes and 32768 does not, while a
  // length may reach 65535. Past that the request would carry only the low 16 bits, turning 32768
  // into -32768.
  const auto wire = [](const engines::DestAxis& a) {
    return a.start >= INT16_MIN && a.start <= INT16_MAX && a.length <= UINT16_MAX;
  };
  if (!wire(x) || !wire(y)) return "a destination rectangle past RENDER's 16-bit coordinates";
  return nullptr;
}

bool readBack(const State& s, Pixmap pixmap, const StretchbltCopy& c, uint8_t* out) {
  // The area asked for must lie inside the pixmap; it is exactly the size prepareStep gave
  // destMap.
  XImage* image = XGetImage(s.display, pixmap, 0, 0, c.destWidth, c.destHeight, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  // The image comes in the server's own layout, and the rows are copied as raw bytes, so any other
  // layout is refused rather than converted.
  const bool usable = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
  for (int y = 0; usable && y < c.destHeight; ++y) {
    // Goes row by row because the server's rows may be padded to bytes_per_line, while out is
    // packed at destWidth * 4.
    std::memcpy(out + static_cast<std::size_t>(y) * c.destWidth * 4,
                image->data + static_cast<std::size_t>(y) * image->bytes_per_line,
                static_cast<std::size_t>(c.destWidth) * 4);
  }
  // Frees the pixel data too, and runs whether or not the layout was usable.
  XDestroyImage(image);
  return usable;
}

// Waits for the server, so that a step's time holds its work and its errors have arrived.
int synced(const State& s, char* message, const char* otherwise = nullptr) {
  XSync(s.display, False);
  // An X error takes precedence over the caller's own text. lastError is not cleared here, so
  // after a failure later steps fail too until prepareStep resets it.
  if (lastError[0] == '\0' && otherwise == nullptr) return 1;
  std::snprintf(message, STRETCHBLT_TEXT_BYTES, "X error: %s",
                lastError[0] != '\0' ? lastError : otherwise);
  return 0;
}

int prepareStep(void* state, const StretchbltPicture* picture, const StretchbltCopy* c, uint8_t*,
                char* message) {
  // Both refusals come before the State is touched, so a refused call leaves earlier objects as
  // they were.
  if (engines::RefusesRecipeBut(*c, STRETCHBLT_RECIPE_AXIS_MAP, 4, message)) return 0;
  // Only natural calls are range-checked here; a recipe brings its own matrix entries.
  if (const char* why = c->recipeKind == 0 ? unwritable(*c) : nullptr; why != nullptr) {
    std::snprintf(message, STRETCHBLT_TEXT_BYTES, "%s", why);
    return 0;
  }
  State& s = *static_cast<State*>(state);
  // Frees what an earlier run of the separate steps left behind, since readStep keeps the objects.
  release(s);
  lastError[0] = '\0';
  s.sourceMap = sourcePixmap(s, picture);
  s.destMap =
      XCreatePixmap(s.display, DefaultRootWindow(s.display), c->destWidth, c->destHeight, 24);
  // No attributes are set, so the source does not repeat: samples beyond its edge are transparent,
  // and compositing OVER leaves the white there.
  s.source = XRenderCreatePicture(s.display, s.sourceMap, s.format, 0, nullptr);
  s.dest = XRenderCreatePicture(s.display, s.destMap, s.format, 0, nullptr);
  const XRenderColor white{.red = 0xFFFF, .green = 0xFFFF, .blue = 0xFFFF, .alpha = 0xFFFF};
  // A new pixmap's contents are undefined. PictOpSrc overwrites them without blending.
  XRenderFillRectangle(s.display, PictOpSrc, s.dest, &white, 0, 0, c->destWidth, c->destHeight);
  return synced(s, message);
}

int drawStep(void* state, const StretchbltPicture*, const StretchbltCopy* c, uint8_t*,
             char* message) {
  const State& s = *static_cast<State*>(state);
  // Still a success: the destination stays white and readStep returns it so.
  if (engines::NothingToDraw(*c)) return synced(s, message);
  XTransform transform = transformOf(*c);
  XRenderSetPictureTransform(s.display, s.source, &transform);
  XRenderSetPictureFilter(s.display, s.source, FilterNearest, nullptr, 0);
  if (c->recipeKind == STRETCHBLT_RECIPE_AXIS_MAP) {
    // The transform counts from the window's corner, the source origin of the composite.
    const engines::PaneWindow w = engines::RecipeWindow(*c);
    if (w.width == 0 || w.height == 0) return synced(s, message);
    XRenderComposite(s.display, PictOpOver, s.source, None, s.dest, 0, 0, 0, 0,
                     static_cast<int>(w.x), static_cast<int>(w.y), static_cast<unsigned>(w.width),
                     static_cast<unsigned>(w.height));
    return synced(s, message);
  }
  const engines::DestAxis x = engines::AxisX(*c);
  const engines::DestAxis y = engines::AxisY(*c);
  // The source origin is 0, 0, so the matrix is applied to offsets within the rectangle. With
  // start -5, pane column 0 is offset 5, sampled at its centre 5.5; at scale 0.5 and origin 0 that
  // is 2.75, source column 2. prepareStep has checked that these casts fit.
  XRenderComposite(s.display, PictOpOver, s.source, None, s.dest, 0, 0, 0, 0,
                   static_cast<int>(x.start), static_cast<int>(y.start),
                   static_cast<unsigned>(x.length), static_cast<unsigned>(y.length));
  return synced(s, message);
}

int readStep(void* state, const StretchbltCopy* c, uint8_t* out, char* message) {
  const State& s = *static_cast<State*>(state);
  const bool read = readBack(s, s.destMap, *c, out);
  // The text about the image is used only if the server reported no error itself.
  return synced(s, message, read ? nullptr : "XGetImage gave no 32-bit image");
}

int copy(void* state, const StretchbltPicture* picture, const StretchbltCopy* c, uint8_t* out,
         char* message) {
  State& s = *static_cast<State*>(state);
  // The chain stops at the first failing step, whose message stands; the objects are released
  // either way.
  const int made = prepareStep(state, picture, c, out, message) == 1 &&
                   drawStep(state, picture, c, out, message) == 1 &&
                   readStep(state, c, out, message) == 1;
  release(s);
  // Makes the server finish the frees now, so that any error from them arrives before the next
  // prepareStep clears lastError.
  XSync(s.display, False);
  return made ? 1 : 0;
}

// A recipe's transform written out, entry by entry.
void describeRecipe(const StretchbltCopy& c, char* call) {
  const engines::PaneWindow w = engines::RecipeWindow(c);
  // The indices must follow transformOf's order, or the text would show another matrix than the
  // one drawn.
  const auto entry = [&](int k) {
    return engines::FixedValueText("XDoubleToFixed", static_cast<long long>(c.recipe[k]));
  };
  std::snprintf(call, STRETCHBLT_TEXT_BYTES,
                "XTransform t = {{{%s, 0, %s}, {0, %s, %s}, {0, 0, XDoubleToFixed(1)}}}; "
                "XRenderSetPictureTransform(dpy, src, &t); XRenderSetPictureFilter(dpy, src, "
                "FilterNearest, NULL, 0); XRenderComposite(dpy, PictOpOver, src, None, dst, 0, 0, "
                "0, 0, %lld, %lld, %lld, %lld)",
                entry(0).c_str(), entry(1).c_str(), entry(2).c_str(), entry(3).c_str(), w.x, w.y,
                w.width, w.height);
}

void describe(void*, const StretchbltPicture*, const StretchbltCopy* c, char* call) {
  if (c->recipeKind == STRETCHBLT_RECIPE_AXIS_MAP) return describeRecipe(*c, call);
  if (engines::WritesNoCall(*c, "composite", unwritable(*c), call)) return;
  const engines::DestAxis x = engines::AxisX(*c);
  const engines::DestAxis y = engines::AxisY(*c);
  // Scales are written as a ratio, not a rounded decimal. The ".0" keeps the division floating:
  // 100 / 200 in integers would be 0.
  std::snprintf(call, STRETCHBLT_TEXT_BYTES,
                "XTransform t = {{{XDoubleToFixed(%d.0 / %d), 0, %s}, {0, "
                "XDoubleToFixed(%d.0 / %d), %s}, {0, 0, XDoubleToFixed(1)}}}; "
                "XRenderSetPictureTransform(dpy, src, &t); XRenderSetPictureFilter(dpy, src, "
                "FilterNearest, NULL, 0); XRenderComposite(dpy, PictOpOver, src, None, dst, 0, 0, "
                "0, 0, %lld, %lld, %lld, %lld)",
                c->width, c->destExtentX,
                engines::FixedText("XDoubleToFixed", static_cast<int>(x.origin), c->biasX).c_str(),
                c->height, c->destExtentY,
                engines::FixedText("XDoubleToFixed", static_cast<int>(y.origin), c->biasY).c_str(),
                x.start, y.start, x.length, y.length);
}

void close(void* state) {
  // Takes ownership back from the caller. The State is deleted on return, after its objects and
  // then the connection are gone, since release still needs the display.
  const std::unique_ptr<State> s(static_cast<State*>(state));
  release(*s);
  XCloseDisplay(s->display);
}

// prepare, draw and read are the same functions copy runs, offered singly so that a caller can
// time each.
constexpr StretchbltEngine kEngine{
    .abi = STRETCHBLT_ENGINE_ABI,
    .name = "xrender",
    .idiomCount = std::size(kIdioms),
    .idioms = kIdioms,
    .naturalCount = 1,
    .flags = 0,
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

// C linkage and default visibility keep the plain name in the library's symbol table for lookup at
// run time. The table is static, so the caller does not free it.
extern "C" __attribute__((visibility("default"))) const StretchbltEngine* stretchblt_engine_v1() {
  return &kEngine;
}
