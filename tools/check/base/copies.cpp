/*
 * Keeps the one fixed table of copies and answers questions about it. The button and stretched
 * lists are views of its two halves, and a title is made by finding the handler's row and putting
 * its mirror into words. The table is static, so the spans and pointers handed out stay valid for
 * the whole run.
 */
#include "check/base/copies.h"

#include <array>

namespace check {

namespace {

constexpr CopyCase button(const char* handler, const char* target, Mirror mirror) {
  return {.handler = handler, .target = target, .mirror = mirror, .stretched = false};
}

constexpr CopyCase stretched(const char* handler, const char* target, Mirror mirror) {
  return {.handler = handler, .target = target, .mirror = mirror, .stretched = true};
}

constexpr std::array kCopies{
    button("Button1Click", "Image2", Mirror::None),
    button("Button2Click", "Image3", Mirror::Vertical),
    button("Button3Click", "Image4", Mirror::Horizontal),
    button("Button4Click", "Image5", Mirror::Both),
    stretched("stretched", "Stretch1", Mirror::None),
    stretched("stretched-y", "Stretch2", Mirror::Vertical),
    stretched("stretched-x", "Stretch3", Mirror::Horizontal),
    stretched("stretched-xy", "Stretch4", Mirror::Both),
};

// Splits the table by position: rows 0 to 3 are the buttons, the rest are stretched. A button row
// added above must raise it.
constexpr std::size_t kButtons = 4;

}  // namespace

std::span<const CopyCase> Copies() noexcept {
  return kCopies;
}

std::span<const CopyCase> ButtonCopies() noexcept {
  return Copies().first(kButtons);
}

std::span<const CopyCase> StretchedCopies() noexcept {
  return Copies().subspan(kButtons);
}

std::string CopyDoes(const CopyCase& copy) {
  // Indexed by the Mirror value, so the order of the words must follow that of the enumerators.
  static constexpr const char* kMirrors[] = {"straight", "mirrored top to bottom",
                                             "mirrored left to right", "mirrored both ways"};
  const char* mirror = kMirrors[static_cast<int>(copy.mirror)];
  if (!copy.stretched) return mirror;
  return std::string(copy.mirror == Mirror::None ? "stretched " : "stretched, ") + mirror;
}

// Compares the text, not the pointers, and ignores the target.
const CopyCase* CopyOf(std::string_view handler) noexcept {
  for (const CopyCase& copy : kCopies) {
    if (handler == copy.handler) return &copy;
  }
  return nullptr;
}

std::string CopyTitle(std::string_view handler) {
  const CopyCase* copy = CopyOf(handler);
  if (copy == nullptr) return std::string(handler);
  return std::string(copy->handler) + " -> " + copy->target + ", " + CopyDoes(*copy);
}

}  // namespace check
