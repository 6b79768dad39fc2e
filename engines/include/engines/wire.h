// What the checker and an engine's child process say to each other: a request (the picture
// and the copies to make) and a response (what the engine is, and each copy's pixels or
// refusal), as little-endian bytes. The checker reads a response as outside input: a driver
// that misbehaves in the child may have written anything.
#pragma once

#include <cstdint>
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
  std::uint64_t medianNanoseconds = 0;
  std::vector<std::uint8_t> pixels;  // destWidth * destHeight * 4, when ok and asked for
};

struct Response {
  bool available = false;
  std::string version;
  std::string format;
  std::string reason;  // why not, when unavailable
  std::vector<std::string> idioms;
  std::uint32_t naturalCount = 1;
  std::vector<JobResult> results;  // one per job, when available
};

// Sane limits, checked on both sides before anything is allocated.
inline constexpr int kMaxSide = 1 << 15;
inline constexpr std::size_t kMaxJobs = 4096;
inline constexpr std::size_t kMaxText = 4096;
inline constexpr std::size_t kMaxIdioms = 16;

std::vector<std::uint8_t> Encode(const Request& request);
std::vector<std::uint8_t> Encode(const Response& response);
// The same in parts, so that the child can write each copy's result as soon as it has it:
// what the engine is (with `results` results to follow), then each result.
std::vector<std::uint8_t> EncodeHeader(const Response& response, std::size_t results);
std::vector<std::uint8_t> EncodeResult(const JobResult& result);
// Throw WireError naming the field and its offset.
Request DecodeRequest(std::span<const std::uint8_t> bytes);
// Each result's pixels must be the size its job in `request` asks for.
Response DecodeResponse(std::span<const std::uint8_t> bytes, const Request& request);

}  // namespace engines
