#include "check/base/stretch_call.h"

#include "check/base/stretch_modes.h"

namespace check {

std::string StretchCall::Text() const {
  std::string text;
  for (const std::int32_t value :
       {destX, destY, destWidth, destHeight, sourceX, sourceY, sourceWidth, sourceHeight}) {
    text += (text.empty() ? "" : ",") + std::to_string(value);
  }
  if (mode) text += std::string("@") + StretchModeName(*mode);
  return text;
}

}  // namespace check
