// An engine instance's name: the engine's own (pixman, and an engine of more than one device
// when its module names none) or ENGINE@DEVICE, one device of it (gl@llvmpipe, vulkan@llvmpipe).
// Each instance runs in a child of its own and is a row of every output under that name.
#pragma once

#include <string>
#include <string_view>

namespace check {

struct InstanceName {
  std::string engine;
  std::string device;  // empty: the engine's default device
};

inline InstanceName SplitInstance(std::string_view name) {
  const std::size_t at = name.find('@');
  if (at == std::string_view::npos) return {std::string(name), {}};
  return {std::string(name.substr(0, at)), std::string(name.substr(at + 1))};
}

inline std::string InstanceOf(const std::string& engine, const std::string& device) {
  return device.empty() ? engine : engine + "@" + device;
}

}  // namespace check
