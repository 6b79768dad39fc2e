#include "check/engines/engine_classify.h"

#include <algorithm>
#include <array>

namespace check {

namespace {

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

// Whether result(x + dx, y + dy) == expected(x, y) wherever both exist, over at least half of
// the picture.
bool matchesShifted(const ColourPicture& result, const ColourPicture& expected, int dx, int dy) {
  const int x0 = std::max(0, -dx);
  const int x1 = std::min(expected.width, result.width - dx);
  const int y0 = std::max(0, -dy);
  const int y1 = std::min(expected.height, result.height - dy);
  if (x1 <= x0 || y1 <= y0) return false;
  const long long overlap = static_cast<long long>(x1 - x0) * (y1 - y0);
  if (2 * overlap < static_cast<long long>(expected.width) * expected.height) return false;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (result.at(x + dx, y + dy) != expected.at(x, y)) return false;
    }
  }
  return true;
}

// The shift that lines the result's content up with the expectation's, tried at either corner
// of the content (an edge of it may have been cut off).
std::optional<std::array<int, 2>> findShift(const ColourPicture& result,
                                            const ColourPicture& expected) {
  const auto r = contentBox(result);
  const auto e = contentBox(expected);
  if (!r || !e) return std::nullopt;
  const std::array<int, 2> xs{r->left - e->left, r->right - e->right};
  const std::array<int, 2> ys{r->top - e->top, r->bottom - e->bottom};
  for (const int dx : xs) {
    for (const int dy : ys) {
      if ((dx != 0 || dy != 0) && matchesShifted(result, expected, dx, dy)) {
        return std::array<int, 2>{dx, dy};
      }
    }
  }
  return std::nullopt;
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
  if (const auto shift = findShift(result, expected)) {
    c.copyClass = CopyClass::Shifted;
    c.dx = (*shift)[0];
    c.dy = (*shift)[1];
    return c;
  }
  const bool foreign = std::any_of(result.pixels.begin(), result.pixels.end(),
                                   [&](std::uint32_t colour) { return !colours.contains(colour); });
  c.copyClass = foreign ? CopyClass::Filtered : CopyClass::Wrong;
  return c;
}

}  // namespace check
