// The engines' copies of one picture: the picture as every engine gets it, each copy's call
// and its expectations, made once for all the engines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check/base/pane_size.h"
#include "check/base/stretch_call.h"
#include "check/engines/engine_classify.h"
#include "engines/wire.h"
#include "gdi/dib.h"

namespace check {

struct EngineCase {
  std::string handler;
  std::string target;
  StretchbltCopy copy{};
  std::size_t expectedByMode = 0;          // by the run's stretch mode
  std::size_t expectedNearest = 0;         // by COLORONCOLOR
  int group = 0;                           // the four copies of one size; each call alone
  int mode = BLACKONWHITE;                 // the stretch mode of the engines that follow it
  std::optional<StretchCall> stretchCall;  // --call's or --calls': the call it is
};

struct EngineCases {
  gdi::Dib source{1, 1, 24, true};  // the pane's picture as 24 bpp, top-down
  engines::Request base;            // the picture; jobs are added per round
  std::optional<ColourSet> colours;
  std::vector<ColourPicture> expected;
  std::vector<EngineCase> cases;
  int mode = BLACKONWHITE;
  // Case k's expectation: by the run's stretch mode, or by the nearest pixel.
  std::size_t expectedOf(std::size_t k, bool byMode) const {
    return byMode ? cases[k].expectedByMode : cases[k].expectedNearest;
  }
  // Case k's call for an engine of `flags`: in the run's stretch mode for one that follows it,
  // else the nearest pixel.
  StretchbltCopy copyFor(std::size_t k, std::uint32_t flags) const {
    StretchbltCopy copy = cases[k].copy;
    copy.stretchMode =
        (flags & STRETCHBLT_ENGINE_FOLLOWS_STRETCH_MODE) != 0 ? cases[k].mode : COLORONCOLOR;
    return copy;
  }
  // `result` of case k against its expectation and those of the other copies of its size.
  Classification classify(std::size_t k, const ColourPicture& result, bool byMode) const;
};

// The four copies of the w x h source rectangle onto w x h, and, with `stretch`, the four onto
// that size, from `source` (any format: the engines get its colours as 24-bit pixels).
EngineCases MakeEngineCases(const gdi::Dib& source, PaneSize rect, std::optional<PaneSize> stretch,
                            int mode);
// What MakeEngineCases holds, and an in-process engine's picture and target of one copy.
std::uint64_t EngineCasesBytes(const gdi::Dib& source, PaneSize rect,
                               std::optional<PaneSize> stretch, int mode);

// `call`'s copy onto a `pane`, in COLORONCOLOR and the first idiom (EngineCases::copyFor sets
// the mode an engine is asked for).
StretchbltCopy CopyOfCall(const StretchCall& call, PaneSize pane);
// The picture as every engine gets it, with no cases yet.
EngineCases EngineCasesOf(const gdi::Dib& source);
// The calls onto a white `pane` from `source`, each expected as the platform's core copies it
// (StretchBlt into a white pane, in its mode: the call's, else `mode`), instead of the four
// copies.
EngineCases MakeCallCases(const gdi::Dib& source, PaneSize pane,
                          const std::vector<StretchCall>& calls, int mode);
// What MakeCallCases holds, and an in-process engine's picture and target of one copy.
std::uint64_t CallCasesBytes(const gdi::Dib& source, PaneSize pane,
                             const std::vector<StretchCall>& calls, int mode);

}  // namespace check
