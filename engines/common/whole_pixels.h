// For engines whose call takes whole pixels only (the blits): the refusal of a copy that asks
// for a fraction of a pixel on the source origin.
#pragma once

#include <cstdio>

#include "engines/engine_abi.h"

namespace engines {

// True, with the message written, when `copy` carries a bias.
inline bool RefusesBias(const StretchbltCopy& copy, char* message) {
  if (copy.biasX == 0 && copy.biasY == 0) return false;
  std::snprintf(message, STRETCHBLT_TEXT_BYTES, "the call takes whole pixels only");
  return true;
}

}  // namespace engines
