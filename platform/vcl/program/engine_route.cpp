/*
 * Makes one stretch copy through a drawing engine and brings its pixels back. Copy turns the
 * call's source into a packed 24-bit picture, describes the call as a single job, asks the
 * channel, and blits the pane it gets over the whole target. Both conversions go through the
 * core's BitBlt, so neither bitmap has to be in the engine's format. The target is written last,
 * after an ok result; the earlier returns leave its pixels alone.
 */
#include "engine_route.h"

#include <cstring>
#include <stdexcept>

#include "check/base/engine_instance.h"
#include "engines/client/engine_child.h"
#include "gdi/bitmap_access.h"
#include "vcl/printable.h"

namespace vcl {

namespace {

std::unique_ptr<check::EngineChannel> openChannel(const std::string& instance) {
  // A null channel stands for the core: Core() tests for it, and Copy refuses to run without one.
  if (instance == "gdi") return nullptr;
  check::InstanceName name = check::SplitInstance(instance);
  return std::make_unique<check::ChildChannel>(check::EngineDir(), std::move(name.engine),
                                               check::kEngineTimeLimit, check::kEngineAddressFloor,
                                               check::EngineHost(), std::move(name.device));
}

// The source bitmap as the engines take it: packed 24-bit rows, the top row first, converted by
// the core as a copy into a 24-bit bitmap would.
engines::Request requestOf(HDC source) {
  const gdi::Dib* dib = gdi::DibOf(source);
  if (dib == nullptr) throw std::invalid_argument("the source has no bitmap");
  const gdi::DibSurface packed(gdi::Dib(dib->width(), dib->height(), 24, true));
  BitBlt(packed.dc(), 0, 0, dib->width(), dib->height(), source, 0, 0, SRCCOPY);
  engines::Request request;
  request.width = dib->width();
  request.height = dib->height();
  const std::size_t rowBytes = static_cast<std::size_t>(dib->width()) * 3;
  request.bgr.resize(rowBytes * static_cast<std::size_t>(dib->height()));
  // Copied row by row because GDI pads bitmap rows to four bytes and the request's rows are
  // packed: 5 pixels take 15 bytes here, 16 in a padded row.
  for (int y = 0; y < dib->height(); ++y) {
    std::memcpy(request.bgr.data() + rowBytes * static_cast<std::size_t>(y), packed.dib().row(y),
                rowBytes);
  }
  return request;
}

// Signs of the extents pass through unchanged, so a mirrored call stays mirrored. The destination
// size is the whole target's, not the call's rectangle, since writeResult replaces the whole
// target.
StretchbltCopy copyOf(const gdi::StretchCall& call, const gdi::Dib& target) {
  return {.x = call.xSrc,
          .y = call.ySrc,
          .width = call.wSrc,
          .height = call.hSrc,
          .destWidth = target.width(),
          .destHeight = target.height(),
          .idiom = 0,
          .biasX = 0,
          .biasY = 0,
          .stretchMode = COLORONCOLOR,
          .destX = call.xDest,
          .destY = call.yDest,
          .destExtentX = call.wDest,
          .destExtentY = call.hDest,
          .recipeKind = 0,
          .recipe = {}};
}

// The engine's whole pane (32-bit rows, the top first) into the target, converted by the core.
void writeResult(const engines::JobResult& result, HDC target, int width, int height) {
  // Reads width * height * 4 bytes from the result, so its pixels have to cover a pane of exactly
  // the target's size.
  gdi::Dib pane(width, height, 32, true);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    std::memcpy(pane.row(y), result.pixels.data() + rowBytes * static_cast<std::size_t>(y),
                rowBytes);
  }
  const gdi::DibSurface surface(std::move(pane));
  BitBlt(target, 0, 0, width, height, surface.dc(), 0, 0, SRCCOPY);
}

}  // namespace

TEngineRoute::TEngineRoute(std::string instance)
    : instance_(std::move(instance)), channel_(openChannel(instance_)) {}

TEngineRoute::~TEngineRoute() = default;

TEngineRoute::TResult TEngineRoute::Copy(const gdi::StretchCall& call) {
  const gdi::Dib* target = gdi::DibOf(call.dest);
  if (channel_ == nullptr || target == nullptr) return {false, instance_ + ": no engine to ask"};
  engines::Request request = requestOf(call.source);
  request.jobs.push_back({.copy = copyOf(call, *target), .repeats = 0, .wantPixels = true});
  const engines::Response response = channel_->Ask(request);
  if (!response.available) {
    return {false, OneLine(instance_ + " cannot run here: " + response.reason)};
  }
  version_ = response.version;
  // One job was pushed, so the first result is the one for this call.
  const engines::JobResult& result = response.results.front();
  if (!result.ok) return {false, OneLine(instance_ + " refused the copy: " + result.message)};
  writeResult(result, call.dest, target->width(), target->height());
  return {true, OneLine(instance_ + " " + version_ + ": " + result.call)};
}

}  // namespace vcl
