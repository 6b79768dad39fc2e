// For every adapter: the refusal of a copy that asks for what the adapter does not do yet, so
// that no field is ignored and its copy judged as if it had been followed.
#pragma once

#include <cstdio>

#include "engines/engine_abi.h"

namespace engines {

// True, with the message written, when `copy` carries a recipe (any kind but 0).
inline bool RefusesRecipe(const StretchbltCopy& copy, char* message) {
  if (copy.recipeKind == 0) return false;
  std::snprintf(message, STRETCHBLT_TEXT_BYTES, "recipe kind %u is not one this engine knows",
                static_cast<unsigned>(copy.recipeKind));
  return true;
}

// True, with the message written, when `copy` carries a recipe of a kind other than `known`,
// or one of that kind whose first `count` values are not whole 32-bit numbers (every kind's
// values are, and a cast of any other double to an integer is undefined).
inline bool RefusesRecipeBut(const StretchbltCopy& copy, uint32_t known, int count, char* message) {
  if (copy.recipeKind != known) return RefusesRecipe(copy, message);
  for (int k = 0; k < count; ++k) {
    const double v = copy.recipe[k];
    if (v >= -2147483648.0 && v <= 2147483647.0 &&
        v == static_cast<double>(static_cast<long long>(v)))
      continue;
    std::snprintf(message, STRETCHBLT_TEXT_BYTES,
                  "recipe value %d (%g) is not a whole 32-bit number", k, v);
    return true;
  }
  return false;
}

// True, with the reason written, when `device` names one: an engine without a devices list
// opens its default only.
inline bool RefusesNamedDevice(const char* device, char* reason) {
  if (device == nullptr || device[0] == '\0') return false;
  std::snprintf(reason, STRETCHBLT_TEXT_BYTES,
                "no device \"%.200s\": this engine has only its default", device);
  return true;
}

}  // namespace engines
