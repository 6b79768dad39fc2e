/*
 * Finds, opens and closes the Vulkan device that the copies run on. OpenDevice goes from instance
 * to physical device, source format, queue family, logical device and command pool, filling one
 * State that its caller owns until CloseDevice. Each failure on the way writes a reason, destroys
 * the handles made so far and returns null. DeviceNames lists names through the same helper that
 * OpenDevice matches against, so both build them alike.
 */
#include "engines/vulkan/vulkan_device.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engines/common/device_names.h"
#include "engines/engine_abi.h"

namespace vulkan_engine {

namespace {

// In order of preference, since OpenDevice takes the first one the device can blit from: the
// 24-bit formats with 3 bytes a pixel, then the 32-bit one with 4. The last field marks red first.
// State keeps a pointer into this table, which lives as long as the program.
constexpr SourceFormat kSourceFormats[] = {
    {VK_FORMAT_B8G8R8_UNORM, "VK_FORMAT_B8G8R8_UNORM", 3, false},
    {VK_FORMAT_R8G8B8_UNORM, "VK_FORMAT_R8G8B8_UNORM (red first)", 3, true},
    {VK_FORMAT_B8G8R8A8_UNORM, "VK_FORMAT_B8G8R8A8_UNORM (the device blits no 24-bit format)", 4,
     false},
};

// Children go before their parents: the pool needs the device, and the device needs the instance.
// Null handles are skipped, so a State opened only in part can be passed; the State object itself
// is left to its owner.
void destroy(State& s) {
  if (s.pool != VK_NULL_HANDLE) vkDestroyCommandPool(s.device, s.pool, nullptr);
  if (s.device != VK_NULL_HANDLE) vkDestroyDevice(s.device, nullptr);
  if (s.instance != VK_NULL_HANDLE) vkDestroyInstance(s.instance, nullptr);
}

State* failOpen(State& s, char* reason, const char* what, VkResult result) {
  std::snprintf(reason, STRETCHBLT_TEXT_BYTES, "%s (VkResult %d)", what, result);
  destroy(s);
  return nullptr;
}

bool canBlit(VkPhysicalDevice device, VkFormat format, VkFormatFeatureFlags feature) {
  VkFormatProperties properties{};
  vkGetPhysicalDeviceFormatProperties(device, format, &properties);
  // Every bit asked for must be there, not just one. The optimal tiling features are the ones that
  // count because Copy::image creates its images with that tiling.
  return (properties.optimalTilingFeatures & feature) == feature;
}

int graphicsQueueFamily(VkPhysicalDevice device) {
  std::uint32_t count = 0;
  vkGetPhysicalDeviceQueueFamilyProperties(device, &count, nullptr);
  std::vector<VkQueueFamilyProperties> families(count);
  vkGetPhysicalDeviceQueueFamilyProperties(device, &count, families.data());
  for (std::uint32_t i = 0; i < count; ++i) {
    // Blit commands need a queue with graphics support; the first such family is taken, and -1
    // means there is none.
    if (families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) return static_cast<int>(i);
  }
  return -1;
}

// The driver's own name and version where the device tells them (Vulkan 1.2), else its number.
void describeDevice(VkPhysicalDevice device, const VkPhysicalDeviceProperties& properties,
                    std::uint32_t instanceVersion, char* version) {
  char driver[256];
  std::snprintf(driver, sizeof driver, "driver version 0x%X", properties.driverVersion);
  // Both versions have to reach 1.2: the device's for the driver properties structure, and the
  // instance's for calling beyond 1.0. Otherwise the number written above stands.
  if (properties.apiVersion >= VK_API_VERSION_1_2 && instanceVersion >= VK_API_VERSION_1_2) {
    auto names =
        made<VkPhysicalDeviceDriverProperties>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DRIVER_PROPERTIES);
    auto all = made<VkPhysicalDeviceProperties2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2);
    all.pNext = &names;
    vkGetPhysicalDeviceProperties2(device, &all);
    // The limits keep the text whole in its 256 bytes: 7 for "driver ", at most 100, 2 for the
    // comma and space, and at most 120 make 229 and the closing zero.
    std::snprintf(driver, sizeof driver, "driver %.100s, %.120s", names.driverName,
                  names.driverInfo);
  }
  std::snprintf(version, STRETCHBLT_TEXT_BYTES, "Vulkan %u.%u.%u; %.120s; %.200s",
                VK_API_VERSION_MAJOR(properties.apiVersion),
                VK_API_VERSION_MINOR(properties.apiVersion),
                VK_API_VERSION_PATCH(properties.apiVersion), properties.deviceName, driver);
}

// An instance of 1.2 where the loader has it, for the driver's name; the copy itself needs
// only 1.0. Its API version in `api`.
VkResult createInstance(VkInstance& instance, std::uint32_t& api) {
  auto app = made<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
  app.pApplicationName = "stretchblt-check";
  std::uint32_t loader = VK_API_VERSION_1_0;
  if (vkEnumerateInstanceVersion(&loader) != VK_SUCCESS) loader = VK_API_VERSION_1_0;
  // A loader of 1.3 gives 1.2 and one of 1.1 gives 1.1. `api` gets the version asked for, which
  // describeDevice later compares.
  app.apiVersion = api = std::min<std::uint32_t>(loader, VK_API_VERSION_1_2);
  auto instanceInfo = made<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
  instanceInfo.pApplicationInfo = &app;
  return vkCreateInstance(&instanceInfo, nullptr, &instance);
}

// The instance's devices, each with its short name, in the loader's order.
std::vector<std::pair<VkPhysicalDevice, std::string>> namedDevices(VkInstance instance) {
  std::uint32_t count = 0;
  std::vector<VkPhysicalDevice> devices;
  if (vkEnumeratePhysicalDevices(instance, &count, nullptr) == VK_SUCCESS && count > 0) {
    devices.resize(count);
    // Only negative results are errors. VK_INCOMPLETE is positive and leaves in `count` the number
    // of devices written, to which the list is then cut.
    if (vkEnumeratePhysicalDevices(instance, &count, devices.data()) < 0) count = 0;
    devices.resize(count);
  }
  std::vector<std::string> names;
  std::vector<std::pair<VkPhysicalDevice, std::string>> named;
  for (VkPhysicalDevice device : devices) {
    VkPhysicalDeviceProperties properties{};
    vkGetPhysicalDeviceProperties(device, &properties);
    // The names given so far are passed along, so a name depends on the devices before it as well
    // as on its own device.
    names.push_back(
        engines::UniqueDeviceName(names, engines::ShortDeviceName(properties.deviceName)));
    named.emplace_back(device, names.back());
  }
  return named;
}

}  // namespace

std::vector<std::string> DeviceNames() {
  VkInstance instance = VK_NULL_HANDLE;
  std::uint32_t api = 0;
  std::vector<std::string> names;
  // An instance that cannot be created gives an empty list, the same as one without devices.
  if (createInstance(instance, api) != VK_SUCCESS) return names;
  for (const auto& [device, name] : namedDevices(instance)) names.push_back(name);
  vkDestroyInstance(instance, nullptr);
  return names;
}

State* OpenDevice(const char* device, char* version, char* format, char* reason) {
  // The pointer frees only the State's own memory, not its Vulkan handles, so each early return
  // below has to call destroy, directly or through failOpen.
  auto s = std::make_unique<State>();
  std::uint32_t api = 0;
  VkResult result = createInstance(s->instance, api);
  if (result != VK_SUCCESS) return failOpen(*s, reason, "no Vulkan instance", result);
  for (const auto& [physical, name] : namedDevices(s->instance)) {
    // Without a name the loader's first device is taken; with one, only an exact match will do.
    if (device == nullptr || name == device) {
      s->physical = physical;
      break;
    }
  }
  if (s->physical == VK_NULL_HANDLE && device == nullptr) {
    return failOpen(*s, reason, "no Vulkan device (Mesa's lavapipe: mesa-vulkan-drivers)",
                    VK_ERROR_INITIALIZATION_FAILED);
  }
  // Reached only with a name that matched nothing, so the message gives that name, cut to 64
  // characters, instead of a VkResult.
  if (s->physical == VK_NULL_HANDLE) {
    std::snprintf(reason, STRETCHBLT_TEXT_BYTES, "no Vulkan device %.64s here", device);
    destroy(*s);
    return nullptr;
  }
  VkPhysicalDeviceProperties properties{};
  vkGetPhysicalDeviceProperties(s->physical, &properties);
  s->maxSide = properties.limits.maxImageDimension2D;
  describeDevice(s->physical, properties, api, version);
  for (const SourceFormat& candidate : kSourceFormats) {
    if (canBlit(s->physical, candidate.format, VK_FORMAT_FEATURE_BLIT_SRC_BIT)) {
      s->source = &candidate;
      break;
    }
  }
  const int family = graphicsQueueFamily(s->physical);
  // All three are needed: a format to blit from, BGRA to blit into, and a graphics queue. The
  // lines below read s->source and use `family` as an index on the strength of this test.
  if (s->source == nullptr ||
      !canBlit(s->physical, VK_FORMAT_B8G8R8A8_UNORM, VK_FORMAT_FEATURE_BLIT_DST_BIT) ||
      family < 0) {
    return failOpen(*s, reason, "the device blits none of the formats asked for",
                    VK_ERROR_FORMAT_NOT_SUPPORTED);
  }
  std::snprintf(format, STRETCHBLT_TEXT_BYTES, "%s", s->source->name);
  // Kept in the State so that Copy::allocate can look through the memory types without asking the
  // device for each allocation.
  vkGetPhysicalDeviceMemoryProperties(s->physical, &s->memory);
  const float priority = 1.0f;
  auto queueInfo = made<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
  queueInfo.queueFamilyIndex = static_cast<std::uint32_t>(family);
  queueInfo.queueCount = 1;
  queueInfo.pQueuePriorities = &priority;
  auto deviceInfo = made<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO);
  deviceInfo.queueCreateInfoCount = 1;
  deviceInfo.pQueueCreateInfos = &queueInfo;
  result = vkCreateDevice(s->physical, &deviceInfo, nullptr, &s->device);
  if (result != VK_SUCCESS) return failOpen(*s, reason, "no Vulkan logical device", result);
  vkGetDeviceQueue(s->device, queueInfo.queueFamilyIndex, 0, &s->queue);
  auto poolInfo = made<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
  // Must be the queue's own family, as command buffers can be submitted only to queues of the
  // family their pool was made for.
  poolInfo.queueFamilyIndex = queueInfo.queueFamilyIndex;
  result = vkCreateCommandPool(s->device, &poolInfo, nullptr, &s->pool);
  if (result != VK_SUCCESS) return failOpen(*s, reason, "no command pool", result);
  // Ownership passes to the caller, who gives the State back to CloseDevice.
  return s.release();
}

// Takes a State from OpenDevice, not null. Every Copy made with it has to be gone first, since a
// Copy's destructor still uses the device and the command pool.
void CloseDevice(State* state) {
  destroy(*state);
  delete state;
}

}  // namespace vulkan_engine
