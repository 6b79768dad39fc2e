// Vulkan: vkCmdBlitImage with the source offsets reversed for a mirror, VK_FILTER_NEAREST, on
// each device of vulkan_device.h (Mesa's lavapipe here). A blit must stay inside its images, so the
// source rectangle is clipped to the picture first, and the destination with it along the blit's
// own mapping, then the destination to the pane and the source with it, as a program has to. The
// source format is the first of B8G8R8, R8G8B8, B8G8R8A8 that the device can blit from; the
// destination is B8G8R8A8, cleared white. The shader idiom (recipe kind STRETCHBLT_RECIPE_SHADER)
// dispatches a compute shader instead: vulkan_shader.h.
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
#include "engines/common/shader_call.h"
#include "engines/common/whole_pixels.h"
#include "engines/engine_abi.h"
#include "engines/vulkan/vulkan_copy.h"
#include "engines/vulkan/vulkan_device.h"
#include "engines/vulkan/vulkan_shader.h"

namespace {

using vulkan_engine::barrier;
using vulkan_engine::CloseDevice;
using vulkan_engine::Copy;
using vulkan_engine::failed;
using vulkan_engine::made;
using vulkan_engine::OpenDevice;
using vulkan_engine::SourceFormat;
using vulkan_engine::State;

const char* const kIdioms[] = {"vkCmdBlitImage with reversed source offsets"};

// Repacks the picture's three-byte pixels into the format the device blits from. A B, G, R pixel
// 1, 2, 3 is written as 3, 2, 1 when the format is red first and as 1, 2, 3 otherwise, with 255 as
// a fourth byte in a four-byte format. Rows follow each other without padding on both sides, which
// is why one running index is enough.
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

// The region that covers a whole one-level, one-layer colour image. bufferRowLength and
// bufferImageHeight stay zero, which Vulkan reads as tightly packed rows, matching what fillUpload
// writes and what readStep copies out.
VkBufferImageCopy whole(int width, int height) {
  VkBufferImageCopy region{};
  region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  region.imageExtent = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1};
  return region;
}

// A solved recipe's rectangles as they are; false unless both lie within their images, as the
// blit requires, and cover something.
bool recipeRegion(const StretchbltPicture& picture, const StretchbltCopy& c, VkImageBlit& region) {
  // The recipe holds its ends in pairs: 0 and 1 source x, 2 and 3 destination x, 4 and 5 source y,
  // 6 and 7 destination y. They are stored as doubles, and the cast drops any fraction.
  const auto v = [&](int k) { return static_cast<int32_t>(c.recipe[k]); };
  // The ends may come in either order, since a reversed pair is how a blit mirrors. In a picture
  // 10 wide, 10 to 0 passes, 10 to 10 fails as empty, and 4 to 11 fails as outside.
  const auto within = [](int32_t a, int32_t b, int size) {
    return a != b && std::min(a, b) >= 0 && std::max(a, b) <= size;
  };
  // x ends are held against widths and y ends against heights, source pairs against the picture
  // and destination pairs against the pane.
  if (!within(v(0), v(1), picture.width) || !within(v(2), v(3), c.destWidth) ||
      !within(v(4), v(5), picture.height) || !within(v(6), v(7), c.destHeight)) {
    return false;
  }
  region = {};
  region.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  region.dstSubresource = region.srcSubresource;
  // Opposite corners of the box, not origin and size. For a 2D image the z offsets have to be 0
  // and 1.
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
  // A solved recipe is taken exactly or refused. Clipping below is for the ordinary call alone.
  if (c.recipeKind == STRETCHBLT_RECIPE_RECTANGLES) return recipeRegion(picture, c, region);
  // One axis at a time: the source is cut to the picture first, and that result is cut to the
  // pane. An empty optional from the first cut skips the second.
  const auto axis = [](int origin, int extent, int destOrigin, int destExtent, int size,
                       int pane) -> std::optional<engines::AxisClip> {
    const auto inPicture = engines::ClipAxis(origin, extent, destOrigin, destExtent, size);
    return inPicture ? engines::ClipToPane(*inPicture, pane) : std::nullopt;
  };
  const auto x = axis(c.x, c.width, c.destX, c.destExtentX, picture.width, c.destWidth);
  const auto y = axis(c.y, c.height, c.destY, c.destExtentY, picture.height, c.destHeight);
  // A destination with equal ends on either axis would draw nothing, so it counts as a miss even
  // when both clips gave a result.
  if (!x || !y || x->dst0 == x->dst1 || y->dst0 == y->dst1) return false;
  // The clipped ends are long long while VkOffset3D takes int32_t, so this narrowing relies on the
  // clips having brought them down to image sizes.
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
  // UNDEFINED as the old layout lets the driver drop what the image held, which is fine because
  // the copy overwrites all of it.
  barrier(b, k.source, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0,
          VK_ACCESS_TRANSFER_WRITE_BIT);
  const VkBufferImageCopy up = whole(picture.width, picture.height);
  vkCmdCopyBufferToImage(b, k.upload, k.source, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &up);
  // The copy's write has to finish before the blit reads, and recordBlit names
  // TRANSFER_SRC_OPTIMAL as the source's layout.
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
  // The layout stays the same; the barrier is here for order. The clear and the blit both write
  // this image, and without it the clear could land over blitted pixels.
  barrier(b, k.dest, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
          VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_TRANSFER_WRITE_BIT);
}

// Expects the layouts recordUpload leaves: source ready to read, destination ready to write. It
// moves the destination on to TRANSFER_SRC_OPTIMAL, so another draw needs a new prepare first.
void recordBlit(VkCommandBuffer b, const Copy& k, const StretchbltPicture& picture,
                const StretchbltCopy& c) {
  VkImageBlit region;
  if (blitRegion(picture, c, region)) {
    vkCmdBlitImage(b, k.source, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, k.dest,
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region, VK_FILTER_NEAREST);
  }
  // Recorded even when there was nothing to blit, because recordDownload expects this layout
  // either way. The pane is then read back as the white it was cleared to.
  barrier(b, k.dest, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
          VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT);
}

// Copies the whole pane into the mapped download buffer. It has to follow recordBlit, whose last
// barrier gives the destination the layout named here.
void recordDownload(VkCommandBuffer b, const Copy& k, const StretchbltCopy& c) {
  const VkBufferImageCopy down = whole(c.destWidth, c.destHeight);
  vkCmdCopyImageToBuffer(b, k.dest, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, k.download, 1, &down);
}

// The copy whose steps are being made: the engine is opened once in its process.
std::unique_ptr<Copy> current;

bool isShader(const StretchbltCopy& c) {
  return c.recipeKind == STRETCHBLT_RECIPE_SHADER;
}

// True, with the message written, for a blit that the call cannot be.
bool refusesBlit(const StretchbltCopy& c, char* message) {
  return engines::RefusesRecipeBut(c, STRETCHBLT_RECIPE_RECTANGLES, 8, message) ||
         engines::RefusesBias(c, message);
}

// Makes the images and buffers for one copy and uploads the picture, leaving everything in
// `current` for drawStep and readStep. Returns 1 when done, or 0 with the reason in `message`.
int prepareStep(void* state, const StretchbltPicture* picture, const StretchbltCopy* c, uint8_t*,
                char* message) {
  if (isShader(*c) ? engines::RefusesShaderCall(*c, message) : refusesBlit(*c, message)) return 0;
  const State& s = *static_cast<State*>(state);
  // The longest of the four sides is enough to test, as the picture and the pane both have to fit
  // the device's limit for a 2D image.
  const auto side = static_cast<std::uint32_t>(
      std::max({picture->width, picture->height, c->destWidth, c->destHeight}));
  if (side > s.maxSide) {
    std::snprintf(message, STRETCHBLT_TEXT_BYTES, "larger than maxImageDimension2D %u", s.maxSide);
    return 0;
  }
  // Destroyed before the next one is constructed. Assigning alone would build the new Copy first,
  // so both would exist at once.
  current.reset();
  current = std::make_unique<Copy>(s);
  Copy& k = *current;
  if (isShader(*c)) return vulkan_engine::PrepareShader(k, *picture, *c, message);
  k.source = k.image(s.source->format, picture->width, picture->height);
  k.dest = k.image(VK_FORMAT_B8G8R8A8_UNORM, c->destWidth, c->destHeight);
  // Widened before multiplying so that the product is not computed in int.
  k.upload = k.buffer(static_cast<VkDeviceSize>(picture->width) * picture->height * s.source->bytes,
                      VK_BUFFER_USAGE_TRANSFER_SRC_BIT, &k.up);
  k.download = k.buffer(static_cast<VkDeviceSize>(c->destWidth) * c->destHeight * 4,
                        VK_BUFFER_USAGE_TRANSFER_DST_BIT, &k.down);
  // One check covers the four creations above. It has to come before fillUpload, which writes
  // through the mapped pointer.
  if (k.failed != nullptr) return failed(k, message);
  fillUpload(*s.source, picture, static_cast<uint8_t*>(k.up));
  return submit(k, [&](VkCommandBuffer b) { recordUpload(b, k, *picture); }) ? 1
                                                                             : failed(k, message);
}

// Needs a prepareStep that succeeded, since it uses `current` without testing it. The picture is
// passed again because its size decides how the blit is clipped.
int drawStep(void*, const StretchbltPicture* picture, const StretchbltCopy* c, uint8_t*,
             char* message) {
  Copy& k = *current;
  if (isShader(*c)) return vulkan_engine::DrawShader(k, *c, message);
  return submit(k, [&](VkCommandBuffer b) { recordBlit(b, k, *picture, *c); }) ? 1
                                                                               : failed(k, message);
}

// Needs the draw to have been made. The shader writes straight into a mapped buffer, so its path
// submits nothing more, while a blit leaves its result in an image that must first be copied to
// the download buffer.
int readStep(void*, const StretchbltCopy* c, uint8_t* out, char* message) {
  Copy& k = *current;
  if (isShader(*c)) {
    vulkan_engine::ReadShader(k, *c, out);
    return 1;
  }
  if (!submit(k, [&](VkCommandBuffer b) { recordDownload(b, k, *c); })) return failed(k, message);
  std::memcpy(out, k.down, static_cast<std::size_t>(c->destWidth) * c->destHeight * 4);
  return 1;
}

// The three steps in one call. The && chain stops at the first failure, so that step's message is
// the one kept and no later step runs on a half-made copy.
int copy(void* state, const StretchbltPicture* picture, const StretchbltCopy* c, uint8_t* out,
         char* message) {
  const int made = prepareStep(state, picture, c, out, message) == 1 &&
                   drawStep(state, picture, c, out, message) == 1 &&
                   readStep(state, c, out, message) == 1;
  // Released on failure as well as on success, so a copy made this way leaves nothing in
  // `current`.
  current.reset();
  return made ? 1 : 0;
}

// Writes the call as text without touching the device. It takes its offsets from the same
// blitRegion the draw uses, so the printed numbers are the recorded ones, clipping included.
void describe(void*, const StretchbltPicture* picture, const StretchbltCopy* c, char* call) {
  if (isShader(*c)) {
    vulkan_engine::DescribeShader(*c, call);
    return;
  }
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

// Takes things down in order: the device goes idle, then the last copy and the shader's pipeline
// are let go while the device still exists, and the device is closed last.
void close(void* state) {
  auto* s = static_cast<State*>(state);
  vkDeviceWaitIdle(s->device);
  current.reset();
  vulkan_engine::ClosePipeline(*s);
  CloseDevice(s);
}

// The engine as a table of functions. It has static storage, so the pointer handed out below stays
// valid as long as this library is loaded.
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

// C linkage keeps the symbol's name unmangled so it can be looked up by that name, and default
// visibility exports it even when the rest is built hidden.
extern "C" __attribute__((visibility("default"))) const StretchbltEngine* stretchblt_engine_v1() {
  return &kEngine;
}
