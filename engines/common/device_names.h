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

inline constexpr std::size_t kMaxDeviceName = 40;

// "llvmpipe (LLVM 15.0.6, 256 bits)" -> "llvmpipe", "AMD Radeon RX 580 (polaris10, ...)" ->
// "amd-radeon-rx-580": the words before the first group in parentheses set apart by a space
// (they carry versions that change with every update), lower-case, a dash between two, as many
// whole words as fit in kMaxDeviceName less room for UniqueDeviceName's "-NN"; "device" when
// nothing is left.
inline std::string ShortDeviceName(std::string_view description) {
  const std::size_t group = description.find(" (");
  if (group != std::string_view::npos) description = description.substr(0, group);
  constexpr std::size_t kRoom = kMaxDeviceName - 4;
  std::string name;
  std::string word;
  bool full = false;  // a word did not fit: none after it either
  const auto take = [&] {
    if (word.empty() || full) {
    } else if (name.empty()) {
      name = word.substr(0, kRoom);
    } else if (name.size() + 1 + word.size() <= kRoom) {
      name += "-" + word;
    } else {
      full = true;
    }
    word.clear();
  };
  for (const char c : description) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80 && std::isalnum(u) != 0) {
      word += static_cast<char>(std::tolower(u));
    } else {
      take();
    }
  }
  take();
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
