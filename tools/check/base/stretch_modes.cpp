/*
 * Translates stretch modes to and from their names by walking one table, kModes, from the top.
 * Each mode stands in it under two names, so both directions depend on the table's order and
 * spelling.
 */
#include "check/base/stretch_modes.h"

#include <algorithm>
#include <array>

#include "gdi/gdi.h"

namespace check {

namespace {

struct NamedMode {
  std::string_view name;
  int mode;
};

// The plain names come before their STRETCH_ twins because StretchModeName returns the first
// match: COLORONCOLOR, not STRETCH_DELETESCANS.
constexpr std::array kModes{
    NamedMode{"BLACKONWHITE", BLACKONWHITE},        NamedMode{"WHITEONBLACK", WHITEONBLACK},
    NamedMode{"COLORONCOLOR", COLORONCOLOR},        NamedMode{"HALFTONE", HALFTONE},
    NamedMode{"STRETCH_ANDSCANS", BLACKONWHITE},    NamedMode{"STRETCH_ORSCANS", WHITEONBLACK},
    NamedMode{"STRETCH_DELETESCANS", COLORONCOLOR}, NamedMode{"STRETCH_HALFTONE", HALFTONE},
};

char upper(char c) noexcept {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameName(std::string_view name, std::string_view text) noexcept {
  // Only `text` is raised to capitals, so `name` must come from the table, whose names are in
  // capitals already.
  return std::ranges::equal(name, text, {}, {}, upper);
}

}  // namespace

std::optional<int> StretchModeNamed(std::string_view name) noexcept {
  for (const NamedMode& m : kModes) {
    if (sameName(m.name, name)) return m.mode;
  }
  return std::nullopt;
}

std::vector<std::string_view> StretchModesBeginning(std::string_view text) {
  std::vector<std::string_view> names;
  if (text.empty()) return names;
  for (const NamedMode& m : kModes) {
    // A whole name is returned alone, dropping whatever was collected before it.
    if (sameName(m.name, text)) return {m.name};
    if (m.name.size() > text.size() && sameName(m.name.substr(0, text.size()), text)) {
      names.push_back(m.name);
    }
  }
  return names;
}

const char* StretchModeName(int mode) noexcept {
  for (const NamedMode& m : kModes) {
    // data() serves as a C string because each name views a whole string literal.
    if (m.mode == mode) return m.name.data();
  }
  return "?";
}

}  // namespace check
