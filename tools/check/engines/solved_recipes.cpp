#include "check/engines/solved_recipes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "check/engines/gdi_engine.h"
#include "check/probe/exact_math.h"
#include "check/probe/probe_picture.h"
#include "check/probe/rect_solver.h"

namespace check {

namespace {

std::string_view apiOf(std::string_view engine) {
  return engine.substr(0, engine.find('@'));
}

}  // namespace

ColourPicture PlatformProbeCopy(const EngineCases& cases, std::size_t k, std::uint32_t flags) {
  const int w = cases.source.width(), h = cases.source.height();
  if (w > kProbeLimit || h > kProbeLimit) return {};
  const std::vector<std::uint8_t> bgr = ProbeBgr(w, h);
  const StretchbltPicture picture{.width = w, .height = h, .bgr = bgr.data()};
  StretchbltCopy copy = cases.copyFor(k, flags);
  char version[STRETCHBLT_TEXT_BYTES], format[STRETCHBLT_TEXT_BYTES], text[STRETCHBLT_TEXT_BYTES];
  const StretchbltEngine& gdi = GdiEngine();
  void* state = gdi.open(nullptr, version, format, text);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(copy.destWidth) * copy.destHeight * 4);
  const int made = state != nullptr ? gdi.copy(state, &picture, &copy, out.data(), text) : 0;
  if (state != nullptr) gdi.close(state);
  if (made == 0) return {};
  return PictureFromBgrx(copy.destWidth, copy.destHeight, out);
}

ProbeMaps PlatformProbeMaps(const EngineCases& cases, std::size_t k) {
  const ColourPicture copy = PlatformProbeCopy(cases, k, 0);
  if (copy.pixels.empty()) return {};
  return ReadMaps(copy, cases.source.width(), cases.source.height());
}

namespace {

// One axis of a copy as the solvers take it: the platform's map with the window the call may
// write (pane-wide, for the blits' rectangles in pane pixels), the window's part of it counted
// from its first index (for the matrices, which count from there), and the call's continuous
// mapping from the window's first edge.
struct AxisCopy {
  AxisTarget pane;
  AxisTarget window;
  std::int64_t origin;  // the source rectangle, signed
  std::int64_t extent;
  std::int64_t destStart;   // the destination rectangle, its extent made positive
  std::int64_t destLength;  // 0: nothing to draw
  bool destReversed;        // its extent was negative
  double scale;             // source pixels a destination pixel (0 with nothing to draw)
  double position;          // the source position at the window's first edge
};

AxisCopy axisCopy(const IndexMap& map, int sourceSize, std::int64_t origin, std::int64_t extent,
                  std::int64_t destOrigin, std::int64_t destExtent, bool mirrors) {
  const int pane = static_cast<int>(map.size());
  const AxisWindow w = WindowOf(destOrigin, destExtent, mirrors, pane);
  AxisCopy a{.pane = {.map = map,
                      .sourceSize = sourceSize,
                      .windowFirst = w.first,
                      .windowLast = w.first + w.length},
             .window = {.map = IndexMap(map.begin() + w.first, map.begin() + w.first + w.length),
                        .sourceSize = sourceSize},
             .origin = origin,
             .extent = extent,
             .destStart = destExtent < 0 ? destOrigin + destExtent : destOrigin,
             .destLength = destExtent < 0 ? -destExtent : destExtent,
             .destReversed = destExtent < 0,
             .scale = destExtent == 0 ? 0.0 : static_cast<double>(extent) / destExtent,
             .position = 0};
  const double start = static_cast<double>(origin + (destExtent < 0 ? extent : 0));
  a.position = start + a.scale * static_cast<double>(w.first - a.destStart);
  return a;
}

struct Axes {
  AxisCopy x;
  AxisCopy y;
};

// A position in `unit`ths of a pixel, kept within 2^62 (a call's far-off origin is only a
// preference to the solvers, which bound what they take).
std::int64_t inUnits(double position, double unit) {
  const double limit = 4611686018427387904.0;
  return static_cast<std::int64_t>(std::clamp(std::floor(position * unit), -limit, limit));
}

// 16.16 for pixman_double_to_fixed and XDoubleToFixed: truncated towards 0.
std::int64_t truncatedStep(double scale) {
  return inUnits(std::trunc(scale * 65536), 1);
}

void putFixed(SolvedRecipe& r, const FixedAnswer& x, const FixedAnswer& y, std::uint32_t kind) {
  r.kind = kind;
  r.values = {static_cast<double>(x.call.step), static_cast<double>(x.call.origin),
              static_cast<double>(y.call.step), static_cast<double>(y.call.origin)};
}

Solved worst(Solved a, Solved b) {
  return static_cast<int>(a) > static_cast<int>(b) ? a : b;
}

// The answer's reason, with its strips where it splits: "...; 3 strips, each exact: 0-199,
// 200-411, 412-599" (indices of the pane).
template <class Answer>
std::string withStrips(const Answer& a, int first) {
  if (a.solved != Solved::Split) return a.reason;
  std::string text = a.reason + "; " + std::to_string(a.strips.size()) + " strips, each exact:";
  for (std::size_t k = 0; k < a.strips.size(); ++k) {
    if (k == 8) return text + " ...";
    const auto& strip = a.strips[k];
    text += (k == 0 ? " " : ", ") + std::to_string(first + strip.first) + "-" +
            std::to_string(first + strip.first + strip.count - 1);
  }
  return text;
}

std::string reasonOf(const std::string& x, const std::string& y) {
  if (x.empty() && y.empty()) return "";
  if (x.empty()) return "rows: " + y;
  if (y.empty()) return "columns: " + x;
  return "columns: " + x + "; rows: " + y;
}

// Both axes' answers in `mx`'s and `my`'s arithmetic, from the natural call's:
// pixman_double_to_fixed's truncated scale, and the origin as the engine takes it (Qt's: the
// first column's centre mapped, the first row's origin in 1/131072), counted from the window.
std::pair<FixedAnswer, FixedAnswer> solveFixedAxes(const Axes& a, const FixedModel& mx,
                                                   const FixedModel& my, bool qt) {
  const FixedCall nx{.step = truncatedStep(a.x.scale),
                     .origin = inUnits(a.x.position + (qt ? a.x.scale / 2 : 0), 65536)};
  const FixedCall ny{.step = truncatedStep(a.y.scale),
                     .origin = inUnits(a.y.position, qt ? 131072 : 65536)};
  return {SolveFixed(a.x.window, mx, nx), SolveFixed(a.y.window, my, ny)};
}

// The call of an axis that a strip of the other axis runs with: its own where it is exact, else
// its first strip's (the best single call of a split axis may write nothing at all).
template <class Answer>
const auto& partnerCall(const Answer& a) {
  return a.solved == Solved::Split ? a.strips.front().call : a.call;
}

// Each strip of a split axis as a whole call: `put` writes the strip's call with the other
// axis' partner call into a recipe's values. The strip's indices are the pane's: `first` is
// where the answer's indices start in it.
template <class Answer, class Put>
void addStrips(SolvedRecipe& r, const Answer& a, bool rows, int first, Put put) {
  if (a.solved != Solved::Split) return;
  for (const auto& strip : a.strips) {
    SolvedRecipe call;
    put(call, strip.call);
    r.strips.push_back(
        {.rows = rows, .first = first + strip.first, .count = strip.count, .values = call.values});
  }
}

SolvedRecipe fixedRecipe(const Axes& a, const FixedAnswer& x, const FixedAnswer& y) {
  SolvedRecipe r;
  r.solved = worst(x.solved, y.solved);
  r.reason = reasonOf(withStrips(x, a.x.pane.windowFirst), withStrips(y, a.y.pane.windowFirst));
  putFixed(r, x, y, STRETCHBLT_RECIPE_AXIS_MAP);
  const auto put = [&x, &y](bool rows) {
    return [&x, &y, rows](SolvedRecipe& call, const FixedCall& strip) {
      const FixedCall& cx = rows ? partnerCall(x) : strip;
      const FixedCall& cy = rows ? strip : partnerCall(y);
      call.values = {static_cast<double>(cx.step), static_cast<double>(cx.origin),
                     static_cast<double>(cy.step), static_cast<double>(cy.origin)};
    };
  };
  addStrips(r, x, false, a.x.pane.windowFirst, put(false));
  addStrips(r, y, true, a.y.pane.windowFirst, put(true));
  return r;
}

// pixman, RENDER and cairo: the 16.16 matrix entries as they are.
SolvedRecipe fixedPoint(const Axes& a, const FixedModel& model) {
  const auto [x, y] = solveFixedAxes(a, model, model, false);
  return fixedRecipe(a, x, y);
}

// The axes' rectangles as the recipe's values: {srcX0, srcX1, dstX0, dstX1, srcY0, ...}.
void putRectangles(SolvedRecipe& r, const RectCall& x, const RectCall& y) {
  r.kind = STRETCHBLT_RECIPE_RECTANGLES;
  r.values = {static_cast<double>(x.src0), static_cast<double>(x.src1), static_cast<double>(x.dst0),
              static_cast<double>(x.dst1), static_cast<double>(y.src0), static_cast<double>(y.src1),
              static_cast<double>(y.dst0), static_cast<double>(y.dst1)};
}

// The call's rectangles with the destination's running up: a reversed destination is the
// source reversed instead.
RectCall naturalRectangles(const AxisCopy& a) {
  const std::int64_t far = a.origin + a.extent;
  return {.src0 = a.destReversed ? far : a.origin,
          .src1 = a.destReversed ? a.origin : far,
          .dst0 = a.destStart,
          .dst1 = a.destStart + a.destLength};
}

// The rectangles' recipe (in pane pixels), and each strip of a split axis with the other axis'
// partner call.
SolvedRecipe rectRecipe(const RectAnswer& x, const RectAnswer& y) {
  SolvedRecipe r;
  r.solved = worst(x.solved, y.solved);
  r.reason = reasonOf(withStrips(x, 0), withStrips(y, 0));
  putRectangles(r, x.call, y.call);
  addStrips(r, x, false, 0, [&](SolvedRecipe& call, const RectCall& strip) {
    putRectangles(call, strip, partnerCall(y));
  });
  addStrips(r, y, true, 0, [&](SolvedRecipe& call, const RectCall& strip) {
    putRectangles(call, partnerCall(x), strip);
  });
  return r;
}

SolvedRecipe blit(const Axes& a, bool vulkan) {
  const auto solve = [&](const AxisCopy& axis) {
    const RectModel model{.paneSize = static_cast<int>(axis.pane.map.size()),
                          .scissor = !vulkan,
                          .sourceInside = vulkan,
                          .offEdges = true};
    return SolveRect(axis.pane, model, naturalRectangles(axis));
  };
  return rectRecipe(solve(a.x), solve(a.y));
}

// SDL: a source rectangle with a flip flag per axis (src1 < src0 flips) onto the written run.
SolvedRecipe sdl(const Axes& a) {
  return rectRecipe(SolveSdl(a.x.pane, naturalRectangles(a.x)),
                    SolveSdl(a.y.pane, naturalRectangles(a.y)));
}

// Qt's origins as a porter writes them: of the origins that keep the truncations on the
// solved positions, the one on the coarsest grid (whole pixels first), in half units. Columns:
// the first centre's position X0 = trunc(step / 2 + origin) must stay in [low, high], with half
// a unit to spare each way; rows: floor(... + origin) with origin in [low, high + 1).
double qtColumnOrigin(const FixedCall& call, double wanted) {
  const Wide f = call.step, low = call.originLow, high = call.originHigh;
  const Wide from = low >= 0 ? 2 * low + 1 : high <= 0 ? 2 * low - 1 : 1;
  const Wide to = low >= 0 ? 2 * high + 1 : high <= 0 ? 2 * high - 1 : 2 * high + 1;
  return static_cast<double>(RoundestIn(from - f, to - f, inUnits(wanted, 131072), 131072)) / 2;
}

double qtRowOrigin(const FixedCall& call, double wanted) {
  return static_cast<double>(RoundestIn(2 * Wide{call.originLow} + 1, 2 * Wide{call.originHigh} + 1,
                                        inUnits(wanted, 262144), 262144)) /
         2;
}

// Qt: the steps as solved, the origins as a porter writes them (in 1/65536 and 1/131072).
SolvedRecipe qt(const Axes& a) {
  const auto [x, y] = solveFixedAxes(a, kQtColumns, kQtRows, true);
  SolvedRecipe r = fixedRecipe(a, x, y);
  if (r.solved == Solved::None) return r;
  const auto origins = [&](std::array<double, 8>& values, const FixedCall& cx,
                           const FixedCall& cy) {
    values[1] = qtColumnOrigin(cx, a.x.position);
    values[3] = qtRowOrigin(cy, a.y.position);
  };
  if (r.solved == Solved::Exact) origins(r.values, x.call, y.call);
  for (RecipeStrip& strip : r.strips) {
    const auto& own = (strip.rows ? y : x).strips;
    const int first = (strip.rows ? a.y : a.x).pane.windowFirst;
    const auto it = std::find_if(own.begin(), own.end(),
                                 [&](const auto& s) { return first + s.first == strip.first; });
    origins(strip.values, strip.rows ? partnerCall(x) : it->call,
            strip.rows ? it->call : partnerCall(y));
  }
  return r;
}

SolvedRecipe solveCase(std::string_view api, const Axes& a) {
  if (api == "sdl") return sdl(a);
  if (api == "qt") return qt(a);
  if (api == "gl" || api == "vulkan") return blit(a, api == "vulkan");
  return fixedPoint(a, api == "cairo" ? kCairoAxis : kPixmanAxis);
}

}  // namespace

bool SolverKnows(std::string_view engine) {
  const std::string_view api = apiOf(engine);
  return api == "pixman" || api == "xrender" || api == "cairo" || api == "qt" || api == "gl" ||
         api == "vulkan" || api == "sdl";
}

namespace {

// A recipe is solved from a source rectangle whose far edge is an int too.
bool solvable(const StretchbltCopy& c) {
  const auto fits = [](long long v) { return v >= INT32_MIN && v <= INT32_MAX; };
  return fits(static_cast<long long>(c.x) + c.width) &&
         fits(static_cast<long long>(c.y) + c.height);
}

}  // namespace

std::vector<SolvedRecipe> SolveRecipes(std::string_view engine, const EngineCases& cases,
                                       const std::vector<bool>& solved) {
  std::vector<SolvedRecipe> recipes;
  if (!SolverKnows(engine) || cases.source.width() > kProbeLimit ||
      cases.source.height() > kProbeLimit)
    return recipes;
  for (std::size_t k = 0; k < cases.cases.size(); ++k) {
    if (solved[k] || !solvable(cases.cases[k].copy)) continue;
    const ProbeMaps maps = PlatformProbeMaps(cases, k);
    if (maps.columns.empty()) continue;
    const StretchbltCopy& c = cases.cases[k].copy;
    const bool mirrors = MirrorsEither(c.width, c.destExtentX, c.height, c.destExtentY);
    const Axes axes{.x = axisCopy(maps.columns, cases.source.width(), c.x, c.width, c.destX,
                                  c.destExtentX, mirrors),
                    .y = axisCopy(maps.rows, cases.source.height(), c.y, c.height, c.destY,
                                  c.destExtentY, mirrors)};
    SolvedRecipe r = solveCase(apiOf(engine), axes);
    r.caseIndex = k;
    recipes.push_back(std::move(r));
  }
  return recipes;
}

}  // namespace check
