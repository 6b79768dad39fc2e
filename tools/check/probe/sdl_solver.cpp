/*
 * Finds a rectangle call whose 16.16 stepping gives the platform's map on one axis, by trying
 * source widths in both directions and checking every written pixel. The whole axis is tried
 * first; if that fails, the same solve function is handed to FewestStrips to cover it piecewise.
 * Solving and sampling share stepOf, so a found call samples back to the map it was checked
 * against.
 */
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "check/probe/rect_solver.h"
#include "check/probe/strips.h"

namespace check {

namespace {

// The source pixel destination pixel k of a dw-wide rectangle takes, from a sw-wide run.
std::int64_t stepOf(std::int64_t sw, std::int64_t dw, std::int64_t k) {
  // The division truncates before it is multiplied by k, so the error grows along the run. For 8
  // onto 13, inc is 40329 and half of it 20164: k = 1 gives 60493, pixel 0, and k = 2 gives
  // 100822, pixel 1.
  const std::int64_t inc = (sw << 16) / dw;
  return (inc / 2 + k * inc) >> 16;
}

struct Run {
  int first = -1;
  int last = -1;  // inclusive
};

// The written indices of [first, last) as one run; none when they are not.
std::optional<Run> runOf(const IndexMap& map, int first, int last) {
  Run run;
  for (int i = first; i < last; ++i) {
    if (map[i] == kNoSource) continue;
    // An untouched index between two written ones breaks the run; those before or after it do not.
    if (run.first >= 0 && run.last != i - 1) return std::nullopt;
    if (run.first < 0) run.first = i;
    run.last = i;
  }
  return run;
}

// The source origin that source width sw and `flip` need, checked on every written index.
std::optional<std::int64_t> originFor(const AxisTarget& t, const Run& run, std::int64_t sw,
                                      bool flip) {
  const std::int64_t dw = run.last - run.first + 1;
  const auto k = [&](int i) { return flip ? dw - 1 - (i - run.first) : i - run.first; };
  // The first written pixel leaves just one possible origin for this width and direction, so the
  // loop below only has to confirm it.
  const std::int64_t sx = t.map[run.first] - stepOf(sw, dw, k(run.first));
  if (sx < 0 || sx + sw > t.sourceSize) return std::nullopt;
  for (int i = run.first; i <= run.last; ++i) {
    if (sx + stepOf(sw, dw, k(i)) != t.map[i]) return std::nullopt;
  }
  return sx;
}

std::optional<RectCall> solveRun(const AxisTarget& t, const Run& run, RectCall natural) {
  const bool naturalFlip = natural.src1 < natural.src0;
  const std::int64_t naturalWidth = std::llabs(natural.src1 - natural.src0);
  std::vector<std::int64_t> widths;
  // Below 32768, sw << 16 still fits a signed 32-bit integer.
  for (std::int64_t sw = 1; sw <= t.sourceSize && sw < 32768; ++sw) widths.push_back(sw);
  // Stable, so of two widths equally near the narrower comes first: for 10, the order is 10, 9,
  // 11, 8, 12.
  std::stable_sort(widths.begin(), widths.end(), [&](std::int64_t a, std::int64_t b) {
    return std::llabs(a - naturalWidth) < std::llabs(b - naturalWidth);
  });
  // Direction outranks width: the opposite flip is tried only once no width works in the natural
  // one.
  for (const bool flip : {naturalFlip, !naturalFlip}) {
    for (const std::int64_t sw : widths) {
      const auto sx = originFor(t, run, sw, flip);
      if (!sx) continue;
      return RectCall{.src0 = flip ? *sx + sw : *sx,
                      .src1 = flip ? *sx : *sx + sw,
                      .dst0 = run.first,
                      .dst1 = run.last + 1,
                      .scissor0 = run.first,
                      .scissor1 = run.last + 1};
    }
  }
  return std::nullopt;
}

}  // namespace

// Needs a non-empty destination, as stepOf divides by its width.
std::int64_t SdlSample(const RectCall& c, std::int64_t i) {
  const std::int64_t dw = c.dst1 - c.dst0;
  const bool flip = c.src1 < c.src0;
  const std::int64_t k = flip ? dw - 1 - (i - c.dst0) : i - c.dst0;
  return std::min(c.src0, c.src1) + stepOf(std::llabs(c.src1 - c.src0), dw, k);
}

RectAnswer SolveSdl(const AxisTarget& target, RectCall natural) {
  const int n = static_cast<int>(target.map.size());
  const auto solve = [&](int first, int last) -> std::optional<RectCall> {
    const auto run = runOf(target.map, first, last);
    if (!run) return std::nullopt;
    // An empty call rather than none, so that untouched stretches count as solved and can join a
    // strip.
    if (run->first < 0) return RectCall{.scissor0 = first, .scissor1 = first};  // draws nothing
    return solveRun(target, *run, natural);
  };
  RectAnswer answer;
  if (const auto call = solve(0, n)) {
    answer.solved = Solved::Exact;
    answer.call = *call;
    return answer;
  }
  answer.reason = runOf(target.map, 0, n)
                      ? "no source rectangle within the picture, flipped or not, steps through "
                        "the written pixels in SDL's 16.16 increments"
                      : "the platform's written pixels are not one run";
  answer.call = natural;
  answer.strips = FewestStrips<RectCall>(n, solve);
  answer.solved = answer.strips.empty() ? Solved::None : Solved::Split;
  return answer;
}

}  // namespace check
