// The Vulkan engine's copy in the making: the images, buffers and memory of one copy, freed
// together and kept between its steps, and each step's commands submitted and waited for. The
// blit (vulkan_engine.cpp) and the shader idiom (vulkan_shader.h) make their copies with it.
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>
#include <vector>

#include "engines/vulkan/vulkan_device.h"

namespace vulkan_engine {

struct Copy {
  const State& s;
  VkImage source = VK_NULL_HANDLE;
  VkImage dest = VK_NULL_HANDLE;
  VkBuffer upload = VK_NULL_HANDLE;
  VkBuffer download = VK_NULL_HANDLE;
  void* up = nullptr;  // the buffers' mappings
  void* down = nullptr;
  // The shader idiom's: the source's view and sampler, and its descriptor set's pool.
  VkImageView view = VK_NULL_HANDLE;
  VkSampler sampler = VK_NULL_HANDLE;
  VkDescriptorPool descriptors = VK_NULL_HANDLE;
  std::vector<VkDeviceMemory> memories;
  std::vector<VkCommandBuffer> commands;  // one a step
  VkFence fence = VK_NULL_HANDLE;
  VkResult result = VK_SUCCESS;
  const char* failed = nullptr;

  explicit Copy(const State& state) : s(state) {}
  ~Copy();
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;

  // Whether no step has failed yet; the first failure (r not VK_SUCCESS) is kept with `what`.
  bool check(VkResult r, const char* what);
  // Memory with `flags` for `requirements`; null on failure.
  VkDeviceMemory allocate(const VkMemoryRequirements& requirements, VkMemoryPropertyFlags flags);
  // A device-local 2D image with its memory bound.
  VkImage image(VkFormat format, int width, int height,
                VkImageUsageFlags usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
                                          VK_IMAGE_USAGE_TRANSFER_DST_BIT);
  // A host-visible buffer of `size` bytes and its mapping.
  VkBuffer buffer(VkDeviceSize size, VkBufferUsageFlags usage, void** mapped);
};

// The image from one layout to another between the transfers (or the host's access) before and
// after it, or the stages given.
void barrier(VkCommandBuffer commands, VkImage image, VkImageLayout from, VkImageLayout to,
             VkAccessFlags before, VkAccessFlags after,
             VkPipelineStageFlags stagesBefore = VK_PIPELINE_STAGE_TRANSFER_BIT |
                                                 VK_PIPELINE_STAGE_HOST_BIT,
             VkPipelineStageFlags stagesAfter = VK_PIPELINE_STAGE_TRANSFER_BIT |
                                                VK_PIPELINE_STAGE_HOST_BIT);

// A command buffer of k's to record one step into; null (k failed) when none could be begun.
VkCommandBuffer BeginStep(Copy& k);
// The step's commands submitted and waited for, so that each step's time holds its own work.
bool EndStep(Copy& k, VkCommandBuffer commands);

// One step's commands, recorded by `record`, submitted and waited for.
template <class Record>
bool submit(Copy& k, Record record) {
  const VkCommandBuffer commands = BeginStep(k);
  if (commands == VK_NULL_HANDLE) return false;
  record(commands);
  return EndStep(k, commands);
}

// 0, with the step that failed and its VkResult in `message`.
int failed(const Copy& k, char* message);

}  // namespace vulkan_engine
