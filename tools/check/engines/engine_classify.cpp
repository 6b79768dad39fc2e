#include "check/engines/engine_classify.h"

#include <algorithm>
#include <array>

namespace check {

namespace {

struct Shift {
  int dx;
  int dy;
  bool operator==(const Shift&) const = default;
};

// The smallest rectangle holding every pixel that is not white, its edges included.
struct Box {
  int left;
  int top;
  int right;
  int bottom;
};

std::optional<Box> contentBox(const ColourPicture& picture) {
  std::optional<Box> box;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.at(x, y) == kWhite) continue;
      if (!box) box = Box{.left = x, .top = y, .right = x, .bottom = y};
      box->left = std::min(box->left, x);
      box->right = std::max(box->right, x);
      box->top = std::min(box->top, y);
      box->bottom = std::max(box->bottom, y);
    }
  }
  return box;
}

struct Shifts {
  std::vector<Shift> moves;
  void add(Shift s) {
    if ((s.dx != 0 || s.dy != 0) && std::find(moves.begin(), moves.end(), s) == moves.end()) {
      moves.push_back(s);
    }
  }
};

// Every move of up to kNearShift pixels a way.
std::vector<Shift> nearMoves() {
  Shifts shifts;
  for (int dy = -kNearShift; dy <= kNearShift; ++dy) {
    for (int dx = -kNearShift; dx <= kNearShift; ++dx) shifts.add({dx, dy});
  }
  return shifts.moves;
}

// The moves that line up a corner of the content (an edge of it may have been cut off), for a
// picture smaller than its pane that is further off.
std::vector<Shift> contentMoves(const ColourPicture& result, const ColourPicture& expected) {
  Shifts shifts;
  const auto r = contentBox(result);
  const auto e = contentBox(expected);
  if (!r || !e) return {};
  for (const int dx : {r->left - e->left, r->right - e->right}) {
    for (const int dy : {r->top - e->top, r->bottom - e->bottom}) shifts.add({dx, dy});
  }
  return shifts.moves;
}

// The expectation's pixels that a move keeps in the picture: x0 <= x < x1, y0 <= y < y1.
struct Overlap {
  int x0;
  int x1;
  int y0;
  int y1;
  bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

Overlap overlapOf(const ColourPicture& picture, Shift s) {
  return {.x0 = std::max(0, -s.dx),
          .x1 = std::min(picture.width, picture.width - s.dx),
          .y0 = std::max(0, -s.dy),
          .y1 = std::min(picture.height, picture.height - s.dy)};
}

// Where result and expected differ, a few, in the result's coordinates: a move that does not
// explain them is let go without a full comparison.
std::vector<std::array<int, 2>> someDifferences(const ColourPicture& result,
                                                const ColourPicture& expected) {
  constexpr std::size_t kMany = 64;
  std::vector<std::array<int, 2>> found;
  for (std::size_t i = 0; i < result.pixels.size() && found.size() < kMany; ++i) {
    if (result.pixels[i] == expected.pixels[i]) continue;
    found.push_back({static_cast<int>(i % result.width), static_cast<int>(i / result.width)});
  }
  return found;
}

// Whether result(x + dx, y + dy) == expected(x, y) over the overlap, which holds at least half
// of the picture.
bool fits(const ColourPicture& result, const ColourPicture& expected, Shift s,
          const std::vector<std::array<int, 2>>& differences) {
  const Overlap o = overlapOf(expected, s);
  if (o.x1 <= o.x0 || o.y1 <= o.y0) return false;
  const long long kept = static_cast<long long>(o.x1 - o.x0) * (o.y1 - o.y0);
  if (2 * kept < static_cast<long long>(expected.width) * expected.height) return false;
  for (const auto& [rx, ry] : differences) {
    const int x = rx - s.dx;
    const int y = ry - s.dy;
    if (o.holds(x, y) && result.at(rx, ry) != expected.at(x, y)) return false;
  }
  for (int y = o.y0; y < o.y1; ++y) {
    for (int x = o.x0; x < o.x1; ++x) {
      if (result.at(x + s.dx, y + s.dy) != expected.at(x, y)) return false;
    }
  }
  return true;
}

// What the strip the move uncovers holds in the result: its pixels outside the moved overlap,
// whole rows above and below it and the columns beside it.
StripFill stripOf(const ColourPicture& result, const ColourPicture& expected, Shift s) {
  const Overlap o = overlapOf(expected, s);
  const int left = o.x0 + s.dx;  // the overlap in the result's coordinates
  const int right = o.x1 - 1 + s.dx;
  const int top = o.y0 + s.dy;
  const int bottom = o.y1 - 1 + s.dy;
  bool white = true, edge = true, platform = true;
  const auto visit = [&](int x, int y) {
    const std::uint32_t colour = result.at(x, y);
    white = white && colour == kWhite;
    edge = edge && colour == result.at(std::clamp(x, left, right), std::clamp(y, top, bottom));
    platform = platform && colour == expected.at(x, y);
  };
  for (int y = 0; y < result.height; ++y) {
    const bool wholeRow = y < top || y > bottom;
    for (int x = 0; x < result.width; ++x) {
      if (!wholeRow && x == left) x = right + 1;  // past the overlap's columns
      if (x < result.width) visit(x, y);
    }
  }
  if (white) return StripFill::White;
  if (edge) return StripFill::Edge;
  return platform ? StripFill::Platform : StripFill::Other;
}

std::string shiftText(Shift s) {
  return std::to_string(s.dx) + "," + std::to_string(s.dy);
}

// The one move that fits, or why none can be told.
struct ShiftFound {
  std::optional<Shift> shift;
  std::string why;
};

// The moves of `moves` that fit, up to two.
std::vector<Shift> fitting(const ColourPicture& result, const ColourPicture& expected,
                           const std::vector<Shift>& moves,
                           const std::vector<std::array<int, 2>>& differences) {
  std::vector<Shift> found;
  for (const Shift s : moves) {
    if (found.size() < 2 && fits(result, expected, s, differences)) found.push_back(s);
  }
  return found;
}

ShiftFound findShift(const ColourPicture& result, const ColourPicture& expected) {
  const auto differences = someDifferences(result, expected);
  std::vector<Shift> found = fitting(result, expected, nearMoves(), differences);
  if (found.empty()) found = fitting(result, expected, contentMoves(result, expected), differences);
  if (found.size() == 2) {
    return {std::nullopt, "no shift can be told: the picture looks the same moved by " +
                              shiftText(found[0]) + " and by " + shiftText(found[1])};
  }
  if (found.empty()) return {};
  return {found.front(), {}};
}

}  // namespace

const char* CopyClassName(CopyClass value) noexcept {
  switch (value) {
    case CopyClass::Right:
      return "right";
    case CopyClass::Shifted:
      return "shifted";
    case CopyClass::WrongMirror:
      return "wrong-mirror";
    case CopyClass::Filtered:
      return "filtered";
    case CopyClass::Wrong:
      return "wrong";
    case CopyClass::Refused:
      return "refused";
    case CopyClass::Failed:
      return "failed";
  }
  return "wrong";
}

const char* StripFillName(StripFill value) noexcept {
  switch (value) {
    case StripFill::None:
      return "";
    case StripFill::White:
      return "white";
    case StripFill::Edge:
      return "edge";
    case StripFill::Platform:
      return "platform";
    case StripFill::Other:
      return "other";
  }
  return "other";
}

ColourSet::ColourSet(const ColourPicture& source) : present_(std::size_t{1} << 24) {
  for (const std::uint32_t colour : source.pixels) present_[colour & 0xFFFFFF] = true;
  present_[kWhite] = true;
}

Classification Classify(const ColourPicture& result, const ColourPicture& expected,
                        std::span<const OtherCopy> others, const ColourSet& colours) {
  Classification c;
  c.compared = static_cast<long long>(expected.width) * expected.height;
  if (result.width != expected.width || result.height != expected.height) {
    c.wrong = c.compared;
    return c;
  }
  for (std::size_t i = 0; i < result.pixels.size(); ++i) {
    if (result.pixels[i] != expected.pixels[i]) ++c.wrong;
  }
  if (c.wrong == 0) {
    c.copyClass = CopyClass::Right;
    return c;
  }
  for (const OtherCopy& other : others) {
    if (other.expected->pixels == result.pixels) {
      c.copyClass = CopyClass::WrongMirror;
      c.equals = other.handler;
      return c;
    }
  }
  ShiftFound found = findShift(result, expected);
  if (found.shift) {
    c.copyClass = CopyClass::Shifted;
    c.dx = found.shift->dx;
    c.dy = found.shift->dy;
    c.strip = stripOf(result, expected, *found.shift);
    return c;
  }
  const bool foreign = std::any_of(result.pixels.begin(), result.pixels.end(),
                                   [&](std::uint32_t colour) { return !colours.contains(colour); });
  c.copyClass = foreign ? CopyClass::Filtered : CopyClass::Wrong;
  if (!foreign) c.why = std::move(found.why);
  return c;
}

}  // namespace check
