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

constexpr std::array kModes{
    NamedMode{"BLACKONWHITE", BLACKONWHITE},        NamedMode{"WHITEONBLACK", WHITEONBLACK},
    NamedMode{"COLORONCOLOR", COLORONCOLOR},        NamedMode{"HALFTONE", HALFTONE},
    NamedMode{"STRETCH_ANDSCANS", BLACKONWHITE},    NamedMode{"STRETCH_ORSCANS", WHITEONBLACK},
    NamedMode{"STRETCH_DELETESCANS", COLORONCOLOR}, NamedMode{"STRETCH_HALFTONE", HALFTONE},
};

}  // namespace

std::optional<int> StretchModeNamed(std::string_view name) noexcept {
  const auto upper = [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  };
  for (const NamedMode& m : kModes) {
    if (std::ranges::equal(m.name, name, {}, {}, upper)) return m.mode;
  }
  return std::nullopt;
}

const char* StretchModeName(int mode) noexcept {
  for (const NamedMode& m : kModes) {
    if (m.mode == mode) return m.name.data();
  }
  return "?";
}

}  // namespace check
