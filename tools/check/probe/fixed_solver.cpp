/*
 * Finds a whole step and origin in fixed point whose floored samples meet the bounds SampleBounds
 * gives for an axis. SolveFixed turns those into bounds on the value before flooring; exactCall
 * narrows the step from pairs of them, picks one near the natural call's, then does the same for
 * the origin. If no call meets them all, reasonText words the conflict, bestCall looks for the
 * call that misses the fewest bounds among a few steps, and FewestStrips gets the same exact
 * solver for parts of the axis.
 */
#include "check/probe/fixed_solver.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "check/probe/exact_math.h"
#include "check/probe/strips.h"

namespace check {

namespace {

// Bounds on the value v = stepFactor * a * i + half(a) + t that is rounded to the sample.
struct ValueBound {
  Wide i;
  std::optional<Wide> low = {};
  std::optional<Wide> high = {};
};

std::vector<ValueBound> valueBounds(const std::vector<SampleBound>& samples, const FixedModel& m) {
  std::vector<ValueBound> values;
  values.reserve(samples.size());
  for (const SampleBound& s : samples) {
    ValueBound v{.i = s.index};
    // Undoes the floor in FixedSample, which yields s while unit * s <= v + bias <= unit * s +
    // unit - 1. Unit 16, bias 8 and sample 3 give 40 to 55; 56 would already yield 4.
    if (s.low) v.low = Wide{m.unit} * *s.low - m.bias;
    if (s.high) v.high = Wide{m.unit} * *s.high + m.unit - 1 - m.bias;
    values.push_back(v);
  }
  return values;
}

// The steps a for which some origin meets every bound: for each pair i < j, a's share of
// the difference of their values lies between the one's low and the other's high.
struct StepRange {
  std::optional<Fraction> low;
  std::optional<Fraction> high;
};

// Needs the values in ascending i, so that span can serve as a positive denominator. The half and
// the origin cancel in each difference. With stepFactor 1, values 0 to 15 at index 0 and 32 to 47
// at index 4 allow 17/4 to 47/4, so whole steps 5 to 11. Pairs suffice because intervals on a line
// that overlap two by two share a point.
StepRange stepRange(const std::vector<ValueBound>& values, const FixedModel& m) {
  StepRange r;
  for (std::size_t q = 0; q < values.size(); ++q) {
    for (std::size_t p = 0; p < q; ++p) {
      const ValueBound& a = values[p];
      const ValueBound& b = values[q];
      const Wide span = m.stepFactor * (b.i - a.i);
      if (b.low && a.high) {
        const Fraction f{*b.low - *a.high, span};
        if (!r.low || *r.low < f) r.low = f;
      }
      if (b.high && a.low) {
        const Fraction f{*b.high - *a.low, span};
        if (!r.high || f < *r.high) r.high = f;
      }
    }
  }
  return r;
}

// Solving and sampling both call this, so they round alike; for a negative step, plain division
// would round towards zero instead of down.
Wide half(const FixedModel& m, Wide a) {
  return FloorDiv(a * m.halfTimes + m.halfAdd, m.halfDivisor);
}

// The origins t that meet every bound with step a, as [low, high] (low > high: none).
std::pair<Wide, Wide> originRange(const std::vector<ValueBound>& values, const FixedModel& m,
                                  Wide a) {
  // The int64 limits stand for an end that no bound has set; keepOffEnds recognises them by value.
  Wide low = std::numeric_limits<std::int64_t>::min();
  Wide high = std::numeric_limits<std::int64_t>::max();
  for (const ValueBound& v : values) {
    const Wide moved = m.stepFactor * a * v.i + half(m, a);
    if (v.low) low = std::max(low, *v.low - moved);
    if (v.high) high = std::min(high, *v.high - moved);
  }
  return {low, high};
}

bool fits(const FixedModel& m, Wide value) {
  return !m.int32Entries || (value >= std::numeric_limits<std::int32_t>::min() &&
                             value <= std::numeric_limits<std::int32_t>::max());
}

Wide nearestIn(Wide low, Wide high, Wide wanted) {
  return std::clamp(wanted, low, high);
}

// The middle half of [low, high]; an open end (no bound that way) is taken as a few pixels
// past the other.
void keepOffEnds(Wide& low, Wide& high, Wide unit) {
  // With unit 16, low 0 and an open high, the range becomes 0 to 128 and then 32 to 96. A range
  // open both ways, or less than 4 wide, stays as it is.
  const Wide least = std::numeric_limits<std::int64_t>::min();
  const Wide most = std::numeric_limits<std::int64_t>::max();
  if (low == least && high == most) return;
  if (low == least) low = high - 8 * unit;
  if (high == most) high = low + 8 * unit;
  const Wide quarter = (high - low) / 4;
  low += quarter;
  high -= quarter;
}

std::optional<FixedCall> exactCall(const std::vector<ValueBound>& values, const FixedModel& m,
                                   FixedCall natural) {
  const StepRange r = stepRange(values, m);
  const Wide limit = Wide{1} << 40;
  // Within the entries' range too: an unbounded step (no two written indices) is taken there.
  const Wide entries = m.int32Entries ? Wide{std::numeric_limits<std::int32_t>::max()} : limit;
  const Wide low = std::max(r.low ? r.low->ceil() : -limit, -entries - 1);
  const Wide high = std::min(r.high ? r.high->floor() : limit, entries);
  if (low > high) return std::nullopt;
  Wide a = nearestIn(low, high, natural.step);
  // Step 0 has no inverse, so 1 is taken if the range reaches it, else -1; a range holding 0 alone
  // has no answer.
  if (m.invertible && a == 0) {
    if (high < 1 && low > -1) return std::nullopt;
    a = high >= 1 ? 1 : -1;
  }
  auto [tLow, tHigh] = originRange(values, m, a);
  if (tLow > tHigh) return std::nullopt;
  // Has to precede the clipping below, which would overwrite the int64 limits that mark an open
  // end.
  if (m.keepOffEnds) keepOffEnds(tLow, tHigh, m.unit);
  if (m.int32Entries) {
    tLow = std::max(tLow, Wide{std::numeric_limits<std::int32_t>::min()});
    tHigh = std::min(tHigh, Wide{std::numeric_limits<std::int32_t>::max()});
    if (tLow > tHigh) return std::nullopt;
  }
  const Wide t = m.keepOffEnds ? nearestIn(tLow, tHigh, natural.origin)
                               : RoundestIn(tLow, tHigh, natural.origin, m.unit);
  if (!fits(m, a) || !fits(m, t)) return std::nullopt;
  return FixedCall{.step = static_cast<std::int64_t>(a),
                   .origin = static_cast<std::int64_t>(t),
                   .originLow = static_cast<std::int64_t>(tLow),
                   .originHigh = static_cast<std::int64_t>(tHigh)};
}

// With step a, the origin meeting the most bounds (an interval sweep), and how many it misses.
std::pair<Wide, int> bestOrigin(const std::vector<ValueBound>& values, const FixedModel& m,
                                Wide a) {
  std::vector<std::pair<Wide, int>> events;  // (origin, +1 opens / -1 closes after it)
  const Wide far = Wide{1} << 80;
  for (const ValueBound& v : values) {
    const Wide moved = m.stepFactor * a * v.i + half(m, a);
    // The sweep subtracts the second member, so -1 opens an interval at its low and 1 closes it
    // one past its high.
    events.emplace_back(v.low ? *v.low - moved : -far, -1);
    events.emplace_back((v.high ? *v.high - moved : far) + 1, 1);
  }
  // At one origin, intervals closing there are counted out before those opening there.
  std::sort(events.begin(), events.end(), [](const auto& x, const auto& y) {
    return x.first != y.first ? x.first < y.first : x.second > y.second;
  });
  int open = 0, most = -1;
  Wide at = 0;
  for (const auto& [origin, kind] : events) {
    open -= kind;
    // A later equal count does not replace the first: intervals 0 to 5, 3 to 9 and 7 to 12 give
    // origin 3 with one missed.
    if (open > most) most = open, at = origin;
  }
  return {at, static_cast<int>(values.size()) - most};
}

FixedCall bestCall(const std::vector<ValueBound>& values, const FixedModel& m, FixedCall natural,
                   int& mismatches) {
  const StepRange r = stepRange(values, m);
  // The natural step comes first, then the whole numbers around each end of the range: an end of
  // 4.25 adds 3, 4 and 5. The strict comparison below keeps the earlier step on a tie, which
  // favours the natural one.
  std::vector<Wide> steps{natural.step};
  for (const auto& bound : {r.low, r.high}) {
    if (!bound) continue;
    for (Wide d = -1; d <= 1; ++d) steps.push_back(bound->floor() + d);
  }
  FixedCall best = natural;
  // Stays at this maximum, with the natural call returned, if no candidate fits.
  mismatches = std::numeric_limits<int>::max();
  for (const Wide a : steps) {
    if (!fits(m, a) || (m.invertible && a == 0)) continue;
    const auto [t, missed] = bestOrigin(values, m, a);
    if (missed < mismatches && fits(m, t)) {
      mismatches = missed;
      best = {.step = static_cast<std::int64_t>(a),
              .origin = static_cast<std::int64_t>(t),
              .originLow = static_cast<std::int64_t>(t),
              .originHigh = static_cast<std::int64_t>(t)};
    }
  }
  return best;
}

std::string reasonText(const std::vector<ValueBound>& values, const FixedModel& m) {
  const StepRange r = stepRange(values, m);
  // Ends in the wrong order rule out even a fractional step. Otherwise the range itself is
  // printed, with -inf or inf for an open end.
  if (r.low && r.high && *r.high < *r.low) {
    return "no straight line through the map: the step would have to be at least " +
           DecimalText(*r.low, 3) + " and at most " + DecimalText(*r.high, 3) + " (1 / " +
           std::to_string(m.unit / m.stepFactor) + " source pixels)";
  }
  const std::string low = r.low ? DecimalText(*r.low, 3) : "-inf";
  const std::string high = r.high ? DecimalText(*r.high, 3) : "inf";
  return "the step must lie in [" + low + ", " + high + "] / " +
         std::to_string(m.unit / m.stepFactor) + " source pixels a destination pixel, " +
         "and the engine's step is 1 / " + std::to_string(m.unit / m.stepFactor) +
         ": no whole step there";
}

}  // namespace

std::int64_t FixedSample(const FixedModel& model, const FixedCall& call, std::int64_t i) {
  // Widened before multiplying, so that step times index cannot overflow 64 bits.
  const Wide v = Wide{model.stepFactor} * call.step * i + half(model, call.step) + call.origin;
  return static_cast<std::int64_t>(FloorDiv(v + model.bias, model.unit));
}

FixedAnswer SolveFixed(const AxisTarget& target, const FixedModel& model, FixedCall natural) {
  const int n = static_cast<int>(target.map.size());
  const bool ascending = natural.step >= 0;
  // Where nothing is written, the side of the picture the natural call's samples lie on.
  const bool past = FixedSample(model, natural, 0) >= target.sourceSize;
  const auto bounds = [&](int first, int last) {
    return valueBounds(SampleBounds(target, first, last, ascending, past), model);
  };
  const auto solve = [&](int first, int last) {
    return exactCall(bounds(first, last), model, natural);
  };
  FixedAnswer answer;
  if (const auto call = solve(0, n)) {
    answer.solved = Solved::Exact;
    answer.call = *call;
    return answer;
  }
  const auto values = bounds(0, n);
  answer.reason = reasonText(values, model);
  // The reason and the best single call are filled in before the strips are sought, so a Split
  // answer carries them too.
  answer.call = bestCall(values, model, natural, answer.mismatches);
  answer.strips = FewestStrips<FixedCall>(n, solve);
  answer.solved = answer.strips.empty() ? Solved::None : Solved::Split;
  return answer;
}

}  // namespace check
