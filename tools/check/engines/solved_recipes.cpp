#include "check/engines/solved_recipes.h"

#include <algorithm>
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

ProbeMaps PlatformProbeMaps(const EngineCases& cases, std::size_t k) {
  const int w = cases.source.width(), h = cases.source.height();
  if (w > kProbeLimit || h > kProbeLimit) return {};
  const std::vector<std::uint8_t> bgr = ProbeBgr(w, h);
  const StretchbltPicture picture{.width = w, .height = h, .bgr = bgr.data()};
  StretchbltCopy copy = cases.copyFor(k, 0);
  char version[STRETCHBLT_TEXT_BYTES], format[STRETCHBLT_TEXT_BYTES], text[STRETCHBLT_TEXT_BYTES];
  const StretchbltEngine& gdi = GdiEngine();
  void* state = gdi.open(nullptr, version, format, text);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(copy.destWidth) * copy.destHeight * 4);
  const int made = state != nullptr ? gdi.copy(state, &picture, &copy, out.data(), text) : 0;
  if (state != nullptr) gdi.close(state);
  if (made == 0) return {};
  return ReadMaps(PictureFromBgrx(copy.destWidth, copy.destHeight, out), w, h);
}

namespace {

struct Axes {
  AxisTarget x;
  AxisTarget y;
};

// 16.16 for pixman_double_to_fixed and XDoubleToFixed: truncated towards 0.
std::int64_t truncatedStep(int extent, int dest) {
  return static_cast<std::int64_t>(static_cast<double>(extent) / dest * 65536);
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
// 200-411, 412-599".
template <class Answer>
std::string withStrips(const Answer& a) {
  if (a.solved != Solved::Split) return a.reason;
  std::string text = a.reason + "; " + std::to_string(a.strips.size()) + " strips, each exact:";
  for (std::size_t k = 0; k < a.strips.size(); ++k) {
    if (k == 8) return text + " ...";
    const auto& strip = a.strips[k];
    text += (k == 0 ? " " : ", ") + std::to_string(strip.first) + "-" +
            std::to_string(strip.first + strip.count - 1);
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
// first column's centre mapped, the first row's origin in 1/131072).
std::pair<FixedAnswer, FixedAnswer> solveFixedAxes(const Axes& a, const StretchbltCopy& c,
                                                   const FixedModel& mx, const FixedModel& my,
                                                   bool qt) {
  const FixedCall nx{
      .step = truncatedStep(c.width, c.destWidth),
      .origin = qt ? static_cast<std::int64_t>(
                         (static_cast<double>(c.width) / c.destWidth / 2 + c.x) * 65536)
                   : std::int64_t{c.x} * 65536};
  const FixedCall ny{.step = truncatedStep(c.height, c.destHeight),
                     .origin = std::int64_t{c.y} * (qt ? 131072 : 65536)};
  return {SolveFixed(a.x, mx, nx), SolveFixed(a.y, my, ny)};
}

// The call of an axis that a strip of the other axis runs with: its own where it is exact, else
// its first strip's (the best single call of a split axis may write nothing at all).
template <class Answer>
const auto& partnerCall(const Answer& a) {
  return a.solved == Solved::Split ? a.strips.front().call : a.call;
}

// Each strip of a split axis as a whole call: `put` writes the strip's call with the other
// axis' partner call into a recipe's values.
template <class Answer, class Put>
void addStrips(SolvedRecipe& r, const Answer& a, bool rows, Put put) {
  if (a.solved != Solved::Split) return;
  for (const auto& strip : a.strips) {
    SolvedRecipe call;
    put(call, strip.call);
    r.strips.push_back(
        {.rows = rows, .first = strip.first, .count = strip.count, .values = call.values});
  }
}

SolvedRecipe fixedRecipe(const FixedAnswer& x, const FixedAnswer& y) {
  SolvedRecipe r;
  r.solved = worst(x.solved, y.solved);
  r.reason = reasonOf(withStrips(x), withStrips(y));
  putFixed(r, x, y, STRETCHBLT_RECIPE_AXIS_MAP);
  const auto put = [&x, &y](bool rows) {
    return [&x, &y, rows](SolvedRecipe& call, const FixedCall& strip) {
      const FixedCall& cx = rows ? partnerCall(x) : strip;
      const FixedCall& cy = rows ? strip : partnerCall(y);
      call.values = {static_cast<double>(cx.step), static_cast<double>(cx.origin),
                     static_cast<double>(cy.step), static_cast<double>(cy.origin)};
    };
  };
  addStrips(r, x, false, put(false));
  addStrips(r, y, true, put(true));
  return r;
}

// pixman, RENDER and cairo: the 16.16 matrix entries as they are.
SolvedRecipe fixedPoint(const Axes& a, const StretchbltCopy& c) {
  const auto [x, y] = solveFixedAxes(a, c, kPixmanAxis, kPixmanAxis, false);
  return fixedRecipe(x, y);
}

// The axes' rectangles as the recipe's values: {srcX0, srcX1, dstX0, dstX1, srcY0, ...}.
void putRectangles(SolvedRecipe& r, const RectCall& x, const RectCall& y) {
  r.kind = STRETCHBLT_RECIPE_RECTANGLES;
  r.values = {static_cast<double>(x.src0), static_cast<double>(x.src1), static_cast<double>(x.dst0),
              static_cast<double>(x.dst1), static_cast<double>(y.src0), static_cast<double>(y.src1),
              static_cast<double>(y.dst0), static_cast<double>(y.dst1)};
}

// The rectangles' recipe, and each strip of a split axis with the other axis' partner call.
SolvedRecipe rectRecipe(const RectAnswer& x, const RectAnswer& y) {
  SolvedRecipe r;
  r.solved = worst(x.solved, y.solved);
  r.reason = reasonOf(withStrips(x), withStrips(y));
  putRectangles(r, x.call, y.call);
  addStrips(r, x, false, [&](SolvedRecipe& call, const RectCall& strip) {
    putRectangles(call, strip, partnerCall(y));
  });
  addStrips(r, y, true, [&](SolvedRecipe& call, const RectCall& strip) {
    putRectangles(call, partnerCall(x), strip);
  });
  return r;
}

SolvedRecipe blit(const Axes& a, const StretchbltCopy& c, bool vulkan) {
  const auto solve = [&](const AxisTarget& t, int origin, int extent, int dest) {
    const RectModel model{.paneSize = dest, .scissor = !vulkan, .sourceInside = vulkan};
    return SolveRect(t, model, {.src0 = origin, .src1 = origin + extent, .dst0 = 0, .dst1 = dest});
  };
  return rectRecipe(solve(a.x, c.x, c.width, c.destWidth), solve(a.y, c.y, c.height, c.destHeight));
}

// SDL: a source rectangle with a flip flag per axis (src1 < src0 flips) onto the written run.
SolvedRecipe sdl(const Axes& a, const StretchbltCopy& c) {
  const auto solve = [&](const AxisTarget& t, int origin, int extent, int dest) {
    return SolveSdl(t, {.src0 = origin, .src1 = origin + extent, .dst0 = 0, .dst1 = dest});
  };
  return rectRecipe(solve(a.x, c.x, c.width, c.destWidth), solve(a.y, c.y, c.height, c.destHeight));
}

// Qt's origins as a porter writes them: of the origins that keep the truncations on the
// solved positions, the one on the coarsest grid (whole pixels first), in half units. Columns:
// the first centre's position X0 = trunc(step / 2 + origin) must stay in [low, high], with half
// a unit to spare each way; rows: floor(... + origin) with origin in [low, high + 1).
double qtColumnOrigin(const FixedCall& call, int wanted) {
  const Wide f = call.step, low = call.originLow, high = call.originHigh;
  const Wide from = low >= 0 ? 2 * low + 1 : high <= 0 ? 2 * low - 1 : 1;
  const Wide to = low >= 0 ? 2 * high + 1 : high <= 0 ? 2 * high - 1 : 2 * high + 1;
  return static_cast<double>(RoundestIn(from - f, to - f, Wide{wanted} * 131072, 131072)) / 2;
}

double qtRowOrigin(const FixedCall& call, int wanted) {
  return static_cast<double>(RoundestIn(2 * Wide{call.originLow} + 1, 2 * Wide{call.originHigh} + 1,
                                        Wide{wanted} * 262144, 262144)) /
         2;
}

// Qt: the steps as solved, the origins as a porter writes them (in 1/65536 and 1/131072).
SolvedRecipe qt(const Axes& a, const StretchbltCopy& c) {
  const auto [x, y] = solveFixedAxes(a, c, kQtColumns, kQtRows, true);
  SolvedRecipe r = fixedRecipe(x, y);
  if (r.solved == Solved::None) return r;
  const auto origins = [&](std::array<double, 8>& values, const FixedCall& cx,
                           const FixedCall& cy) {
    values[1] = qtColumnOrigin(cx, c.x);
    values[3] = qtRowOrigin(cy, c.y);
  };
  if (r.solved == Solved::Exact) origins(r.values, x.call, y.call);
  for (RecipeStrip& strip : r.strips) {
    const auto& own = (strip.rows ? y : x).strips;
    const auto it =
        std::find_if(own.begin(), own.end(), [&](const auto& s) { return s.first == strip.first; });
    origins(strip.values, strip.rows ? partnerCall(x) : it->call,
            strip.rows ? it->call : partnerCall(y));
  }
  return r;
}

SolvedRecipe solveCase(std::string_view api, const Axes& a, const StretchbltCopy& c) {
  if (api == "sdl") return sdl(a, c);
  if (api == "qt") return qt(a, c);
  if (api == "gl" || api == "vulkan") return blit(a, c, api == "vulkan");
  return fixedPoint(a, c);
}

}  // namespace

bool SolverKnows(std::string_view engine) {
  const std::string_view api = apiOf(engine);
  return api == "pixman" || api == "xrender" || api == "cairo" || api == "qt" || api == "gl" ||
         api == "vulkan" || api == "sdl";
}

namespace {

// A recipe is solved onto the whole pane (the adapters take one there only), from a source
// rectangle whose far edge is an int too.
bool solvable(const StretchbltCopy& c) {
  const auto fits = [](long long v) { return v >= INT32_MIN && v <= INT32_MAX; };
  return c.destX == 0 && c.destY == 0 && c.destExtentX == c.destWidth &&
         c.destExtentY == c.destHeight && fits(static_cast<long long>(c.x) + c.width) &&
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
    const Axes axes{.x = {.map = maps.columns, .sourceSize = cases.source.width()},
                    .y = {.map = maps.rows, .sourceSize = cases.source.height()}};
    SolvedRecipe r = solveCase(apiOf(engine), axes, cases.cases[k].copy);
    r.caseIndex = k;
    recipes.push_back(std::move(r));
  }
  return recipes;
}

}  // namespace check
