// The checker's reading of an engine child's answer on any bytes, as ChildChannel reads them:
// four bytes choose the request (1 to 4 jobs of up to 8 x 8 pixels, with or without them), the
// rest is the pipe: a framed header, then a framed result a job. Every frame is refused past
// its limit, every decode either gives values within the request's bounds (as many results as
// jobs, each one's pixels the size its job asked for, texts within the wire's bound) that
// encode and decode to themselves, or throws WireError. Anything else (another exception, a
// crash, a sanitizer report, a failed check) is a finding. The request itself, a destination
// rectangle and a recipe in each copy, encodes and decodes to itself. Seeds: fuzz/seeds/wire.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <span>

#include "engines/wire.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

engines::Request requestOf(std::span<const std::uint8_t> choice) {
  engines::Request request;
  request.width = 1;
  request.height = 1;
  request.bgr = {0, 0, 0};
  for (int i = 0; i < 1 + choice[0] % 4; ++i) {
    StretchbltCopy copy{};
    copy.width = 1;
    copy.height = 1;
    copy.destWidth = 1 + choice[1] % 8;
    copy.destHeight = 1 + choice[2] % 8;
    copy.destX = choice[3] >> 4;
    copy.destY = -(choice[3] >> 5);
    copy.destExtentX = (choice[3] & 2) != 0 ? -copy.destWidth : copy.destWidth;
    copy.destExtentY = copy.destHeight;
    copy.recipeKind = choice[0] >> 2;
    copy.recipe[i] = choice[1] / 7.0;
    request.jobs.push_back({.copy = copy, .repeats = 0, .wantPixels = (choice[3] & 1) != 0});
  }
  return request;
}

// The next frame of `stream` within `limit`; throws WireError as the checker's reading does.
std::span<const std::uint8_t> frame(std::span<const std::uint8_t>& stream, std::uint64_t limit) {
  if (stream.size() < 4) throw engines::WireError("cut short");
  const std::uint32_t length =
      engines::FrameLength(std::span<const std::uint8_t, 4>(stream.first<4>()), limit);
  check(length <= limit);
  stream = stream.subspan(4);
  if (stream.size() < length) throw engines::WireError("cut short");
  const std::span<const std::uint8_t> message = stream.first(length);
  stream = stream.subspan(length);
  return message;
}

void checkResult(const engines::JobResult& result, const engines::Job& job) {
  check(result.message.size() <= engines::kMaxText && result.call.size() <= engines::kMaxText);
  const std::size_t pixels =
      result.ok && job.wantPixels ? std::size_t{4} * job.copy.destWidth * job.copy.destHeight : 0;
  check(result.pixels.size() == pixels);
  const engines::JobResult again = engines::DecodeResult(engines::EncodeResult(result), job);
  check(again.ok == result.ok && again.message == result.message && again.call == result.call &&
        again.pixels == result.pixels && again.uploadNanoseconds == result.uploadNanoseconds &&
        again.readNanoseconds == result.readNanoseconds);
}

void checkRequest(const engines::Request& request) {
  const engines::Request again = engines::DecodeRequest(engines::Encode(request));
  check(again.jobs.size() == request.jobs.size());
  for (std::size_t i = 0; i < again.jobs.size(); ++i) {
    const StretchbltCopy& a = again.jobs[i].copy;
    const StretchbltCopy& b = request.jobs[i].copy;
    check(a.destX == b.destX && a.destY == b.destY && a.destExtentX == b.destExtentX &&
          a.destExtentY == b.destExtentY && a.recipeKind == b.recipeKind &&
          std::equal(std::begin(a.recipe), std::end(a.recipe), std::begin(b.recipe)));
  }
}

void read(std::span<const std::uint8_t> stream, const engines::Request& request) {
  engines::Response response =
      engines::DecodeHeader(frame(stream, engines::kMaxHeaderBytes), request);
  check(response.results.size() <= request.jobs.size());
  check(!response.available || response.results.size() == request.jobs.size());
  check(response.naturalCount <= response.idioms.size());
  check(response.idioms.size() <= engines::kMaxIdioms);
  for (std::size_t i = 0; i < response.results.size(); ++i) {
    const engines::Job& job = request.jobs[i];
    response.results[i] = engines::DecodeResult(frame(stream, engines::MaxResultBytes(job)), job);
    checkResult(response.results[i], job);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  const engines::Request request = requestOf(bytes.first(4));
  checkRequest(request);
  try {
    read(bytes.subspan(4), request);
  } catch (const engines::WireError&) {
  }
  return 0;
}
