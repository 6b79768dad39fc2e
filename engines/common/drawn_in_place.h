// For engines that draw straight into the checker's rows (pixman, cairo, Qt, SDL's software
// renderer): no read-back step, and the untimed copy made of the timed steps, so that both
// paths do the same work.
#pragma once

#include "engines/engine_abi.h"

namespace engines {

using Step = int (*)(void* state, const StretchbltPicture* picture, const StretchbltCopy* copy,
                     uint8_t* out, char* message);

// The result is already in `out`.
inline int NothingToRead(void*, const StretchbltCopy*, uint8_t*, char*) {
  return 1;
}

// prepare, then draw, then `release` of what they made.
template <Step prepare, Step draw, void (*release)(void* state)>
int CopyInPlace(void* state, const StretchbltPicture* picture, const StretchbltCopy* copy,
                uint8_t* out, char* message) {
  const bool made = prepare(state, picture, copy, out, message) == 1 &&
                    draw(state, picture, copy, out, message) == 1;
  release(state);
  return made ? 1 : 0;
}

}  // namespace engines
