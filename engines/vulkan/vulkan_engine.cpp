// Vulkan: vkCmdBlitImage with the source offsets reversed for a mirror, VK_FILTER_NEAREST, on
// the first device (Mesa's lavapipe here). A blit must stay inside its images, so the source
// rectangle is clipped to the picture first, and the destination with it along the blit's own
// mapping, as a program has to. The source format is the first of B8G8R8, R8G8B8, B8G8R8A8
// that the device can blit from; the destination is B8G8R8A8, cleared white.
#include <vulkan/vulkan.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "engines/common/clip.h"
#include "engines/common/whole_pixels.h"
#include "engines/engine_abi.h"

namespace {

const char* const kIdioms[] = {"vkCmdBlitImage with reversed source offsets"};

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

constexpr SourceFormat kSourceFormats[] = {
    {VK_FORMAT_B8G8R8_UNORM, "VK_FORMAT_B8G8R8_UNORM", 3, false},
    {VK_FORMAT_R8G8B8_UNORM, "VK_FORMAT_R8G8B8_UNORM (red first)", 3, true},
    {VK_FORMAT_B8G8R8A8_UNORM, "VK_FORMAT_B8G8R8A8_UNORM (the device blits no 24-bit format)", 4,
     false},
};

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

void destroy(State& s) {
  if (s.pool != VK_NULL_HANDLE) vkDestroyCommandPool(s.device, s.pool, nullptr);
  if (s.device != VK_NULL_HANDLE) vkDestroyDevice(s.device, nullptr);
  if (s.instance != VK_NULL_HANDLE) vkDestroyInstance(s.instance, nullptr);
}

void* failOpen(State& s, char* reason, const char* what, VkResult result) {
  std::snprintf(reason, STRETCHBLT_TEXT_BYTES, "%s (VkResult %d)", what, result);
  destroy(s);
  return nullptr;
}

bool canBlit(VkPhysicalDevice device, VkFormat format, VkFormatFeatureFlags feature) {
  VkFormatProperties properties{};
  vkGetPhysicalDeviceFormatProperties(device, format, &properties);
  return (properties.optimalTilingFeatures & feature) == feature;
}

int graphicsQueueFamily(VkPhysicalDevice device) {
  std::uint32_t count = 0;
  vkGetPhysicalDeviceQueueFamilyProperties(device, &count, nullptr);
  std::vector<VkQueueFamilyProperties> families(count);
  vkGetPhysicalDeviceQueueFamilyProperties(device, &count, families.data());
  for (std::uint32_t i = 0; i < count; ++i) {
    if (families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) return static_cast<int>(i);
  }
  return -1;
}

// The driver's own name and version where the device tells them (Vulkan 1.2), else its number.
void describeDevice(VkPhysicalDevice device, const VkPhysicalDeviceProperties& properties,
                    std::uint32_t instanceVersion, char* version) {
  char driver[256];
  std::snprintf(driver, sizeof driver, "driver version 0x%X", properties.driverVersion);
  if (properties.apiVersion >= VK_API_VERSION_1_2 && instanceVersion >= VK_API_VERSION_1_2) {
    auto names =
        made<VkPhysicalDeviceDriverProperties>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DRIVER_PROPERTIES);
    auto all = made<VkPhysicalDeviceProperties2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2);
    all.pNext = &names;
    vkGetPhysicalDeviceProperties2(device, &all);
    std::snprintf(driver, sizeof driver, "driver %.100s, %.120s", names.driverName,
                  names.driverInfo);
  }
  std::snprintf(version, STRETCHBLT_TEXT_BYTES, "Vulkan %u.%u.%u; %.120s; %.200s",
                VK_API_VERSION_MAJOR(properties.apiVersion),
                VK_API_VERSION_MINOR(properties.apiVersion),
                VK_API_VERSION_PATCH(properties.apiVersion), properties.deviceName, driver);
}

void* open(char* version, char* format, char* reason) {
  auto s = std::make_unique<State>();
  auto app = made<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
  app.pApplicationName = "stretchblt-check";
  // 1.2 where the loader has it, for the driver's name; the copy itself needs only 1.0.
  std::uint32_t loader = VK_API_VERSION_1_0;
  if (vkEnumerateInstanceVersion(&loader) != VK_SUCCESS) loader = VK_API_VERSION_1_0;
  app.apiVersion = std::min<std::uint32_t>(loader, VK_API_VERSION_1_2);
  auto instanceInfo = made<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
  instanceInfo.pApplicationInfo = &app;
  VkResult result = vkCreateInstance(&instanceInfo, nullptr, &s->instance);
  if (result != VK_SUCCESS) return failOpen(*s, reason, "no Vulkan instance", result);
  std::uint32_t count = 1;
  result = vkEnumeratePhysicalDevices(s->instance, &count, &s->physical);
  if ((result != VK_SUCCESS && result != VK_INCOMPLETE) || count == 0) {
    return failOpen(*s, reason, "no Vulkan device (Mesa's lavapipe: mesa-vulkan-drivers)", result);
  }
  VkPhysicalDeviceProperties properties{};
  vkGetPhysicalDeviceProperties(s->physical, &properties);
  s->maxSide = properties.limits.maxImageDimension2D;
  describeDevice(s->physical, properties, app.apiVersion, version);
  for (const SourceFormat& candidate : kSourceFormats) {
    if (canBlit(s->physical, candidate.format, VK_FORMAT_FEATURE_BLIT_SRC_BIT)) {
      s->source = &candidate;
      break;
    }
  }
  const int family = graphicsQueueFamily(s->physical);
  if (s->source == nullptr ||
      !canBlit(s->physical, VK_FORMAT_B8G8R8A8_UNORM, VK_FORMAT_FEATURE_BLIT_DST_BIT) ||
      family < 0) {
    return failOpen(*s, reason, "the device blits none of the formats asked for",
                    VK_ERROR_FORMAT_NOT_SUPPORTED);
  }
  std::snprintf(format, STRETCHBLT_TEXT_BYTES, "%s", s->source->name);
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
  poolInfo.queueFamilyIndex = queueInfo.queueFamilyIndex;
  result = vkCreateCommandPool(s->device, &poolInfo, nullptr, &s->pool);
  if (result != VK_SUCCESS) return failOpen(*s, reason, "no command pool", result);
  return s.release();
}

// The resources of one copy, freed together.
struct Copy {
  const State& s;
  VkImage source = VK_NULL_HANDLE;
  VkImage dest = VK_NULL_HANDLE;
  VkBuffer upload = VK_NULL_HANDLE;
  VkBuffer download = VK_NULL_HANDLE;
  std::vector<VkDeviceMemory> memories;
  VkCommandBuffer commands = VK_NULL_HANDLE;
  VkFence fence = VK_NULL_HANDLE;
  VkResult result = VK_SUCCESS;
  const char* failed = nullptr;

  explicit Copy(const State& state) : s(state) {}
  ~Copy() {
    if (fence != VK_NULL_HANDLE) vkDestroyFence(s.device, fence, nullptr);
    if (commands != VK_NULL_HANDLE) vkFreeCommandBuffers(s.device, s.pool, 1, &commands);
    for (VkImage image : {source, dest}) {
      if (image != VK_NULL_HANDLE) vkDestroyImage(s.device, image, nullptr);
    }
    for (VkBuffer buffer : {upload, download}) {
      if (buffer != VK_NULL_HANDLE) vkDestroyBuffer(s.device, buffer, nullptr);
    }
    for (VkDeviceMemory memory : memories) vkFreeMemory(s.device, memory, nullptr);
  }
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;

  bool check(VkResult r, const char* what) {
    if (r != VK_SUCCESS && failed == nullptr) {
      result = r;
      failed = what;
    }
    return failed == nullptr;
  }

  // Memory with `flags` for `requirements`, bound by `bind`; null on failure.
  VkDeviceMemory allocate(const VkMemoryRequirements& requirements, VkMemoryPropertyFlags flags) {
    for (std::uint32_t i = 0; i < s.memory.memoryTypeCount; ++i) {
      if ((requirements.memoryTypeBits & (1u << i)) &&
          (s.memory.memoryTypes[i].propertyFlags & flags) == flags) {
        auto info = made<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
        info.allocationSize = requirements.size;
        info.memoryTypeIndex = i;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        if (!check(vkAllocateMemory(s.device, &info, nullptr, &memory), "vkAllocateMemory")) {
          return VK_NULL_HANDLE;
        }
        memories.push_back(memory);
        return memory;
      }
    }
    check(VK_ERROR_OUT_OF_DEVICE_MEMORY, "no memory type fits");
    return VK_NULL_HANDLE;
  }

  VkImage image(VkFormat format, int width, int height) {
    auto info = made<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = format;
    info.extent = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1};
    info.mipLevels = 1;
    info.arrayLayers = 1;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    VkImage made = VK_NULL_HANDLE;
    if (!check(vkCreateImage(s.device, &info, nullptr, &made), "vkCreateImage")) return made;
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(s.device, made, &requirements);
    const VkDeviceMemory memory = allocate(requirements, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (memory != VK_NULL_HANDLE) check(vkBindImageMemory(s.device, made, memory, 0), "bind");
    return made;
  }

  // A host-visible buffer of `size` bytes and its mapping.
  VkBuffer buffer(VkDeviceSize size, VkBufferUsageFlags usage, void** mapped) {
    auto info = made<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    info.size = size;
    info.usage = usage;
    VkBuffer made = VK_NULL_HANDLE;
    if (!check(vkCreateBuffer(s.device, &info, nullptr, &made), "vkCreateBuffer")) return made;
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(s.device, made, &requirements);
    const VkDeviceMemory memory = allocate(
        requirements, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    if (memory == VK_NULL_HANDLE) return made;
    if (check(vkBindBufferMemory(s.device, made, memory, 0), "bind")) {
      check(vkMapMemory(s.device, memory, 0, size, 0, mapped), "vkMapMemory");
    }
    return made;
  }
};

void barrier(VkCommandBuffer commands, VkImage image, VkImageLayout from, VkImageLayout to,
             VkAccessFlags before, VkAccessFlags after) {
  auto b = made<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
  b.srcAccessMask = before;
  b.dstAccessMask = after;
  b.oldLayout = from;
  b.newLayout = to;
  b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.image = image;
  b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_HOST_BIT,
                       VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_HOST_BIT, 0, 0, nullptr,
                       0, nullptr, 1, &b);
}

void fillUpload(const SourceFormat& format, const StretchbltPicture* picture, uint8_t* to) {
  const std::size_t pixels = static_cast<std::size_t>(picture->width) * picture->height;
  for (std::size_t i = 0; i < pixels; ++i) {
    const uint8_t* from = picture->bgr + 3 * i;
    uint8_t* out = to + format.bytes * i;
    out[0] = format.redFirst ? from[2] : from[0];
    out[1] = from[1];
    out[2] = format.redFirst ? from[0] : from[2];
    if (format.bytes == 4) out[3] = 0xFF;
  }
}

VkBufferImageCopy whole(int width, int height) {
  VkBufferImageCopy region{};
  region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  region.imageExtent = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1};
  return region;
}

// The blit region, the source clipped to the picture; false when nothing of it is inside.
bool blitRegion(const StretchbltPicture& picture, const StretchbltCopy& c, VkImageBlit& region) {
  const auto x = engines::ClipAxis(c.x, c.width, c.destWidth, picture.width);
  const auto y = engines::ClipAxis(c.y, c.height, c.destHeight, picture.height);
  if (!x || !y || x->dst0 == x->dst1 || y->dst0 == y->dst1) return false;
  region = {};
  region.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  region.dstSubresource = region.srcSubresource;
  region.srcOffsets[0] = {x->src0, y->src0, 0};
  region.srcOffsets[1] = {x->src1, y->src1, 1};
  region.dstOffsets[0] = {x->dst0, y->dst0, 0};
  region.dstOffsets[1] = {x->dst1, y->dst1, 1};
  return true;
}

void record(Copy& k, const StretchbltPicture& picture, const StretchbltCopy& c) {
  const VkCommandBuffer b = k.commands;
  barrier(b, k.source, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
          VK_ACCESS_TRANSFER_WRITE_BIT);
  const VkBufferImageCopy up = whole(picture.width, picture.height);
  vkCmdCopyBufferToImage(b, k.upload, k.source, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &up);
  barrier(b, k.source, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
          VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT);
  barrier(b, k.dest, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
          VK_ACCESS_TRANSFER_WRITE_BIT);
  const VkClearColorValue white{{1.0f, 1.0f, 1.0f, 1.0f}};
  const VkImageSubresourceRange range{.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT,
                                      .baseMipLevel = 0,
                                      .levelCount = 1,
                                      .baseArrayLayer = 0,
                                      .layerCount = 1};
  vkCmdClearColorImage(b, k.dest, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &white, 1, &range);
  barrier(b, k.dest, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
          VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_TRANSFER_WRITE_BIT);
  VkImageBlit region;
  if (blitRegion(picture, c, region)) {
    vkCmdBlitImage(b, k.source, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, k.dest,
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region, VK_FILTER_NEAREST);
  }
  barrier(b, k.dest, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
          VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT);
  const VkBufferImageCopy down = whole(c.destWidth, c.destHeight);
  vkCmdCopyImageToBuffer(b, k.dest, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, k.download, 1, &down);
}

bool allocateCommands(Copy& k) {
  auto info = made<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
  info.commandPool = k.s.pool;
  info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  info.commandBufferCount = 1;
  return k.check(vkAllocateCommandBuffers(k.s.device, &info, &k.commands), "command buffer");
}

int copy(void* state, const StretchbltPicture* picture, const StretchbltCopy* c, uint8_t* out,
         char* message) {
  if (engines::RefusesBias(*c, message)) return 0;
  const State& s = *static_cast<State*>(state);
  const auto side = static_cast<std::uint32_t>(
      std::max({picture->width, picture->height, c->destWidth, c->destHeight}));
  if (side > s.maxSide) {
    std::snprintf(message, STRETCHBLT_TEXT_BYTES, "larger than maxImageDimension2D %u", s.maxSide);
    return 0;
  }
  Copy k(s);
  void* up = nullptr;
  void* down = nullptr;
  const VkDeviceSize destBytes = static_cast<VkDeviceSize>(c->destWidth) * c->destHeight * 4;
  k.source = k.image(s.source->format, picture->width, picture->height);
  k.dest = k.image(VK_FORMAT_B8G8R8A8_UNORM, c->destWidth, c->destHeight);
  k.upload = k.buffer(static_cast<VkDeviceSize>(picture->width) * picture->height * s.source->bytes,
                      VK_BUFFER_USAGE_TRANSFER_SRC_BIT, &up);
  k.download = k.buffer(destBytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, &down);
  if (k.failed == nullptr && allocateCommands(k)) {
    fillUpload(*s.source, picture, static_cast<uint8_t*>(up));
    auto begin = made<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    k.check(vkBeginCommandBuffer(k.commands, &begin), "vkBeginCommandBuffer");
    record(k, *picture, *c);
    k.check(vkEndCommandBuffer(k.commands), "vkEndCommandBuffer");
    auto fenceInfo = made<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    k.check(vkCreateFence(s.device, &fenceInfo, nullptr, &k.fence), "vkCreateFence");
    auto submitInfo = made<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
    submitInfo.commandBufferCount = 1;
    submitInfo.pCommandBuffers = &k.commands;
    if (k.failed == nullptr) k.check(vkQueueSubmit(s.queue, 1, &submitInfo, k.fence), "submit");
    if (k.failed == nullptr) {
      k.check(vkWaitForFences(s.device, 1, &k.fence, VK_TRUE, UINT64_MAX), "vkWaitForFences");
    }
  }
  if (k.failed != nullptr) {
    std::snprintf(message, STRETCHBLT_TEXT_BYTES, "%s failed (VkResult %d)", k.failed, k.result);
    return 0;
  }
  std::memcpy(out, down, destBytes);
  return 1;
}

void describe(void*, const StretchbltPicture* picture, const StretchbltCopy* c, char* call) {
  VkImageBlit r{};
  if (!blitRegion(*picture, *c, r)) {
    std::snprintf(call, STRETCHBLT_TEXT_BYTES, "nothing to blit: the rectangle misses the picture");
    return;
  }
  std::snprintf(call, STRETCHBLT_TEXT_BYTES,
                "VkImageBlit r = {.srcOffsets = {{%d, %d, 0}, {%d, %d, 1}}, .dstOffsets = {{%d, "
                "%d, 0}, {%d, %d, 1}}}; vkCmdBlitImage(cmd, src, "
                "VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, dst, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, "
                "1, &r, VK_FILTER_NEAREST)",
                r.srcOffsets[0].x, r.srcOffsets[0].y, r.srcOffsets[1].x, r.srcOffsets[1].y,
                r.dstOffsets[0].x, r.dstOffsets[0].y, r.dstOffsets[1].x, r.dstOffsets[1].y);
}

void close(void* state) {
  const std::unique_ptr<State> s(static_cast<State*>(state));
  vkDeviceWaitIdle(s->device);
  destroy(*s);
}

constexpr StretchbltEngine kEngine{
    .abi = STRETCHBLT_ENGINE_ABI,
    .name = "vulkan",
    .idiomCount = std::size(kIdioms),
    .idioms = kIdioms,
    .naturalCount = 1,
    .flags = STRETCHBLT_ENGINE_KEEPS_ALLOCATIONS,
    .open = open,
    .copy = copy,
    .describe = describe,
    .close = close,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const StretchbltEngine* stretchblt_engine_v1() {
  return &kEngine;
}
