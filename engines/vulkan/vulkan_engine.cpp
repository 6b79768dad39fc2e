// Vulkan: vkCmdBlitImage with the source offsets reversed for a mirror, VK_FILTER_NEAREST, on
// each device of vulkan_device.h (Mesa's lavapipe here). A blit must stay inside its images, so the
// source rectangle is clipped to the picture first, and the destination with it along the blit's
// own mapping, then the destination to the pane and the source with it, as a program has to. The
// source format is the first of B8G8R8, R8G8B8, B8G8R8A8 that the device can blit from; the
// destination is B8G8R8A8, cleared white.
#include <vulkan/vulkan.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "engines/common/clip.h"
#include "engines/common/device_names.h"
#include "engines/common/known_fields.h"
#include "engines/common/whole_pixels.h"
#include "engines/engine_abi.h"
#include "engines/vulkan/vulkan_device.h"

namespace {

using vulkan_engine::CloseDevice;
using vulkan_engine::made;
using vulkan_engine::OpenDevice;
using vulkan_engine::SourceFormat;
using vulkan_engine::State;

const char* const kIdioms[] = {"vkCmdBlitImage with reversed source offsets"};

// The resources of one copy, freed together; kept between its steps.
struct Copy {
  const State& s;
  VkImage source = VK_NULL_HANDLE;
  VkImage dest = VK_NULL_HANDLE;
  VkBuffer upload = VK_NULL_HANDLE;
  VkBuffer download = VK_NULL_HANDLE;
  void* up = nullptr;  // the buffers' mappings
  void* down = nullptr;
  std::vector<VkDeviceMemory> memories;
  std::vector<VkCommandBuffer> commands;  // one a step
  VkFence fence = VK_NULL_HANDLE;
  VkResult result = VK_SUCCESS;
  const char* failed = nullptr;

  explicit Copy(const State& state) : s(state) {}
  ~Copy() {
    if (fence != VK_NULL_HANDLE) vkDestroyFence(s.device, fence, nullptr);
    if (!commands.empty()) {
      vkFreeCommandBuffers(s.device, s.pool, static_cast<std::uint32_t>(commands.size()),
                           commands.data());
    }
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

// A solved recipe's rectangles as they are; false unless both lie within their images, as the
// blit requires, and cover something.
bool recipeRegion(const StretchbltPicture& picture, const StretchbltCopy& c, VkImageBlit& region) {
  const auto v = [&](int k) { return static_cast<int32_t>(c.recipe[k]); };
  const auto within = [](int32_t a, int32_t b, int size) {
    return a != b && std::min(a, b) >= 0 && std::max(a, b) <= size;
  };
  if (!within(v(0), v(1), picture.width) || !within(v(2), v(3), c.destWidth) ||
      !within(v(4), v(5), picture.height) || !within(v(6), v(7), c.destHeight)) {
    return false;
  }
  region = {};
  region.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  region.dstSubresource = region.srcSubresource;
  region.srcOffsets[0] = {v(0), v(4), 0};
  region.srcOffsets[1] = {v(1), v(5), 1};
  region.dstOffsets[0] = {v(2), v(6), 0};
  region.dstOffsets[1] = {v(3), v(7), 1};
  return true;
}

// The blit region: the source clipped to the picture and the destination to the pane, as the
// call requires, each cut moving the other end by the call's mapping; false when nothing of
// it is inside both.
bool blitRegion(const StretchbltPicture& picture, const StretchbltCopy& c, VkImageBlit& region) {
  if (c.recipeKind == STRETCHBLT_RECIPE_RECTANGLES) return recipeRegion(picture, c, region);
  const auto axis = [](int origin, int extent, int destOrigin, int destExtent, int size,
                       int pane) -> std::optional<engines::AxisClip> {
    const auto inPicture = engines::ClipAxis(origin, extent, destOrigin, destExtent, size);
    return inPicture ? engines::ClipToPane(*inPicture, pane) : std::nullopt;
  };
  const auto x = axis(c.x, c.width, c.destX, c.destExtentX, picture.width, c.destWidth);
  const auto y = axis(c.y, c.height, c.destY, c.destExtentY, picture.height, c.destHeight);
  if (!x || !y || x->dst0 == x->dst1 || y->dst0 == y->dst1) return false;
  const auto offset = [](long long a, long long b, int z) {
    return VkOffset3D{static_cast<int32_t>(a), static_cast<int32_t>(b), z};
  };
  region = {};
  region.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  region.dstSubresource = region.srcSubresource;
  region.srcOffsets[0] = offset(x->src0, y->src0, 0);
  region.srcOffsets[1] = offset(x->src1, y->src1, 1);
  region.dstOffsets[0] = offset(x->dst0, y->dst0, 0);
  region.dstOffsets[1] = offset(x->dst1, y->dst1, 1);
  return true;
}

// The picture into its image, the destination cleared white.
void recordUpload(VkCommandBuffer b, const Copy& k, const StretchbltPicture& picture) {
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
}

void recordBlit(VkCommandBuffer b, const Copy& k, const StretchbltPicture& picture,
                const StretchbltCopy& c) {
  VkImageBlit region;
  if (blitRegion(picture, c, region)) {
    vkCmdBlitImage(b, k.source, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, k.dest,
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region, VK_FILTER_NEAREST);
  }
  barrier(b, k.dest, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
          VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT);
}

void recordDownload(VkCommandBuffer b, const Copy& k, const StretchbltCopy& c) {
  const VkBufferImageCopy down = whole(c.destWidth, c.destHeight);
  vkCmdCopyImageToBuffer(b, k.dest, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, k.download, 1, &down);
}

// One step's commands, recorded by `record`, submitted and waited for, so that each step's
// time holds its own work only.
template <class Record>
bool submit(Copy& k, Record record) {
  auto info = made<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
  info.commandPool = k.s.pool;
  info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  info.commandBufferCount = 1;
  VkCommandBuffer commands = VK_NULL_HANDLE;
  if (!k.check(vkAllocateCommandBuffers(k.s.device, &info, &commands), "command buffer")) {
    return false;
  }
  k.commands.push_back(commands);
  auto begin = made<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
  begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  k.check(vkBeginCommandBuffer(commands, &begin), "vkBeginCommandBuffer");
  record(commands);
  k.check(vkEndCommandBuffer(commands), "vkEndCommandBuffer");
  if (k.fence == VK_NULL_HANDLE) {
    auto fenceInfo = made<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    k.check(vkCreateFence(k.s.device, &fenceInfo, nullptr, &k.fence), "vkCreateFence");
  } else if (k.failed == nullptr) {
    k.check(vkResetFences(k.s.device, 1, &k.fence), "vkResetFences");
  }
  auto submitInfo = made<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
  submitInfo.commandBufferCount = 1;
  submitInfo.pCommandBuffers = &commands;
  if (k.failed == nullptr) k.check(vkQueueSubmit(k.s.queue, 1, &submitInfo, k.fence), "submit");
  if (k.failed == nullptr) {
    k.check(vkWaitForFences(k.s.device, 1, &k.fence, VK_TRUE, UINT64_MAX), "vkWaitForFences");
  }
  return k.failed == nullptr;
}

int failed(const Copy& k, char* message) {
  std::snprintf(message, STRETCHBLT_TEXT_BYTES, "%s failed (VkResult %d)", k.failed, k.result);
  return 0;
}

// The copy whose steps are being made: the engine is opened once in its process.
std::unique_ptr<Copy> current;

int prepareStep(void* state, const StretchbltPicture* picture, const StretchbltCopy* c, uint8_t*,
                char* message) {
  if (engines::RefusesRecipeBut(*c, STRETCHBLT_RECIPE_RECTANGLES, 8, message)) return 0;
  if (engines::RefusesBias(*c, message)) return 0;
  const State& s = *static_cast<State*>(state);
  const auto side = static_cast<std::uint32_t>(
      std::max({picture->width, picture->height, c->destWidth, c->destHeight}));
  if (side > s.maxSide) {
    std::snprintf(message, STRETCHBLT_TEXT_BYTES, "larger than maxImageDimension2D %u", s.maxSide);
    return 0;
  }
  current.reset();
  current = std::make_unique<Copy>(s);
  Copy& k = *current;
  k.source = k.image(s.source->format, picture->width, picture->height);
  k.dest = k.image(VK_FORMAT_B8G8R8A8_UNORM, c->destWidth, c->destHeight);
  k.upload = k.buffer(static_cast<VkDeviceSize>(picture->width) * picture->height * s.source->bytes,
                      VK_BUFFER_USAGE_TRANSFER_SRC_BIT, &k.up);
  k.download = k.buffer(static_cast<VkDeviceSize>(c->destWidth) * c->destHeight * 4,
                        VK_BUFFER_USAGE_TRANSFER_DST_BIT, &k.down);
  if (k.failed != nullptr) return failed(k, message);
  fillUpload(*s.source, picture, static_cast<uint8_t*>(k.up));
  return submit(k, [&](VkCommandBuffer b) { recordUpload(b, k, *picture); }) ? 1
                                                                             : failed(k, message);
}

int drawStep(void*, const StretchbltPicture* picture, const StretchbltCopy* c, uint8_t*,
             char* message) {
  Copy& k = *current;
  return submit(k, [&](VkCommandBuffer b) { recordBlit(b, k, *picture, *c); }) ? 1
                                                                               : failed(k, message);
}

int readStep(void*, const StretchbltCopy* c, uint8_t* out, char* message) {
  Copy& k = *current;
  if (!submit(k, [&](VkCommandBuffer b) { recordDownload(b, k, *c); })) return failed(k, message);
  std::memcpy(out, k.down, static_cast<std::size_t>(c->destWidth) * c->destHeight * 4);
  return 1;
}

int copy(void* state, const StretchbltPicture* picture, const StretchbltCopy* c, uint8_t* out,
         char* message) {
  const int made = prepareStep(state, picture, c, out, message) == 1 &&
                   drawStep(state, picture, c, out, message) == 1 &&
                   readStep(state, c, out, message) == 1;
  current.reset();
  return made ? 1 : 0;
}

void describe(void*, const StretchbltPicture* picture, const StretchbltCopy* c, char* call) {
  VkImageBlit r{};
  if (!blitRegion(*picture, *c, r)) {
    std::snprintf(call, STRETCHBLT_TEXT_BYTES,
                  c->recipeKind != 0 ? "nothing to blit: the recipe's rectangles leave the images"
                                     : "nothing to blit: the rectangle misses the picture");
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

int devices(char* names) {
  return engines::WriteDeviceNames(vulkan_engine::DeviceNames(), names);
}

void* open(const char* device, char* version, char* format, char* reason) {
  if (device != nullptr && *device == '\0') device = nullptr;  // the default, as null is
  return OpenDevice(device, version, format, reason);
}

void close(void* state) {
  auto* s = static_cast<State*>(state);
  vkDeviceWaitIdle(s->device);
  current.reset();
  CloseDevice(s);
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
    .prepare = prepareStep,
    .draw = drawStep,
    .read = readStep,
    .devices = devices,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const StretchbltEngine* stretchblt_engine_v1() {
  return &kEngine;
}
