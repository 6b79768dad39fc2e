/*
 * Makes the stretched copy with a compute dispatch instead of a blit. PrepareShader makes the
 * pipeline if there is none yet, uploads the picture to a sampled image, fills the result buffer
 * with 0xFF and writes the descriptor set; DrawShader pushes the call's ten integers and
 * dispatches; ReadShader copies the mapped buffer out. They have to run in that order on the same
 * Copy, because the set passes from prepare to draw in a file-wide variable. The pipeline is
 * file-wide too and outlives each copy, so ClosePipeline must run before its device is destroyed.
 */
#include "engines/vulkan/vulkan_shader.h"

#include <cstdio>
#include <cstring>
#include <vector>

#ifdef STRETCHBLT_VULKAN_SPIRV
#include "engines/shaders/spirv_files.h"
#endif

namespace vulkan_engine {

namespace {

// The call's numbers as the shader's push constants: D, S, the pane.
struct Call {
  // Ten 32-bit integers, 40 bytes without padding, well under the 128 bytes of push constants
  // Vulkan guarantees. Their order is part of the agreement with the shader.
  std::int32_t d[4];
  std::int32_t s[4];
  std::int32_t pane[2];
};

// `device` also marks an attempt. Null means none was made, set with a null `pipeline` means one
// failed, and both set means the pipeline is ready.
struct Pipeline {
  VkDevice device = VK_NULL_HANDLE;
  VkShaderModule module = VK_NULL_HANDLE;
  VkDescriptorSetLayout set = VK_NULL_HANDLE;
  VkPipelineLayout layout = VK_NULL_HANDLE;
  VkPipeline pipeline = VK_NULL_HANDLE;
};

Pipeline pipeline;  // the device's, one device a process

// The shader's code, copied into 32-bit words because vkCreateShaderModule wants it aligned that
// way. A build without the SPIR-V files gives an empty vector, which madePipeline turns into a
// message.
std::vector<std::uint32_t> spirvWords() {
#ifdef STRETCHBLT_VULKAN_SPIRV
  const auto bytes = engines::spirv_files::Find("platform_map.spv");
  std::vector<std::uint32_t> words(bytes.size() / 4);
  std::memcpy(words.data(), bytes.data(), words.size() * 4);
  return words;
#else
  return {};
#endif
}

// The bindings' numbers and types have to agree with what writtenSet writes and with the shader's
// own declarations: 0 is the picture, 1 the pane's buffer.
VkDescriptorSetLayout setLayout(Copy& k) {
  const VkDescriptorSetLayoutBinding bindings[] = {
      {0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr},
      {1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr}};
  auto info =
      made<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
  info.bindingCount = 2;
  info.pBindings = bindings;
  VkDescriptorSetLayout layout = VK_NULL_HANDLE;
  k.check(vkCreateDescriptorSetLayout(k.s.device, &info, nullptr, &layout), "the set layout");
  return layout;
}

// The pipeline made once; false with k failed, or the message, when it cannot be.
bool madePipeline(Copy& k, char* message) {
  // The kept pipeline is not compared with k's device, so ClosePipeline has to come between two
  // devices.
  if (pipeline.pipeline != VK_NULL_HANDLE) return true;
  if (pipeline.device != VK_NULL_HANDLE) {  // tried, and failed: what it made waits for close
    std::snprintf(message, STRETCHBLT_TEXT_BYTES, "the shader's pipeline could not be made");
    return false;
  }
  const std::vector<std::uint32_t> words = spirvWords();
  // Returns before `device` is set, so a missing shader does not count as a failed attempt and the
  // next copy gets this same message.
  if (words.empty()) {
    std::snprintf(message, STRETCHBLT_TEXT_BYTES,
                  "built without glslangValidator (glslang-tools): no SPIR-V for the shader");
    return false;
  }
  Pipeline& p = pipeline;
  // Set before anything is created, so that ClosePipeline can find and destroy the parts made
  // before a failure.
  p.device = k.s.device;
  auto moduleInfo = made<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
  moduleInfo.codeSize = words.size() * 4;
  moduleInfo.pCode = words.data();
  k.check(vkCreateShaderModule(p.device, &moduleInfo, nullptr, &p.module), "the shader module");
  // Each later object is built from the earlier ones, so the first failure skips the rest and
  // their handles stay null.
  if (k.failed == nullptr) p.set = setLayout(k);
  // Has to cover all that DrawShader pushes, which is one whole Call from offset 0.
  const VkPushConstantRange range{VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof(Call)};
  auto layoutInfo = made<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
  layoutInfo.setLayoutCount = 1;
  layoutInfo.pSetLayouts = &p.set;
  layoutInfo.pushConstantRangeCount = 1;
  layoutInfo.pPushConstantRanges = &range;
  if (k.failed == nullptr) {
    k.check(vkCreatePipelineLayout(p.device, &layoutInfo, nullptr, &p.layout), "the layout");
  }
  // Filled in even after a failure, possibly with null handles, but handed to Vulkan only when
  // nothing has failed.
  auto info = made<VkComputePipelineCreateInfo>(VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO);
  info.stage =
      made<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
  info.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
  info.stage.module = p.module;
  info.stage.pName = "main";
  info.layout = p.layout;
  if (k.failed == nullptr) {
    k.check(vkCreateComputePipelines(p.device, VK_NULL_HANDLE, 1, &info, nullptr, &p.pipeline),
            "vkCreateComputePipelines");
  }
  return k.failed == nullptr;
}

// The view's format is the one PrepareShader creates the image with; the two have to change
// together.
VkImageView viewOf(Copy& k, VkImage image) {
  auto info = made<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
  info.image = image;
  info.viewType = VK_IMAGE_VIEW_TYPE_2D;
  info.format = VK_FORMAT_R8G8B8A8_UNORM;
  // In this structure the order is first level, level count, first layer, layer count, unlike the
  // subresource of a buffer copy, which has a single level and no level count.
  info.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  VkImageView view = VK_NULL_HANDLE;
  k.check(vkCreateImageView(k.s.device, &info, nullptr, &view), "vkCreateImageView");
  return view;
}

// A combined image sampler descriptor needs a sampler to be complete. texelFetch does not filter,
// so the nearest setting has no effect on pixels read that way.
VkSampler nearestSampler(Copy& k) {
  auto info = made<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
  info.magFilter = VK_FILTER_NEAREST;
  info.minFilter = VK_FILTER_NEAREST;
  VkSampler sampler = VK_NULL_HANDLE;
  k.check(vkCreateSampler(k.s.device, &info, nullptr, &sampler), "vkCreateSampler");
  return sampler;
}

// A pool of one set, the set allocated and pointed at the picture and the pane's buffer.
VkDescriptorSet writtenSet(Copy& k, VkDeviceSize paneBytes) {
  // Exactly what one set of this layout takes: one descriptor of each type.
  const VkDescriptorPoolSize sizes[] = {{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1},
                                        {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1}};
  auto poolInfo = made<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
  poolInfo.maxSets = 1;
  poolInfo.poolSizeCount = 2;
  poolInfo.pPoolSizes = sizes;
  // The pool is kept in the Copy, and the set lives no longer than its pool.
  if (!k.check(vkCreateDescriptorPool(k.s.device, &poolInfo, nullptr, &k.descriptors), "pool")) {
    return VK_NULL_HANDLE;
  }
  auto info = made<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
  info.descriptorPool = k.descriptors;
  info.descriptorSetCount = 1;
  // The layout made with the pipeline, so madePipeline must have succeeded before this.
  info.pSetLayouts = &pipeline.set;
  VkDescriptorSet set = VK_NULL_HANDLE;
  if (!k.check(vkAllocateDescriptorSets(k.s.device, &info, &set), "the descriptor set")) return set;
  // The layout named here is the one the picture is in when the shader reads it, as recordUpload's
  // last barrier leaves it.
  const VkDescriptorImageInfo image{k.sampler, k.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
  const VkDescriptorBufferInfo buffer{k.download, 0, paneBytes};
  VkWriteDescriptorSet writes[2] = {
      made<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET),
      made<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET)};
  // The index serves as the binding number too, so writes[0] has to stay the picture and writes[1]
  // the buffer.
  for (std::uint32_t b = 0; b < 2; ++b) {
    writes[b].dstSet = set;
    writes[b].dstBinding = b;
    writes[b].descriptorCount = 1;
  }
  writes[0].descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
  writes[0].pImageInfo = &image;
  writes[1].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
  writes[1].pBufferInfo = &buffer;
  vkUpdateDescriptorSets(k.s.device, 2, writes, 0, nullptr);
  return set;
}

// The picture's red-first words, as R8G8B8A8 takes them.
void fillPicture(const StretchbltPicture& picture, std::uint8_t* to) {
  const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* from = picture.bgr + 3 * i;
    to[4 * i] = from[2];
    to[4 * i + 1] = from[1];
    to[4 * i + 2] = from[0];
    to[4 * i + 3] = 0xFF;
  }
}

// Copies the picture in and leaves it readable by the shader. The last barrier names the compute
// stage, so the dispatch submitted later waits for the copy's write.
void recordUpload(VkCommandBuffer b, const Copy& k, const StretchbltPicture& picture) {
  barrier(b, k.source, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
          VK_ACCESS_TRANSFER_WRITE_BIT);
  VkBufferImageCopy region{};
  region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  region.imageExtent = {static_cast<std::uint32_t>(picture.width),
                        static_cast<std::uint32_t>(picture.height), 1};
  vkCmdCopyBufferToImage(b, k.upload, k.source, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
  barrier(b, k.source, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT,
          VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
          VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
}

// The set of the copy being made, between its prepare and its draw.
VkDescriptorSet currentSet = VK_NULL_HANDLE;

}  // namespace

int PrepareShader(Copy& k, const StretchbltPicture& picture, const StretchbltCopy& c,
                  char* message) {
  // Two kinds of failure arrive here. A failed Vulkan call is recorded in k and still needs its
  // message written; otherwise madePipeline has written it already.
  if (!madePipeline(k, message)) return k.failed != nullptr ? failed(k, message) : 0;
  // Widened first: a pane of 40000 by 30000 would take 4800000000 bytes, more than 32 bits hold.
  const VkDeviceSize paneBytes = static_cast<VkDeviceSize>(c.destWidth) * c.destHeight * 4;
  k.source = k.image(VK_FORMAT_R8G8B8A8_UNORM, picture.width, picture.height,
                     VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT);
  k.upload = k.buffer(static_cast<VkDeviceSize>(picture.width) * picture.height * 4,
                      VK_BUFFER_USAGE_TRANSFER_SRC_BIT, &k.up);
  // The shader writes its result straight into this mapped buffer, so there is no destination
  // image and nothing to download.
  k.download = k.buffer(paneBytes, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, &k.down);
  // The order matters: the view needs the image, and the set needs the view, the sampler and the
  // download buffer.
  if (k.failed == nullptr) k.view = viewOf(k, k.source);
  if (k.failed == nullptr) k.sampler = nearestSampler(k);
  if (k.failed == nullptr) currentSet = writtenSet(k, paneBytes);
  if (k.failed != nullptr) return failed(k, message);
  fillPicture(picture, static_cast<std::uint8_t*>(k.up));
  // Done before the dispatch, so a pixel the shader does not write is read back white.
  std::memset(k.down, 0xFF, paneBytes);
  return submit(k, [&](VkCommandBuffer b) { recordUpload(b, k, picture); }) ? 1
                                                                            : failed(k, message);
}

int DrawShader(Copy& k, const StretchbltCopy& c, char* message) {
  const Call call{.d = {c.destX, c.destY, c.destExtentX, c.destExtentY},
                  .s = {c.x, c.y, c.width, c.height},
                  .pane = {c.destWidth, c.destHeight}};
  const auto record = [&](VkCommandBuffer b) {
    vkCmdBindPipeline(b, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline.pipeline);
    vkCmdBindDescriptorSets(b, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline.layout, 0, 1, &currentSet,
                            0, nullptr);
    vkCmdPushConstants(b, pipeline.layout, VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof call, &call);
    // One group for every 8 pixels, rounded up so that the last columns and rows are covered: a
    // width of 96 gives 12 groups and 100 gives 13. This relies on the shader's local size being 8
    // by 8.
    vkCmdDispatch(b, static_cast<std::uint32_t>((c.destWidth + 7) / 8),
                  static_cast<std::uint32_t>((c.destHeight + 7) / 8), 1);
    // Waiting for the dispatch to end does not by itself make the shader's writes visible to the
    // CPU. This barrier does, and ReadShader depends on it.
    auto written = made<VkMemoryBarrier>(VK_STRUCTURE_TYPE_MEMORY_BARRIER);
    written.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
    written.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
    vkCmdPipelineBarrier(b, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1,
                         &written, 0, nullptr, 0, nullptr);
  };
  return submit(k, record) ? 1 : failed(k, message);
}

// A plain copy from mapped memory with nothing submitted, valid once DrawShader has returned 1.
// `out` needs room for four bytes a pixel of the pane.
void ReadShader(const Copy& k, const StretchbltCopy& c, std::uint8_t* out) {
  std::memcpy(out, k.down, static_cast<std::size_t>(c.destWidth) * c.destHeight * 4);
}

// Repeats the argument order and the group rounding of DrawShader, so a change there has to be
// made here as well.
void DescribeShader(const StretchbltCopy& c, char* call) {
  std::snprintf(call, STRETCHBLT_TEXT_BYTES,
                "int call[10] = {%d, %d, %d, %d, %d, %d, %d, %d, %d, %d}; /* D, S, pane */ "
                "vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline); "
                "vkCmdPushConstants(cmd, layout, VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof call, "
                "call); vkCmdDispatch(cmd, %d, %d, 1); pipeline: platform_map.comp, binding 0 "
                "the picture (sampler2D), 1 the pane's words filled white",
                c.destX, c.destY, c.destExtentX, c.destExtentY, c.x, c.y, c.width, c.height,
                c.destWidth, c.destHeight, (c.destWidth + 7) / 8, (c.destHeight + 7) / 8);
}

// Does nothing when no pipeline was tried on this device. Otherwise it destroys what exists,
// testing each handle because a failed attempt leaves some of them null.
void ClosePipeline(const State& s) {
  Pipeline& p = pipeline;
  if (p.device != s.device) return;
  if (p.pipeline != VK_NULL_HANDLE) vkDestroyPipeline(p.device, p.pipeline, nullptr);
  if (p.layout != VK_NULL_HANDLE) vkDestroyPipelineLayout(p.device, p.layout, nullptr);
  if (p.set != VK_NULL_HANDLE) vkDestroyDescriptorSetLayout(p.device, p.set, nullptr);
  if (p.module != VK_NULL_HANDLE) vkDestroyShaderModule(p.device, p.module, nullptr);
  // Clears the handles against a second destroy, and with them the mark of a failed attempt, so
  // the pipeline can be tried again.
  p = Pipeline{};
}

}  // namespace vulkan_engine
