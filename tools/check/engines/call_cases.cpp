// The engines' cases of --call and --calls: each call onto a white pane, expected as the
// platform's core draws it.
#include <algorithm>

#include "check/base/white_target.h"
#include "check/engines/engine_cases.h"
#include "gdi/bitmap_access.h"

namespace check {

StretchbltCopy CopyOfCall(const StretchCall& call, PaneSize pane) {
  return {.x = call.sourceX,
          .y = call.sourceY,
          .width = call.sourceWidth,
          .height = call.sourceHeight,
          .destWidth = pane.width,
          .destHeight = pane.height,
          .idiom = 0,
          .biasX = 0,
          .biasY = 0,
          .stretchMode = COLORONCOLOR,
          .destX = call.destX,
          .destY = call.destY,
          .destExtentX = call.destWidth,
          .destExtentY = call.destHeight,
          .recipeKind = 0,
          .recipe = {}};
}

namespace {

// The core's copy of `call` in `mode` onto a white pane.
ColourPicture expectation(HDC source, PaneSize pane, const StretchCall& call, int mode) {
  const WhiteTarget target(pane, mode, "a call's expected pane");
  StretchBlt(target.dc(), call.destX, call.destY, call.destWidth, call.destHeight, source,
             call.sourceX, call.sourceY, call.sourceWidth, call.sourceHeight, SRCCOPY);
  return PictureOf(target.dib());
}

}  // namespace

EngineCases MakeCallCases(const gdi::Dib& source, PaneSize pane,
                          const std::vector<StretchCall>& calls, int mode) {
  EngineCases s = EngineCasesOf(source);
  s.mode = mode;
  const gdi::DibSurface picture(gdi::Dib(s.source));
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const StretchCall& call = calls[i];
    const int callMode = call.mode.value_or(mode);
    s.expected.push_back(expectation(picture.dc(), pane, call, callMode));
    const std::size_t byMode = s.expected.size() - 1;
    if (callMode != COLORONCOLOR) {
      s.expected.push_back(expectation(picture.dc(), pane, call, COLORONCOLOR));
    }
    s.cases.push_back({.handler = call.Label(),
                       .target = "Call" + std::to_string(i + 1),
                       .copy = CopyOfCall(call, pane),
                       .expectedByMode = byMode,
                       .expectedNearest = s.expected.size() - 1,
                       .group = static_cast<int>(i),
                       .mode = callMode,
                       .stretchCall = call});
    s.cases.back().stretchCall->mode = callMode;  // the mode it runs in, for the reports
  }
  return s;
}

// Two expectations a call at most (4 bytes a pixel each), the picture as 24 bits twice and as
// colours, the source's colour set, and one target and picture of an in-process engine.
std::uint64_t CallCasesBytes(const gdi::Dib& source, PaneSize pane,
                             const std::vector<StretchCall>& calls, int mode) {
  const std::uint64_t area =
      static_cast<std::uint64_t>(pane.width) * static_cast<std::uint64_t>(pane.height);
  std::uint64_t bytes = 0;
  for (const StretchCall& call : calls) {
    bytes += (call.mode.value_or(mode) == COLORONCOLOR ? 4 : 8) * area;
  }
  const std::uint64_t picture =
      static_cast<std::uint64_t>(source.width()) * static_cast<std::uint64_t>(source.height());
  return bytes + 10 * picture + (std::uint64_t{1} << 21) + 16 * area;
}

}  // namespace check
