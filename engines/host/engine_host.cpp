// The child process that runs one engine module for the checker, so that a driver that
// crashes, hangs or leaks takes only this process with it. Reads a request from fd 3, writes
// the response to fd 4 (standard output and error are the driver's to scribble on).
//
//   stretchblt-engine-host MODULE.so
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engines/wire.h"

namespace {

// Under LeakSanitizer (the sanitizer build's tests): Mesa's GL and Vulkan drivers keep a few
// allocations of LLVM's until exit and unload the library that made them, so that the leak
// report names no module a suppression could match. For those two engines the leak check of
// this child is off; every other engine, and the fake one of the tests, is checked.
bool loadsDrivers = false;

}  // namespace

extern "C" int __lsan_is_turned_off() {
  return loadsDrivers ? 1 : 0;
}

namespace {

constexpr int kRequestFd = 3;
constexpr int kResponseFd = 4;

std::vector<std::uint8_t> readAll(int fd) {
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return bytes;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
}

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

std::string text(const char* buffer) {
  return std::string(buffer, strnlen(buffer, STRETCHBLT_TEXT_BYTES));
}

// The engine table of `module`, or null with the reason.
const StretchbltEngine* load(const char* module, std::string& reason) {
  void* handle = ::dlopen(module, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    reason = std::string("the module cannot be loaded: ") + ::dlerror();
    return nullptr;
  }
  const auto entry =
      reinterpret_cast<StretchbltEngineEntry>(::dlsym(handle, STRETCHBLT_ENGINE_ENTRY));
  const StretchbltEngine* engine = entry != nullptr ? entry() : nullptr;
  if (engine == nullptr || engine->abi != STRETCHBLT_ENGINE_ABI) {
    reason = std::string(module) + ": not an engine module of interface " +
             std::to_string(STRETCHBLT_ENGINE_ABI);
    return nullptr;
  }
  return engine;
}

engines::JobResult run(const StretchbltEngine& engine, void* state,
                       const StretchbltPicture& picture, const engines::Job& job) {
  engines::JobResult result;
  char message[STRETCHBLT_TEXT_BYTES] = "";
  char call[STRETCHBLT_TEXT_BYTES] = "";
  engine.describe(state, &picture, &job.copy, call);
  result.call = text(call);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(job.copy.destWidth) *
                                   static_cast<std::size_t>(job.copy.destHeight) * 4);
  result.ok = engine.copy(state, &picture, &job.copy, pixels.data(), message) == 1;
  if (!result.ok) {
    result.message = text(message);
    return result;
  }
  std::vector<std::uint64_t> times;
  for (std::uint32_t i = 0; i < job.repeats; ++i) {
    const auto start = std::chrono::steady_clock::now();
    engine.copy(state, &picture, &job.copy, pixels.data(), message);
    times.push_back(static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                   std::chrono::steady_clock::now() - start)
                                                   .count()));
  }
  if (!times.empty()) {
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    result.medianNanoseconds = times[times.size() / 2];
  }
  if (job.wantPixels) result.pixels = std::move(pixels);
  return result;
}

// Writes the response to kResponseFd: what the engine is, then each copy's result as soon as
// it is made, so that only one copy's pixels are held at a time. False when a write fails.
bool serve(const char* module, const engines::Request& request) {
  engines::Response response;
  const StretchbltEngine* engine = load(module, response.reason);
  if (engine == nullptr) return writeAll(kResponseFd, engines::EncodeHeader(response, 0));
  loadsDrivers = std::strcmp(engine->name, "gl") == 0 || std::strcmp(engine->name, "vulkan") == 0;
  for (std::uint32_t i = 0; i < engine->idiomCount && i < engines::kMaxIdioms; ++i) {
    response.idioms.emplace_back(engine->idioms[i]);
  }
  response.naturalCount = std::min<std::uint32_t>(engine->naturalCount, response.idioms.size());
  char version[STRETCHBLT_TEXT_BYTES] = "";
  char format[STRETCHBLT_TEXT_BYTES] = "";
  char reason[STRETCHBLT_TEXT_BYTES] = "";
  void* state = engine->open(version, format, reason);
  response.version = text(version);
  response.format = text(format);
  response.available = state != nullptr;
  if (state == nullptr) response.reason = text(reason);
  const std::size_t results = state != nullptr ? request.jobs.size() : 0;
  if (!writeAll(kResponseFd, engines::EncodeHeader(response, results))) return false;
  if (state == nullptr) return true;
  const StretchbltPicture picture{request.width, request.height, request.bgr.data()};
  bool written = true;
  for (const engines::Job& job : request.jobs) {
    const engines::JobResult result =
        job.copy.idiom < engine->idiomCount
            ? run(*engine, state, picture, job)
            : engines::JobResult{false, "no idiom " + std::to_string(job.copy.idiom), "", 0, {}};
    written = written && writeAll(kResponseFd, engines::EncodeResult(result));
  }
  engine->close(state);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s MODULE.so (run by stretchblt-check)\n", argv[0]);
    return 2;
  }
  try {
    const engines::Request request = engines::DecodeRequest(readAll(kRequestFd));
    return serve(argv[1], request) ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    return 1;
  }
}
