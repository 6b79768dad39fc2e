// What an engine's copy is, against the platform's: the same for every engine, and told from
// the pixels alone.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "check/picture/colour_picture.h"

namespace check {

enum class CopyClass {
  Right,        // every pixel as the platform's copy
  Shifted,      // right once moved by dx, dy
  WrongMirror,  // equal to another of the copies: not mirrored, or the wrong axis
  Filtered,     // colours that are neither the source's nor the white background: interpolated
  Wrong,
  Refused,  // the engine did not make the copy
  Failed,   // its child failed (crashed, hung, garbled) before answering the copy
};

const char* CopyClassName(CopyClass value) noexcept;

struct Classification {
  CopyClass copyClass = CopyClass::Wrong;
  int dx = 0;  // Shifted: how far right and down the engine's picture lies from the platform's
  int dy = 0;
  long long compared = 0;
  long long wrong = 0;  // pixels that differ from the platform's copy where they are
  std::string equals;   // WrongMirror: the copy it equals
};

// The expectations of the other copies of the same size, for WrongMirror.
struct OtherCopy {
  std::string handler;
  const ColourPicture* expected;
};

// The colours a copy may hold without filtering: the source picture's and white.
class ColourSet {
 public:
  explicit ColourSet(const ColourPicture& source);
  bool contains(std::uint32_t colour) const { return present_[colour & 0xFFFFFF]; }

 private:
  std::vector<bool> present_;
};

// A shift is looked for where the picture's content lies (what is not white); it must keep at
// least half of the pixels in the overlap.
Classification Classify(const ColourPicture& result, const ColourPicture& expected,
                        std::span<const OtherCopy> others, const ColourSet& colours);

}  // namespace check
