// An engine module that misbehaves on request, for the tests of the child process that runs
// engines: STRETCHBLT_FAKE_ENGINE=crash, hang, refuse, unavailable, garbage, old-interface, or
// unset for a white copy; with STRETCHBLT_FAKE_AFTER=N, only from its process's copy N + 1 on,
// so that a later round fails. Its call names its process, to tell whether rounds share one.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engines/engine_abi.h"

namespace {

const char* const kIdioms[] = {"white"};
int state;

const char* behaviour() {
  const char* value = std::getenv("STRETCHBLT_FAKE_ENGINE");
  return value != nullptr ? value : "";
}

void* open(char* version, char* format, char* reason) {
  std::snprintf(version, STRETCHBLT_TEXT_BYTES, "fake 1");
  std::snprintf(format, STRETCHBLT_TEXT_BYTES, "none");
  if (std::strcmp(behaviour(), "unavailable") == 0) {
    std::snprintf(reason, STRETCHBLT_TEXT_BYTES, "no fake device here");
    return nullptr;
  }
  return &state;
}

// The behaviour for this copy: white for the first STRETCHBLT_FAKE_AFTER.
const char* behaviourNow() {
  static long copies = 0;
  const char* after = std::getenv("STRETCHBLT_FAKE_AFTER");
  return ++copies > (after != nullptr ? std::atol(after) : 0) ? behaviour() : "";
}

int copy(void*, const StretchbltPicture*, const StretchbltCopy* c, uint8_t* out, char* message) {
  const char* what = behaviourNow();
  if (std::strcmp(what, "crash") == 0) std::abort();
  if (std::strcmp(what, "hang") == 0) pause();
  if (std::strcmp(what, "garbage") == 0) {
    (void)!write(4, "garbage", 7);
    _exit(0);
  }
  if (std::strcmp(what, "refuse") == 0) {
    std::snprintf(message, STRETCHBLT_TEXT_BYTES, "the fake device refuses");
    return 0;
  }
  std::memset(out, 0xFF, static_cast<std::size_t>(c->destWidth) * c->destHeight * 4);
  return 1;
}

void describe(void*, const StretchbltPicture*, const StretchbltCopy*, char* call) {
  std::snprintf(call, STRETCHBLT_TEXT_BYTES, "fake_copy() in process %ld",
                static_cast<long>(getpid()));
}

void close(void*) {}

constexpr StretchbltEngine kEngine{
    .abi = STRETCHBLT_ENGINE_ABI,
    .name = "fake",
    .idiomCount = std::size(kIdioms),
    .idioms = kIdioms,
    .naturalCount = 1,
    .flags = 0,
    .open = open,
    .copy = copy,
    .describe = describe,
    .close = close,
};

// A module built for the first interface, whose table had no flags.
constexpr StretchbltEngine kOldEngine = [] {
  StretchbltEngine old = kEngine;
  old.abi = 1;
  return old;
}();

}  // namespace

extern "C" __attribute__((visibility("default"))) const StretchbltEngine* stretchblt_engine_v1() {
  return std::strcmp(behaviour(), "old-interface") == 0 ? &kOldEngine : &kEngine;
}
