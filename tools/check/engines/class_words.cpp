/*
 * Puts an engine copy's classification into words, in a short form for tables and a longer one for
 * a reader. The longer form starts from the shorter and adds a bracketed part: the shift's
 * direction and strip filling, or else the classifier's reason when it gave one.
 */
#include "check/engines/class_words.h"

#include <cstdlib>

namespace check {

namespace {

// Drops the sign, since the caller's words carry the direction, and ends in a space so that they
// can follow directly.
std::string pixels(int n) {
  return std::to_string(std::abs(n)) + " px ";
}

}  // namespace

std::string ClassText(const Classification& c) {
  std::string text = CopyClassName(c.copyClass);
  if (c.copyClass == CopyClass::Shifted) {
    text += " " + std::to_string(c.dx) + "," + std::to_string(c.dy);
  } else if (c.copyClass == CopyClass::WrongMirror) {
    text += " (= " + c.equals + ")";
  }
  return text;
}

// Positive dy is down and positive dx is right, vertical part first: (-1, 2) gives "2 px too low,
// 1 px too far left".
std::string ShiftWords(int dx, int dy) {
  std::string vertical = dy == 0 ? "" : pixels(dy) + (dy < 0 ? "too high" : "too low");
  std::string horizontal = dx == 0 ? "" : pixels(dx) + (dx < 0 ? "too far left" : "too far right");
  if (vertical.empty()) return horizontal;
  return horizontal.empty() ? vertical : vertical + ", " + horizontal;
}

std::string StripWords(StripFill strip) {
  switch (strip) {
    case StripFill::None:
      return {};
    case StripFill::White:
      return "white";
    case StripFill::Edge:
      return "the edge pixels repeated";
    case StripFill::Platform:
      return "the platform's pixels";
    case StripFill::Other:
      return "other pixels";
  }
  return {};
}

std::string ClassSentence(const Classification& c) {
  std::string text = ClassText(c);
  if (c.copyClass == CopyClass::Shifted) {
    text += " (" + ShiftWords(c.dx, c.dy) + "; the uncovered strip " + StripWords(c.strip) + ")";
  } else if (!c.why.empty()) {
    text += " (" + c.why + ")";
  }
  return text;
}

}  // namespace check
