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

// The kinds of StretchbltCopy's recipe (engine_abi.h); 0: none.
struct SolvedRecipe {
  std::size_t caseIndex = 0;
  Solved solved = Solved::None;
  std::uint32_t kind = 0;  // exact: what the engine is given
  std::array<double, 8> values{};
  std::string reason;  // not exact: why, per axis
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
