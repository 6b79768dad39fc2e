// For the engines with more than one device (gl, vulkan): a device's short name, as the
// checker's `--engine ENGINE@NAME` takes it, made from the name its driver gives it, and the
// list of names as the table's `devices` hands it back. A name is lower-case letters, digits
// and dashes, so that it needs no quoting in a shell and stays the same from run to run.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engines/engine_abi.h"

namespace engines {

inline constexpr std::size_t kMaxDeviceName = 32;

// "llvmpipe (LLVM 15.0.6, 256 bits)" -> "llvmpipe", "AMD Radeon RX 580 (polaris10, ...)" ->
// "amd-radeon-rx-580": the words before the first parenthesis (they carry versions that change
// with every update), each run of other characters one dash; "device" when nothing is left.
inline std::string ShortDeviceName(std::string_view description) {
  const std::size_t open = description.find('(');
  if (open != std::string_view::npos && open > 0) description = description.substr(0, open);
  std::string name;
  bool dash = false;
  for (const char c : description) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80 && std::isalnum(u) != 0) {
      if (dash && !name.empty()) name += '-';
      name += static_cast<char>(std::tolower(u));
      dash = false;
    } else {
      dash = true;
    }
    if (name.size() >= kMaxDeviceName - 4) break;  // room for UniqueDeviceName's "-NN"
  }
  return name.empty() ? "device" : name;
}

// What the checker takes from a module as a device's name (outside input: the module may be
// another's): 1 to kMaxDeviceName lower-case letters, digits and dashes, a letter or digit first.
inline bool IsDeviceName(std::string_view name) {
  if (name.empty() || name.size() > kMaxDeviceName || name.front() == '-') return false;
  for (const char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

// The device names of `text`, one a line: each that IsDeviceName, once.
inline std::vector<std::string> DeviceLines(std::string_view text) {
  std::vector<std::string> names;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string name(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!IsDeviceName(name)) continue;
    bool seen = false;
    for (const std::string& n : names) seen = seen || n == name;
    if (!seen) names.push_back(name);
  }
  return names;
}

// `name`, or with "-2", "-3", ... where `names` has it already (two cards of one model).
inline std::string UniqueDeviceName(const std::vector<std::string>& names,
                                    const std::string& name) {
  const auto taken = [&](const std::string& candidate) {
    for (const std::string& n : names) {
      if (n == candidate) return true;
    }
    return false;
  };
  std::string unique = name;
  for (int i = 2; taken(unique); ++i) unique = name + "-" + std::to_string(i);
  return unique;
}

// The names one a line into `out` (STRETCHBLT_TEXT_BYTES), as many as fit; their count.
inline int WriteDeviceNames(const std::vector<std::string>& names, char* out) {
  std::string text;
  int count = 0;
  for (const std::string& name : names) {
    if (text.size() + name.size() + 1 >= STRETCHBLT_TEXT_BYTES) break;
    text += name + "\n";
    ++count;
  }
  std::snprintf(out, STRETCHBLT_TEXT_BYTES, "%s", text.c_str());
  return count;
}

}  // namespace engines
