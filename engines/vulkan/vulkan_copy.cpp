/*
 * Holds the Vulkan work that copies share: creating images and buffers with bound memory,
 * recording and submitting a step's commands, and freeing it all. The functions work on one Copy,
 * whose `failed` and `result` keep the first error, so that a chain of calls can be looked at once
 * at its end. A step runs from BeginStep through the caller's recording to EndStep, which submits
 * it and waits on a fence reused from step to step. The destructor then releases whatever was
 * created, however far the copy came.
 */
#include "engines/vulkan/vulkan_copy.h"

#include <cstdio>

#include "engines/engine_abi.h"

namespace vulkan_engine {

// Frees only the handles that were set, so a half-made copy can be destroyed too. Views go before
// their images, and memory goes last, after the images and buffers bound to it; freeing it also
// ends the mappings. The State must outlive the Copy, as each call here uses its device.
Copy::~Copy() {
  if (fence != VK_NULL_HANDLE) vkDestroyFence(s.device, fence, nullptr);
  if (!commands.empty()) {
    vkFreeCommandBuffers(s.device, s.pool, static_cast<std::uint32_t>(commands.size()),
                         commands.data());
  }
  if (descriptors != VK_NULL_HANDLE) vkDestroyDescriptorPool(s.device, descriptors, nullptr);
  if (sampler != VK_NULL_HANDLE) vkDestroySampler(s.device, sampler, nullptr);
  if (view != VK_NULL_HANDLE) vkDestroyImageView(s.device, view, nullptr);
  for (VkImage image : {source, dest}) {
    if (image != VK_NULL_HANDLE) vkDestroyImage(s.device, image, nullptr);
  }
  for (VkBuffer buffer : {upload, download}) {
    if (buffer != VK_NULL_HANDLE) vkDestroyBuffer(s.device, buffer, nullptr);
  }
  for (VkDeviceMemory memory : memories) vkFreeMemory(s.device, memory, nullptr);
}

bool Copy::check(VkResult r, const char* what) {
  if (r != VK_SUCCESS && failed == nullptr) {
    result = r;
    failed = what;
  }
  // Tells of the whole copy, not of this call: once one call has failed, a later VK_SUCCESS still
  // returns false.
  return failed == nullptr;
}

VkDeviceMemory Copy::allocate(const VkMemoryRequirements& requirements,
                              VkMemoryPropertyFlags flags) {
  for (std::uint32_t i = 0; i < s.memory.memoryTypeCount; ++i) {
    // Bit i of memoryTypeBits allows type i, and the type must have every flag asked for. With
    // bits 0b0110, type 0 is passed over; if type 1 lacks a flag and type 2 has them all, type 2
    // is taken.
    if ((requirements.memoryTypeBits & (1u << i)) &&
        (s.memory.memoryTypes[i].propertyFlags & flags) == flags) {
      auto info = made<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
      info.allocationSize = requirements.size;
      info.memoryTypeIndex = i;
      VkDeviceMemory memory = VK_NULL_HANDLE;
      if (!check(vkAllocateMemory(s.device, &info, nullptr, &memory), "vkAllocateMemory")) {
        return VK_NULL_HANDLE;
      }
      // Owned by the Copy from here on; callers only bind it.
      memories.push_back(memory);
      return memory;
    }
  }
  // No Vulkan call failed here, so a result is supplied to make the copy count as failed.
  check(VK_ERROR_OUT_OF_DEVICE_MEMORY, "no memory type fits");
  return VK_NULL_HANDLE;
}

VkImage Copy::image(VkFormat format, int width, int height, VkImageUsageFlags usage) {
  auto info = made<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
  info.imageType = VK_IMAGE_TYPE_2D;
  info.format = format;
  info.extent = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1};
  info.mipLevels = 1;
  info.arrayLayers = 1;
  info.samples = VK_SAMPLE_COUNT_1_BIT;
  info.tiling = VK_IMAGE_TILING_OPTIMAL;
  info.usage = usage;
  VkImage made = VK_NULL_HANDLE;
  if (!check(vkCreateImage(s.device, &info, nullptr, &made), "vkCreateImage")) return made;
  VkMemoryRequirements requirements;
  vkGetImageMemoryRequirements(s.device, made, &requirements);
  const VkDeviceMemory memory = allocate(requirements, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
  if (memory != VK_NULL_HANDLE) check(vkBindImageMemory(s.device, made, memory, 0), "bind");
  // The image is returned even when its memory failed. It has to be stored in `source` or `dest`
  // for the destructor to destroy it; the error itself shows in `failed`.
  return made;
}

VkBuffer Copy::buffer(VkDeviceSize size, VkBufferUsageFlags usage, void** mapped) {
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
    // The mapping lasts until the memory is freed. Being host-coherent, the memory needs no flush
    // or invalidate calls around the host's access.
    check(vkMapMemory(s.device, memory, 0, size, 0, mapped), "vkMapMemory");
  }
  return made;
}

void barrier(VkCommandBuffer commands, VkImage image, VkImageLayout from, VkImageLayout to,
             VkAccessFlags before, VkAccessFlags after, VkPipelineStageFlags stagesBefore,
             VkPipelineStageFlags stagesAfter) {
  auto b = made<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
  b.srcAccessMask = before;
  b.dstAccessMask = after;
  b.oldLayout = from;
  b.newLayout = to;
  // Ignored on both sides, as the image stays with one queue family and only its layout and access
  // change.
  b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  b.image = image;
  b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vkCmdPipelineBarrier(commands, stagesBefore, stagesAfter, 0, 0, nullptr, 0, nullptr, 1, &b);
}

VkCommandBuffer BeginStep(Copy& k) {
  auto info = made<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
  info.commandPool = k.s.pool;
  info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  info.commandBufferCount = 1;
  VkCommandBuffer commands = VK_NULL_HANDLE;
  if (!k.check(vkAllocateCommandBuffers(k.s.device, &info, &commands), "command buffer")) {
    return VK_NULL_HANDLE;
  }
  // Stored before recording begins, so that the destructor frees it even when vkBeginCommandBuffer
  // fails.
  k.commands.push_back(commands);
  auto begin = made<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
  begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  k.check(vkBeginCommandBuffer(commands, &begin), "vkBeginCommandBuffer");
  return commands;
}

bool EndStep(Copy& k, VkCommandBuffer commands) {
  k.check(vkEndCommandBuffer(commands), "vkEndCommandBuffer");
  // The first step creates the fence unsignalled. Later steps find it signalled by the wait before
  // and must reset it, or it could not be submitted again.
  if (k.fence == VK_NULL_HANDLE) {
    auto fenceInfo = made<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    k.check(vkCreateFence(k.s.device, &fenceInfo, nullptr, &k.fence), "vkCreateFence");
  } else if (k.failed == nullptr) {
    k.check(vkResetFences(k.s.device, 1, &k.fence), "vkResetFences");
  }
  auto submitInfo = made<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
  submitInfo.commandBufferCount = 1;
  submitInfo.pCommandBuffers = &commands;
  // Skipped once anything has failed, so broken commands never reach the queue, and the wait below
  // runs only for a fence that was really submitted.
  if (k.failed == nullptr) k.check(vkQueueSubmit(k.s.queue, 1, &submitInfo, k.fence), "submit");
  if (k.failed == nullptr) {
    k.check(vkWaitForFences(k.s.device, 1, &k.fence, VK_TRUE, UINT64_MAX), "vkWaitForFences");
  }
  return k.failed == nullptr;
}

int failed(const Copy& k, char* message) {
  // Call it only after a failure, since k.failed is null until then. The 0 lets a caller return it
  // directly as its own refusal.
  std::snprintf(message, STRETCHBLT_TEXT_BYTES, "%s failed (VkResult %d)", k.failed, k.result);
  return 0;
}

}  // namespace vulkan_engine
