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

// Shifted: what the engine put in the strip that the shift uncovers, which the shift is found
// without.
enum class StripFill {
  None,      // not shifted
  White,     // the destination left as it was
  Edge,      // the picture's edge pixels repeated outwards
  Platform,  // the platform's pixels there
  Other,
};

// "white", "edge", "platform", "other"; "" for None.
const char* StripFillName(StripFill value) noexcept;

struct Classification {
  CopyClass copyClass = CopyClass::Wrong;
  // Shifted: the engine's picture lies dx pixels right and dy pixels down of the platform's
  // (negative: left, up), so that result(x + dx, y + dy) == expected(x, y).
  int dx = 0;
  int dy = 0;
  StripFill strip = StripFill::None;
  long long compared = 0;
  long long wrong = 0;  // pixels that differ from the platform's copy where they are
  std::string equals;   // WrongMirror: the copy it equals
  std::string why;      // Wrong: why no finer class could be told, when there is a reason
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

// A shift is found by comparing the two pictures where they overlap once moved, leaving out
// the strip the move uncovers, whatever the engine put there. Tried: every move of up to
// kNearShift pixels on each axis, and when none fits those that line up the edges of what is
// not white (a picture smaller than its pane, further off). The overlap must hold at least half
// of the pixels, and one move alone must fit: a picture that looks the same moved two ways
// (flat, striped) tells no shift and is Wrong, with why.
inline constexpr int kNearShift = 3;
Classification Classify(const ColourPicture& result, const ColourPicture& expected,
                        std::span<const OtherCopy> others, const ColourSet& colours);

}  // namespace check
