// Qt: QPainter::drawImage under a mirroring QTransform (the scale and the translation that map
// the source rectangle onto the destination), and QImage::mirrored followed by drawImage of
// the same rectangle, from a Format_BGR888 image onto a white Format_RGB32 one, without smooth
// pixmap transformation. Into a destination rectangle: the transform's translation moves to it
// and the painter clips to it; drawImage takes it as its target rectangle.
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <QtGlobal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "engines/common/dest_rect.h"
#include "engines/common/drawn_in_place.h"
#include "engines/common/known_fields.h"
#include "engines/engine_abi.h"

namespace {

const char* const kIdioms[] = {"drawImage under a mirroring QTransform",
                               "QImage::mirrored, then drawImage"};
// The images of the copy being made, kept between its steps: both wrap the caller's memory.
struct State {
  QImage source;
  QImage dest;
};

void release(void* state) {
  *static_cast<State*>(state) = State{};
}

void* open(const char* device, char* version, char* format, char* reason) {
  if (engines::RefusesNamedDevice(device, reason)) return nullptr;
  std::snprintf(version, STRETCHBLT_TEXT_BYTES, "Qt %s", qVersion());
  std::snprintf(format, STRETCHBLT_TEXT_BYTES, "QImage::Format_BGR888");
  return new State;
}

// The bias counts 1/65536 of a pixel: whole 10 with bias 32768 gives 10.5.
double originOf(int whole, int bias) {
  return whole + bias / 65536.0;
}

// A solved recipe's transform: Qt's raster engine maps each destination pixel's centre through
// the inverse of the painter's transform, the columns with its scale truncated to 16.16 and
// the first centre's position truncated too, the rows in doubles. The inverse asked for is the
// recipe's, and the forward scale is nudged by a few units in the last place until Qt's
// inversion of it gives back the 16.16 scale the recipe names, which the division alone can
// miss by one.
QTransform recipeMapping(const StretchbltCopy& c) {
  const double step = c.recipe[0];
  // The recipe counts from the window's corner; the painter's transform from the pane's.
  const engines::PaneWindow w = engines::RecipeWindow(c);
  const double sx = step / 65536, ox = (c.recipe[1] - step * static_cast<double>(w.x)) / 65536;
  const double sy = c.recipe[2] / 65536,
               oy = (c.recipe[3] - 2 * c.recipe[2] * static_cast<double>(w.y)) / 131072;
  const QTransform inverse(sx, 0, 0, sy, ox, oy);
  if (!inverse.isInvertible()) return QTransform(0, 0, 0, 0, 0, 0);
  double kx = inverse.inverted().m11(), ky = inverse.inverted().m22();
  const auto backX = [&] { return QTransform(kx, 0, 0, ky, 0, 0).inverted().m11() * 65536; };
  for (int k = 0; k < 16 && static_cast<long long>(backX()) != static_cast<long long>(step); ++k)
    kx = std::nextafter(kx, 0.0);
  return QTransform(kx, 0, 0, ky, -ox * kx, -oy * ky);
}

// The recipe's scales are whole 16.16 steps, its origins any position (halves of a unit too)
// short of 2^40 units.
bool refusesRecipe(const StretchbltCopy& c, char* message) {
  if (engines::RefusesRecipeBut(c, STRETCHBLT_RECIPE_AXIS_MAP, 0, message)) return true;
  if (c.recipeKind == 0) return false;
  const bool steps =
      c.recipe[0] == std::trunc(c.recipe[0]) && std::fabs(c.recipe[0]) < 2147483648.0 &&
      c.recipe[2] == std::trunc(c.recipe[2]) && std::fabs(c.recipe[2]) < 2147483648.0;
  const bool origins =
      std::fabs(c.recipe[1]) < 1099511627776.0 && std::fabs(c.recipe[3]) < 1099511627776.0;
  if (steps && origins) return false;
  std::snprintf(message, STRETCHBLT_TEXT_BYTES,
                "a recipe's steps are whole 16.16 values, its origins finite");
  return true;
}

QTransform mapping(const StretchbltCopy& c) {
  if (c.recipeKind == STRETCHBLT_RECIPE_AXIS_MAP) return recipeMapping(c);
  const double kx = static_cast<double>(c.destExtentX) / c.width;
  const double ky = static_cast<double>(c.destExtentY) / c.height;
  const double dx = -originOf(c.x, c.biasX) * kx;
  const double dy = -originOf(c.y, c.biasY) * ky;
  return QTransform(kx, 0, 0, ky, c.destX == 0 ? dx : dx + c.destX,
                    c.destY == 0 ? dy : dy + c.destY);
}

QRectF sourceRect(const StretchbltCopy& c) {
  const engines::SourceRect r = engines::NormalisedSource(c);
  return QRectF(static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.width),
                static_cast<double>(r.height));
}

QRectF destRect(const StretchbltCopy& c) {
  const engines::DestAxis x = engines::AxisX(c);
  const engines::DestAxis y = engines::AxisY(c);
  return QRectF(static_cast<double>(x.start), static_cast<double>(y.start),
                static_cast<double>(x.length), static_cast<double>(y.length));
}

// The painter's clip: the destination rectangle within the pane (QRect's ints hold that part);
// a recipe's window.
QRect clipOf(const StretchbltCopy& c) {
  if (c.recipeKind != 0) {
    const engines::PaneWindow w = engines::RecipeWindow(c);
    return QRect(static_cast<int>(w.x), static_cast<int>(w.y), static_cast<int>(w.width),
                 static_cast<int>(w.height));
  }
  const QRectF pane(0, 0, c.destWidth, c.destHeight);
  return destRect(c).intersected(pane).toRect();
}

// The destination is `out` itself, filled white.
int prepareStep(void* state, const StretchbltPicture* picture, const StretchbltCopy* c,
                uint8_t* out, char* message) {
  if (refusesRecipe(*c, message)) return 0;
  if (c->recipeKind == 0 && c->idiom == 0 && !engines::NothingToDraw(*c) &&
      (c->width == 0 || c->height == 0)) {
    std::snprintf(message, STRETCHBLT_TEXT_BYTES,
                  "a source extent of 0 makes the QTransform's scale infinite");
    return 0;
  }
  State& s = *static_cast<State*>(state);
  s.source = QImage(picture->bgr, picture->width, picture->height, picture->width * 3,
                    QImage::Format_BGR888);
  s.dest = QImage(out, c->destWidth, c->destHeight, c->destWidth * 4, QImage::Format_RGB32);
  if (c->idiom == 1 && (c->biasX != 0 || c->biasY != 0)) {
    std::snprintf(message, STRETCHBLT_TEXT_BYTES, "a source rectangle of whole pixels only");
    return 0;
  }
  if (s.source.isNull() || s.dest.isNull()) {
    std::snprintf(message, STRETCHBLT_TEXT_BYTES, "QImage could not be made");
    return 0;
  }
  s.dest.fill(Qt::white);
  return 1;
}

int drawStep(void* state, const StretchbltPicture*, const StretchbltCopy* c, uint8_t*, char*) {
  if (engines::NothingToDraw(*c)) return 1;
  State& s = *static_cast<State*>(state);
  QPainter painter(&s.dest);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (c->idiom == 0 || c->recipeKind != 0) {
    if (!engines::WholePane(*c)) painter.setClipRect(clipOf(*c));
    painter.setTransform(mapping(*c));
    painter.drawImage(QPointF(0, 0), s.source);
  } else {
    painter.drawImage(destRect(*c), s.source.mirrored(engines::MirrorsX(*c), engines::MirrorsY(*c)),
                      sourceRect(*c));
  }
  return painter.end() ? 1 : 0;
}

// The clip a call off the whole pane is drawn with, as a porter writes it; empty on the pane.
std::string clipText(const StretchbltCopy& c) {
  if (engines::WholePane(c)) return {};
  const QRect r = clipOf(c);
  char clip[96];
  std::snprintf(clip, sizeof clip, "painter.setClipRect(QRect(%d, %d, %d, %d)); ", r.x(), r.y(),
                r.width(), r.height());
  return clip;
}

void describe(void*, const StretchbltPicture*, const StretchbltCopy* c, char* call) {
  if (c->recipeKind == STRETCHBLT_RECIPE_AXIS_MAP) {
    const QTransform t = mapping(*c);
    const std::string clip = clipText(*c);
    std::snprintf(call, STRETCHBLT_TEXT_BYTES,
                  "%spainter.setTransform(QTransform(%.17g, 0, 0, %.17g, %.17g, %.17g)); "
                  "painter.drawImage(QPointF(0, 0), src)",
                  clip.c_str(), t.m11(), t.m22(), t.dx() + 0.0, t.dy() + 0.0);  // + 0.0: no "-0"
    return;
  }
  if (engines::NothingToDraw(*c)) {
    std::snprintf(call, STRETCHBLT_TEXT_BYTES, "nothing to draw: a destination extent of 0");
    return;
  }
  if (c->idiom == 0) {
    const std::string clip = clipText(*c);
    const double kx = static_cast<double>(c->destExtentX) / c->width;
    const double ky = static_cast<double>(c->destExtentY) / c->height;
    std::snprintf(call, STRETCHBLT_TEXT_BYTES,
                  "%spainter.setTransform(QTransform().scale(%d.0 / %d, %d.0 / %d).translate(%.6g, "
                  "%.6g)); painter.drawImage(QPointF(0, 0), src)",
                  clip.c_str(), c->destExtentX, c->width, c->destExtentY, c->height,
                  (c->destX == 0 ? 0.0 : c->destX / kx) - originOf(c->x, c->biasX),
                  (c->destY == 0 ? 0.0 : c->destY / ky) - originOf(c->y, c->biasY));
    return;
  }
  const QRectF to = destRect(*c);
  const QRectF from = sourceRect(*c);
  std::snprintf(
      call, STRETCHBLT_TEXT_BYTES,
      "painter.drawImage(QRectF(%.0f, %.0f, %.0f, %.0f), src.mirrored(%s, %s), QRectF(%.0f, "
      "%.0f, %.0f, %.0f))",
      to.x(), to.y(), to.width(), to.height(), engines::MirrorsX(*c) ? "true" : "false",
      engines::MirrorsY(*c) ? "true" : "false", from.x(), from.y(), from.width(), from.height());
}

void close(void* state) {
  delete static_cast<State*>(state);
}

constexpr StretchbltEngine kEngine{
    .abi = STRETCHBLT_ENGINE_ABI,
    .name = "qt",
    .idiomCount = std::size(kIdioms),
    .idioms = kIdioms,
    .naturalCount = 2,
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
