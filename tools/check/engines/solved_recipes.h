// Recipes solved, not searched: for an engine the solver has a model of, each copy's call in
// the engine's own arithmetic (16.16 matrix entries, Qt's inverse matrix, blit rectangles),
// from the platform's index maps on the probe, which our core's copy of it gives.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/engines/engine_cases.h"
#include "check/probe/fixed_solver.h"
#include "check/probe/index_maps.h"

namespace check {

// One strip of a split recipe: destination columns (or rows) [first, first + count), which the
// call `values` (of the recipe's kind: the strip's own call on its axis, the other axis' exact
// call or its first strip's) must get right, whatever it does elsewhere (a porter clips it to its
// strip).
struct RecipeStrip {
  bool rows = false;
  int first = 0;
  int count = 0;
  std::array<double, 8> values{};
};

// The kinds of StretchbltCopy's recipe (engine_abi.h); 0: none.
struct SolvedRecipe {
  std::size_t caseIndex = 0;
  Solved solved = Solved::None;
  std::uint32_t kind = 0;  // exact: what the engine is given; split: what each strip's call is
  std::array<double, 8> values{};
  std::string reason;               // not exact: why, per axis
  std::vector<RecipeStrip> strips;  // split: every axis' strips
};

// Our core's copy of case k on the probe, in the mode an engine of `flags` is asked for; empty
// for a picture past the probe's size.
ColourPicture PlatformProbeCopy(const EngineCases& cases, std::size_t k, std::uint32_t flags);

// The platform's index maps of case k on the probe, made by our core's copy of it; empty maps
// for a picture past the probe's size.
ProbeMaps PlatformProbeMaps(const EngineCases& cases, std::size_t k);

// Whether the solver has a model of `engine` (a name, or NAME@DEVICE).
bool SolverKnows(std::string_view engine);

// The recipes of the cases not yet right (`solved[k]` false); nothing for an engine the
// solver has no model of, or a picture past the probe's size.
std::vector<SolvedRecipe> SolveRecipes(std::string_view engine, const EngineCases& cases,
                                       const std::vector<bool>& solved);

}  // namespace check
