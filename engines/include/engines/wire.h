// What the checker and an engine's child process say to each other: a request (the picture
// and the copies to make) and a response (what the engine is, then each copy's pixels or
// refusal), as little-endian bytes, each part in a frame of its own (its length first) on a
// pipe, so that one child answers every request of a picture. The checker reads a response as
// outside input: a driver that misbehaves in the child may have written anything.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engines/engine_abi.h"

namespace engines {

class WireError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Job {
  StretchbltCopy copy{};
  std::uint32_t repeats = 0;  // 0: make the copy once, untimed; else the median of this many
  bool wantPixels = true;
};

struct Request {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgr;  // width * 3 bytes a row, top row first
  std::vector<Job> jobs;
};

struct JobResult {
  bool ok = false;
  std::string message;  // the engine's, when it refused
  std::string call;
  // With repeats, medians: the copy's (the draw step's alone when the engine has one, else
  // the whole copy's), and its upload's (prepare) and read-back's when it has those steps.
  std::uint64_t medianNanoseconds = 0;
  bool drawAlone = false;
  std::optional<std::uint64_t> uploadNanoseconds;
  std::optional<std::uint64_t> readNanoseconds;
  std::vector<std::uint8_t> pixels;  // destWidth * destHeight * 4, when ok and asked for
};

struct Response {
  bool available = false;
  std::string version;
  std::string format;
  std::string reason;  // why not, when unavailable
  std::vector<std::string> idioms;
  std::uint32_t naturalCount = 1;
  std::uint32_t flags = 0;         // STRETCHBLT_ENGINE_*
  std::vector<JobResult> results;  // one per job, when available
};

// Sane limits, checked on both sides before anything is allocated.
inline constexpr int kMaxSide = 1 << 15;
inline constexpr std::size_t kMaxJobs = 4096;
inline constexpr std::size_t kMaxText = 4096;
inline constexpr std::size_t kMaxIdioms = 16;
// The largest frames: a request (a picture of kMaxSide a side and kMaxJobs jobs), a response's
// header (every text at its longest), and a result of `job`.
inline constexpr std::uint64_t kMaxRequestBytes =
    std::uint64_t{3} * kMaxSide * kMaxSide + 160 * kMaxJobs + 64;
inline constexpr std::uint64_t kMaxHeaderBytes = (kMaxIdioms + 3) * (kMaxText + 4) + 64;
std::uint64_t MaxResultBytes(const Job& job);

std::vector<std::uint8_t> Encode(const Request& request);
// A response in parts, each a frame, so that the child can write each copy's result as soon as
// it has it: what the engine is (with `results` results to follow), then each result.
std::vector<std::uint8_t> EncodeHeader(const Response& response, std::size_t results);
std::vector<std::uint8_t> EncodeResult(const JobResult& result);
// Throw WireError naming the field and its offset.
Request DecodeRequest(std::span<const std::uint8_t> bytes);
// A header's response, its `results` sized to the results that follow (one per job of
// `request` when available, else none), each to be filled from its frame by DecodeResult.
Response DecodeHeader(std::span<const std::uint8_t> bytes, const Request& request);
// A result's pixels must be the size `job` asks for.
JobResult DecodeResult(std::span<const std::uint8_t> bytes, const Job& job);

// A frame: the message's length as 4 bytes, then the message.
std::vector<std::uint8_t> Frame(std::span<const std::uint8_t> message);
// The length a frame's first 4 bytes give, when at most `limit`; else WireError.
std::uint32_t FrameLength(std::span<const std::uint8_t, 4> prefix, std::uint64_t limit);

}  // namespace engines
