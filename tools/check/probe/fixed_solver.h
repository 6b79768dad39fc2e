// The (step, origin) pairs of a fixed-point engine that reproduce the platform's map on one
// axis, solved in whole numbers: each destination index bounds its sample to one source
// pixel, a strip of the (step, origin) plane; the strips' intersection is found exactly, with
// no floating-point judgement, and the member nearest to the engine's natural call is picked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/probe/axis_target.h"

namespace check {

// How an engine turns destination index i into a source index on one axis, with its step a
// and origin t as whole numbers of its unit:
//   sample(i) = floor((stepFactor * a * i + half(a) + t + bias) / unit),
//   half(a) = floor((a * halfTimes + halfAdd) / halfDivisor).
struct FixedModel {
  std::int64_t unit;
  std::int64_t stepFactor;
  std::int64_t halfTimes;
  std::int64_t halfAdd;
  std::int64_t halfDivisor;
  std::int64_t bias;
  bool int32Entries;  // a and t are 32-bit matrix entries
  // The origin is taken from the middle half of the ones that reproduce the map, not from its
  // ends: for an engine whose path is modelled less than exactly (Qt's draws only the pixels of
  // the picture's rounded outline, and from doubles), an origin at an end may tip a pixel.
  bool keepOffEnds = false;
  // The matrix is inverted (cairo's pattern matrix, Qt's transform): a step of 0 is no call.
  bool invertible = false;
};

// pixman (and RENDER, which the X server draws with pixman): the pixel centre i + 1/2 through
// the 16.16 matrix (its half of a rounded up), pixman_fixed_e subtracted, then floor.
inline constexpr FixedModel kPixmanAxis{.unit = 65536,
                                        .stepFactor = 1,
                                        .halfTimes = 1,
                                        .halfAdd = 1,
                                        .halfDivisor = 2,
                                        .bias = -1,
                                        .int32Entries = true};
// cairo hands pixman its pattern matrix's entries as they are, but inverts the matrix first.
inline constexpr FixedModel kCairoAxis{.unit = 65536,
                                       .stepFactor = 1,
                                       .halfTimes = 1,
                                       .halfAdd = 1,
                                       .halfDivisor = 2,
                                       .bias = -1,
                                       .int32Entries = true,
                                       .invertible = true};
// Qt's raster engine across a row: the inverse matrix's scale truncated to 16.16 and added
// pixel by pixel to the first centre's position (t, truncated too), then floor.
inline constexpr FixedModel kQtColumns{.unit = 65536,
                                       .stepFactor = 1,
                                       .halfTimes = 0,
                                       .halfAdd = 0,
                                       .halfDivisor = 1,
                                       .bias = 0,
                                       .int32Entries = true,
                                       .keepOffEnds = true,
                                       .invertible = true};
// Qt's raster engine down the rows: each row's centre j + 1/2 mapped in doubles, which for a
// scale a / 65536 and an origin t / 131072 is exact: floor((2aj + a + t) / 131072).
inline constexpr FixedModel kQtRows{.unit = 131072,
                                    .stepFactor = 2,
                                    .halfTimes = 1,
                                    .halfAdd = 0,
                                    .halfDivisor = 1,
                                    .bias = 0,
                                    .int32Entries = false,
                                    .keepOffEnds = true,
                                    .invertible = true};

struct FixedCall {
  std::int64_t step = 0;
  std::int64_t origin = 0;
  // A solved call: with this step, every origin of [originLow, originHigh] reproduces the map
  // (the middle half of them for a model that keeps off the ends).
  std::int64_t originLow = 0;
  std::int64_t originHigh = 0;
  bool operator==(const FixedCall&) const = default;
};

enum class Solved { Exact, Split, None };

// Destination indices [first, first + count) drawn by one call.
template <class Call>
struct Strip {
  int first;
  int count;
  Call call;
};

struct FixedAnswer {
  Solved solved = Solved::None;
  FixedCall call;      // exact: the member nearest to `natural`; otherwise the best single call
  int mismatches = 0;  // of `call`, in destination indices
  std::vector<Strip<FixedCall>> strips;  // split: the fewest, each exact
  std::string reason;  // not exact: the interval the step must lie in, and the engine's step
};

// The sample of index i under `call`.
std::int64_t FixedSample(const FixedModel& model, const FixedCall& call, std::int64_t i);

FixedAnswer SolveFixed(const AxisTarget& target, const FixedModel& model, FixedCall natural);

}  // namespace check
