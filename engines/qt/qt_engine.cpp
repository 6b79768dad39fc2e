// Qt: QPainter::drawImage under a mirroring QTransform (the scale and the translation that map
// the source rectangle onto the destination), and QImage::mirrored followed by drawImage of
// the same rectangle, from a Format_BGR888 image onto a white Format_RGB32 one, without smooth
// pixmap transformation.
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <QtGlobal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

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
  const double sx = step / 65536, ox = c.recipe[1] / 65536;
  const double sy = c.recipe[2] / 65536, oy = c.recipe[3] / 131072;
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
  const double kx = static_cast<double>(c.destWidth) / c.width;
  const double ky = static_cast<double>(c.destHeight) / c.height;
  return QTransform(kx, 0, 0, ky, -originOf(c.x, c.biasX) * kx, -originOf(c.y, c.biasY) * ky);
}

// The rectangle's top-left corner and size with its extents made positive.
QRect normalised(const StretchbltCopy& c) {
  return QRect(c.width < 0 ? c.x + c.width : c.x, c.height < 0 ? c.y + c.height : c.y,
               std::abs(c.width), std::abs(c.height));
}

// The destination is `out` itself, filled white.
int prepareStep(void* state, const StretchbltPicture* picture, const StretchbltCopy* c,
                uint8_t* out, char* message) {
  if (engines::RefusesPartOfPane(*c, message) || refusesRecipe(*c, message)) return 0;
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
  State& s = *static_cast<State*>(state);
  QPainter painter(&s.dest);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (c->idiom == 0 || c->recipeKind != 0) {
    painter.setTransform(mapping(*c));
    painter.drawImage(QPointF(0, 0), s.source);
  } else {
    painter.drawImage(QRectF(0, 0, c->destWidth, c->destHeight),
                      s.source.mirrored(c->width < 0, c->height < 0), QRectF(normalised(*c)));
  }
  return painter.end() ? 1 : 0;
}

void describe(void*, const StretchbltPicture*, const StretchbltCopy* c, char* call) {
  if (c->recipeKind == STRETCHBLT_RECIPE_AXIS_MAP) {
    const QTransform t = mapping(*c);
    std::snprintf(call, STRETCHBLT_TEXT_BYTES,
                  "painter.setTransform(QTransform(%.17g, 0, 0, %.17g, %.17g, %.17g)); "
                  "painter.drawImage(QPointF(0, 0), src)",
                  t.m11(), t.m22(), t.dx() + 0.0, t.dy() + 0.0);  // + 0.0: no "-0"
    return;
  }
  if (c->idiom == 0) {
    std::snprintf(call, STRETCHBLT_TEXT_BYTES,
                  "painter.setTransform(QTransform().scale(%d.0 / %d, %d.0 / %d).translate(%.6g, "
                  "%.6g)); painter.drawImage(QPointF(0, 0), src)",
                  c->destWidth, c->width, c->destHeight, c->height, 0.0 - originOf(c->x, c->biasX),
                  0.0 - originOf(c->y, c->biasY));
    return;
  }
  const QRect rect = normalised(*c);
  std::snprintf(call, STRETCHBLT_TEXT_BYTES,
                "painter.drawImage(QRectF(0, 0, %d, %d), src.mirrored(%s, %s), QRectF(%d, %d, %d, "
                "%d))",
                c->destWidth, c->destHeight, c->width < 0 ? "true" : "false",
                c->height < 0 ? "true" : "false", rect.x(), rect.y(), rect.width(), rect.height());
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
