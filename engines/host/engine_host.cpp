// The child process that runs one engine module for the checker, so that a driver that
// crashes, hangs or leaks takes only this process with it. Reads requests from fd 3, each a
// frame, and answers each on fd 4 (a frame for what the engine is, then one a copy), until
// the request pipe closes; then closes the engine and exits 0. With --devices it opens nothing:
// it writes the module's device names, one a line, as one frame on fd 4 (an empty one when the
// module has none of its own or cannot be loaded: its default device then says why) and exits.
// Standard output and error are the driver's to scribble on.
//
//   stretchblt-engine-host MODULE.so [ADDRESS-SPACE-BYTES [DEVICE]]
//   stretchblt-engine-host --devices MODULE.so [ADDRESS-SPACE-BYTES]
#include <dlfcn.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "check/base/descriptor_io.h"
#include "engines/session.h"
#include "engines/wire.h"

namespace {

// Under LeakSanitizer (the sanitizer build's tests): a driver that keeps allocations until
// exit and unloads the library that made them leaves a leak report that names no module a
// suppression could match. Such an engine says so in its table, and the leak check of its
// child is off; every other engine, and the fake one of the tests, is checked.
bool keepsAllocations = false;

}  // namespace

extern "C" int __lsan_is_turned_off() {
  return keepsAllocations ? 1 : 0;
}

namespace {

constexpr int kRequestFd = 3;
constexpr int kResponseFd = 4;

// Fills `bytes`; false at the end of the input (or on an error) before it is full.
bool readExactly(int fd, std::span<std::uint8_t> bytes) {
  return check::ReadFully(fd, bytes) == static_cast<long long>(bytes.size());
}

// The next request; none when the checker has closed the pipe.
std::optional<engines::Request> nextRequest() {
  std::uint8_t prefix[4];
  if (!readExactly(kRequestFd, prefix)) return std::nullopt;
  std::vector<std::uint8_t> message(
      engines::FrameLength(std::span<const std::uint8_t, 4>(prefix), engines::kMaxRequestBytes));
  if (!readExactly(kRequestFd, message)) throw engines::WireError("the request is cut short");
  return engines::DecodeRequest(message);
}

bool send(const std::vector<std::uint8_t>& message) {
  return check::WriteAll(kResponseFd, engines::Frame(message));
}

// What the engine is, then each copy's result as soon as it is made, so that only one copy's
// pixels are held at a time. False when a write fails.
bool answer(engines::Session& session, const engines::Request& request) {
  const bool available = session.header().available;
  if (!send(engines::EncodeHeader(session.header(), available ? request.jobs.size() : 0))) {
    return false;
  }
  if (!available) return true;
  const StretchbltPicture picture{request.width, request.height, request.bgr.data()};
  for (const engines::Job& job : request.jobs) {
    if (!send(engines::EncodeResult(session.Run(picture, job)))) return false;
  }
  return true;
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
  if (entry == nullptr) {
    reason = std::string(module) + ": not an engine module of this checker: " + ::dlerror();
    return nullptr;
  }
  const StretchbltEngine* engine = entry();
  reason = engines::TableRefusal(engine);
  if (reason.empty()) return engine;
  reason = std::string(module) + ": not an engine module of this checker: " + reason;
  return nullptr;
}

void noteAllocations(const StretchbltEngine* engine) {
  keepsAllocations = engine != nullptr && (engine->flags & STRETCHBLT_ENGINE_KEEPS_ALLOCATIONS);
}

int serve(const char* module, const char* device) {
  std::string reason;
  const StretchbltEngine* engine = load(module, reason);
  noteAllocations(engine);
  engines::Session session(engine, reason, device != nullptr ? device : "");
  while (const std::optional<engines::Request> request = nextRequest()) {
    if (!answer(session, *request)) return 1;
  }
  return 0;
}

int listDevices(const char* module) {
  std::string reason;
  const StretchbltEngine* engine = load(module, reason);
  noteAllocations(engine);
  std::string names;
  for (const std::string& name : engines::DevicesOf(engine)) names += name + "\n";
  return send({names.begin(), names.end()}) ? 0 : 1;
}

// The checker's share of its memory budget for this engine, before any driver is loaded. The
// sanitizers' shadow memory is far larger than any budget: their builds go unlimited.
void limitAddressSpace(const char* bytes) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  const unsigned long long limit = std::strtoull(bytes, nullptr, 10);
  if (limit == 0) return;
  const rlimit space{.rlim_cur = limit, .rlim_max = limit};
  if (::setrlimit(RLIMIT_AS, &space) != 0) std::perror("setrlimit(RLIMIT_AS)");
#else
  (void)bytes;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const bool devices = argc > 1 && std::strcmp(argv[1], "--devices") == 0;
  const int given = argc - (devices ? 2 : 1);  // after the program and --devices
  char** const args = argv + (devices ? 2 : 1);
  if (given < 1 || given > (devices ? 2 : 3)) {
    std::fprintf(stderr,
                 "usage: %s [--devices] MODULE.so [ADDRESS-SPACE-BYTES [DEVICE]] (run by "
                 "stretchblt-check)\n",
                 argv[0]);
    return 2;
  }
  if (given >= 2) limitAddressSpace(args[1]);
  try {
    return devices ? listDevices(args[0]) : serve(args[0], given == 3 ? args[2] : nullptr);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    return 1;
  }
}
