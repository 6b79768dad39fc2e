// Where no natural idiom of an engine lands on the platform's pixels, the calls to try next,
// in order: the other idioms as they are; every idiom with the origin of each mirrored axis
// moved one pixel on (where the platform's mirrored rectangle starts); the origins that undo
// a shift seen; then, stretched, those origins moved by a fraction of a pixel, for engines that
// sample a centre on a pixel edge on the other side.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <tuple>
#include <vector>

#include "check/engines/engine_cases.h"

namespace check {

struct Attempt {
  std::size_t caseIndex;
  std::uint32_t idiom;
  int ox;  // added to the source's origin
  int oy;
  int bx = 0;  // and a fraction of a pixel, in 1/65536
  int by = 0;
  std::uint32_t recipeKind = 0;  // a solved call (engine_abi.h's kinds), or 0
  std::array<double, 8> recipe{};
  auto key() const { return std::tuple(caseIndex, idiom, ox, oy, bx, by, recipeKind, recipe); }
};

struct Outcome {
  Attempt attempt;
  engines::JobResult job;
  Classification result;
  ColourPicture pixels;
};

// What the search knows: the cases, the engine's idioms, what was tried, which cases are right.
struct SearchState {
  const EngineCases& cases;
  std::uint32_t idioms;
  std::span<const Outcome> outcomes;
  const std::vector<bool>& solved;
};

// Every idiom of every case as it is.
std::vector<Attempt> FirstAttempts(const SearchState& s);
// The mirrored cases not solved, each idiom with the mirrored axes' origins one pixel on.
std::vector<Attempt> MovedOrigins(const SearchState& s);
// For each shifted outcome of a case not solved, the origins that would undo the shift.
std::vector<Attempt> UndoneShifts(const SearchState& s);
// Each whole-pixel origin tried so far, moved by a fraction of a pixel on its stretched axes.
std::vector<Attempt> BiasedOrigins(const SearchState& s);

}  // namespace check
