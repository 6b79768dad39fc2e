// The Vulkan engine's devices: each one the loader offers (vkEnumeratePhysicalDevices), named
// from its device name; the one a child runs, with a queue that blits, the source format it
// blits from, and its memory types, set up once when the engine opens.
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vulkan_engine {

// A Vulkan structure of its type, every other member zero.
template <class T>
T made(VkStructureType type) {
  T value{};
  value.sType = type;
  return value;
}

struct SourceFormat {
  VkFormat format;
  const char* name;
  int bytes;
  bool redFirst;
};

// The device and what a copy needs of it.
struct State {
  VkInstance instance = VK_NULL_HANDLE;
  VkPhysicalDevice physical = VK_NULL_HANDLE;
  VkDevice device = VK_NULL_HANDLE;
  VkQueue queue = VK_NULL_HANDLE;
  VkCommandPool pool = VK_NULL_HANDLE;
  const SourceFormat* source = nullptr;
  VkPhysicalDeviceMemoryProperties memory{};
  std::uint32_t maxSide = 0;
};

// The devices' short names ("llvmpipe" for lavapipe), in the loader's order.
std::vector<std::string> DeviceNames();

// Sets `device` up (one of DeviceNames(); null: the first), its driver's name and version into
// `version` and the source format it blits from into `format`; null with why not in `reason`.
State* OpenDevice(const char* device, char* version, char* format, char* reason);
void CloseDevice(State* state);

}  // namespace vulkan_engine
