// The Vulkan engine's device: the first one the loader offers, with a queue that blits, the
// source format it blits from, and its memory types; set up once when the engine opens.
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>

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

// Sets the device up, its driver's name and version into `version` and the source format it
// blits from into `format`; null with why not in `reason`.
State* OpenDevice(char* version, char* format, char* reason);
void CloseDevice(State* state);

}  // namespace vulkan_engine
