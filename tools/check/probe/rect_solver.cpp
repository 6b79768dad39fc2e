#include "check/probe/rect_solver.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "check/probe/exact_math.h"
#include "check/probe/strips.h"

namespace check {

namespace {

struct Pixel {
  Wide i;
  Wide s;
};

// The written indices of [first, last), or none when they are not one run.
std::optional<std::vector<Pixel>> writtenRun(const IndexMap& map, int first, int last) {
  std::vector<Pixel> run;
  for (int i = first; i < last; ++i) {
    if (map[i] == kNoSource) continue;
    if (!run.empty() && run.back().i != i - 1) return std::nullopt;
    run.push_back({.i = i, .s = map[i]});
  }
  return run;
}

// The open interval the scale (src1 - src0) / (dst1 - dst0) must lie in: two centres q - p
// apart take sources s_q - s_p apart, less than one pixel off.
struct ScaleRange {
  std::optional<Fraction> low;
  std::optional<Fraction> high;
};

ScaleRange scaleRange(const std::vector<Pixel>& run) {
  ScaleRange r;
  for (std::size_t q = 0; q < run.size(); ++q) {
    for (std::size_t p = 0; p < q; ++p) {
      const Wide span = run[q].i - run[p].i;
      const Fraction low{run[q].s - run[p].s - 1, span};
      const Fraction high{run[q].s - run[p].s + 1, span};
      if (!r.low || *r.low < low) r.low = low;
      if (!r.high || high < *r.high) r.high = high;
    }
  }
  return r;
}

// Candidates in order of preference: nearest to `wanted` first (the lower of two as near),
// within [low, high], at most `limit` of them: a call whose natural scale is far off the map's
// (a source extent of millions onto one written pixel) is not searched value by value.
std::vector<Wide> nearestFirst(Wide low, Wide high, Wide wanted, std::size_t limit = 4096) {
  std::vector<Wide> values;
  if (low > high) return values;
  const Wide from = std::clamp(wanted, low, high);
  values.push_back(from);
  for (Wide k = 1; values.size() < limit && (from - k >= low || from + k <= high); ++k) {
    if (from - k >= low) values.push_back(from - k);
    if (from + k <= high && values.size() < limit) values.push_back(from + k);
  }
  std::stable_sort(values.begin(), values.end(), [&](Wide a, Wide b) {
    const Wide da = a > wanted ? a - wanted : wanted - a;
    const Wide db = b > wanted ? b - wanted : wanted - b;
    return da < db || (da == db && a < b);
  });
  return values;
}

struct Search {
  const std::vector<Pixel>& run;
  const std::vector<SampleBound>& bounds;  // the written run's and the untouched indices
  const RectModel& model;
  const RectCall& natural;
  int sourceSize;
};

// The source origin for scale x / d and destination origin d0, or none.
std::optional<Wide> sourceOrigin(const Search& s, Wide x, Wide d, Wide d0) {
  Wide low = -(Wide{1} << 62), high = Wide{1} << 62;
  // Every index the rectangle covers: a written one takes its source, an untouched one samples
  // outside the picture (which the blit then leaves alone).
  for (const SampleBound& b : s.bounds) {
    if (b.index < d0 || b.index >= d0 + d) continue;
    // 2d * low <= x (2i + 1 - 2 d0) + 2d * src0 <= 2d * high + 2d - 1, the first strictly
    // for a model off the edges.
    const Wide moved = x * (2 * Wide{b.index} + 1 - 2 * d0);
    const Wide edge = s.model.offEdges ? 1 : 0;
    if (b.low) low = std::max(low, CeilDiv(2 * d * *b.low + edge - moved, 2 * d));
    if (b.high) high = std::min(high, FloorDiv(2 * d * *b.high + 2 * d - 1 - moved, 2 * d));
  }
  if (s.model.sourceInside) {
    low = std::max({low, Wide{0}, -x});
    high = std::min({high, Wide{s.sourceSize}, Wide{s.sourceSize} - x});
  }
  if (low > high) return std::nullopt;
  return std::clamp(Wide{s.natural.src0}, low, high);
}

std::optional<RectCall> withScale(const Search& s, Wide x, Wide d) {
  const Wide w0 = s.run.front().i, w1 = s.run.back().i + 1;
  const Wide lowD0 = s.model.scissor ? std::max(Wide{0}, w1 - d) : w0;
  const Wide highD0 = s.model.scissor ? std::min(w0, s.model.paneSize - d) : w0;
  for (const Wide d0 : nearestFirst(lowD0, highD0, s.natural.dst0)) {
    if (const auto src0 = sourceOrigin(s, x, d, d0)) {
      return RectCall{.src0 = static_cast<std::int64_t>(*src0),
                      .src1 = static_cast<std::int64_t>(*src0 + x),
                      .dst0 = static_cast<std::int64_t>(d0),
                      .dst1 = static_cast<std::int64_t>(d0 + d),
                      .scissor0 = static_cast<std::int64_t>(w0),
                      .scissor1 = static_cast<std::int64_t>(w1)};
    }
  }
  return std::nullopt;
}

std::optional<RectCall> solveRun(const Search& s) {
  const Wide written = s.run.back().i + 1 - s.run.front().i;
  const Wide naturalD = std::max<Wide>(std::llabs(s.natural.dst1 - s.natural.dst0), 1);
  const Wide naturalX =
      Wide{s.natural.src1 - s.natural.src0} * (s.natural.dst1 >= s.natural.dst0 ? 1 : -1);
  const ScaleRange r = scaleRange(s.run);
  const Wide highestD = s.model.scissor ? s.model.paneSize : written;
  for (const Wide d : nearestFirst(written, highestD, naturalD)) {
    const Wide wanted = naturalX * d / naturalD;
    // One written pixel bounds no scale: from the natural one to a single pixel's either way.
    const Wide low = r.low ? r.low->num * d / r.low->den - 1 : std::min(wanted, Wide{-1});
    const Wide high = r.high ? r.high->num * d / r.high->den + 1 : std::max(wanted, Wide{1});
    for (const Wide x : nearestFirst(low, high, wanted)) {
      if (x == 0) continue;
      if (auto call = withScale(s, x, d)) return call;
    }
  }
  return std::nullopt;
}

std::string reasonText(const std::vector<Pixel>& run, const RectModel& model) {
  const ScaleRange r = scaleRange(run);
  const std::string low = r.low ? DecimalText(*r.low, 6) : "-inf";
  const std::string high = r.high ? DecimalText(*r.high, 6) : "inf";
  return "the scale must lie in (" + low + ", " + high +
         ") source pixels a destination pixel; no whole-pixel rectangles" +
         (model.scissor ? " up to the pane's " + std::to_string(model.paneSize) +
                              " pixels, cut back by a scissor,"
                        : " of the written size") +
         " give it with a matching origin" +
         (model.offEdges ? " and no sample on a pixel's edge (which a device computes in floating "
                           "point and may round either way)"
                         : "");
}

}  // namespace

std::int64_t RectSample(const RectCall& c, std::int64_t i) {
  const Wide d = c.dst1 - c.dst0;
  return static_cast<std::int64_t>(FloorDiv(
      Wide{c.src1 - c.src0} * (2 * Wide{i} + 1 - 2 * Wide{c.dst0}) + 2 * d * c.src0, 2 * d));
}

RectAnswer SolveRect(const AxisTarget& target, const RectModel& model, RectCall natural) {
  const int n = static_cast<int>(target.map.size());
  const auto solve = [&](int first, int last) -> std::optional<RectCall> {
    const auto run = writtenRun(target.map, first, last);
    if (!run) return std::nullopt;
    if (run->empty()) return RectCall{.scissor0 = first, .scissor1 = first};  // draws nothing
    const bool ascending = (natural.src1 - natural.src0) * (natural.dst1 - natural.dst0) >= 0;
    const std::vector<SampleBound> bounds = SampleBounds(target, first, last, ascending);
    return solveRun({.run = *run,
                     .bounds = bounds,
                     .model = model,
                     .natural = natural,
                     .sourceSize = target.sourceSize});
  };
  RectAnswer answer;
  if (const auto call = solve(0, n)) {
    answer.solved = Solved::Exact;
    answer.call = *call;
    return answer;
  }
  const auto run = writtenRun(target.map, 0, n);
  answer.reason = run ? reasonText(*run, model) : "the platform's written pixels are not one run";
  answer.call = natural;
  answer.strips = FewestStrips<RectCall>(n, solve);
  answer.solved = answer.strips.empty() ? Solved::None : Solved::Split;
  return answer;
}

}  // namespace check
