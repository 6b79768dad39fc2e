/*
 * Converts between StretchBlt's eight numbers and a StretchCall. Of and Text must keep the same
 * order, since ParseCall fills a call through Of and Label may print it through Text. Of leaves
 * where, note and mode empty for its callers to set.
 */
#include "check/base/stretch_call.h"

#include <utility>

#include "check/base/stretch_modes.h"

namespace check {

StretchCall StretchCall::Of(std::string name, const std::array<std::int32_t, 8>& n) {
  return {.name = std::move(name),
          .where = {},
          .note = {},
          .destX = n[0],
          .destY = n[1],
          .destWidth = n[2],
          .destHeight = n[3],
          .sourceX = n[4],
          .sourceY = n[5],
          .sourceWidth = n[6],
          .sourceHeight = n[7],
          .mode = {}};
}

std::string StretchCall::Text() const {
  std::string text;
  for (const std::int32_t value :
       {destX, destY, destWidth, destHeight, sourceX, sourceY, sourceWidth, sourceHeight}) {
    text += (text.empty() ? "" : ",") + std::to_string(value);
  }
  // A call without a mode of its own prints just the numbers, so 0,0,4,4,4,0,-4,4 gains
  // "@HALFTONE" only when mode holds HALFTONE.
  if (mode) text += std::string("@") + StretchModeName(*mode);
  return text;
}

}  // namespace check
