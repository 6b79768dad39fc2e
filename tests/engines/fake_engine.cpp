// An engine module that misbehaves on request, for the tests of the child process that runs
// engines: STRETCHBLT_FAKE_ENGINE=abort, hang, refuse, unavailable, garbage, hostile (every
// text Latin-1 bytes, controls, a terminal's escape sequences and markup; its copies refused),
// hostile-unavailable (the reason so), or unset for a white copy.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engines/engine_abi.h"

namespace {

const char* const kIdioms[] = {"white"};
int state;

const char* behaviour() {
  const char* value = std::getenv("STRETCHBLT_FAKE_ENGINE");
  return value != nullptr ? value : "";
}

// What a driver in a Latin-1 locale, or one that means harm, might say: a lone \xE9, a
// newline and CR, a colour and a window title as escape sequences, U+202E, markup, a backslash.
constexpr const char* kHostile =
    "caf\xE9\r\n\x1B[31mred\x1B]0;title\x07 \xE2\x80\xAE<b>&amp;</b> a\\x41";

bool hostile() {
  return std::strncmp(behaviour(), "hostile", 7) == 0;
}

void* open(char* version, char* format, char* reason) {
  std::snprintf(version, STRETCHBLT_TEXT_BYTES, "%s", hostile() ? kHostile : "fake 1");
  std::snprintf(format, STRETCHBLT_TEXT_BYTES, "%s", hostile() ? kHostile : "none");
  if (std::strcmp(behaviour(), "unavailable") == 0) {
    std::snprintf(reason, STRETCHBLT_TEXT_BYTES, "no fake device here");
    return nullptr;
  }
  if (std::strcmp(behaviour(), "hostile-unavailable") == 0) {
    std::snprintf(reason, STRETCHBLT_TEXT_BYTES, "%s", kHostile);
    return nullptr;
  }
  return &state;
}

int copy(void*, const StretchbltPicture*, const StretchbltCopy* c, uint8_t* out, char* message) {
  const char* what = behaviour();
  if (std::strcmp(what, "crash") == 0) std::abort();
  if (std::strcmp(what, "hang") == 0) pause();
  if (std::strcmp(what, "garbage") == 0) {
    (void)!write(4, "garbage", 7);
    _exit(0);
  }
  if (std::strcmp(what, "refuse") == 0 || hostile()) {
    std::snprintf(message, STRETCHBLT_TEXT_BYTES, "%s",
                  hostile() ? kHostile : "the fake device refuses");
    return 0;
  }
  std::memset(out, 0xFF, static_cast<std::size_t>(c->destWidth) * c->destHeight * 4);
  return 1;
}

void describe(void*, const StretchbltPicture*, const StretchbltCopy*, char* call) {
  std::snprintf(call, STRETCHBLT_TEXT_BYTES, "%s", hostile() ? kHostile : "fake_copy()");
}

void close(void*) {}

constexpr StretchbltEngine kEngine{
    STRETCHBLT_ENGINE_ABI, "fake", 1, kIdioms, 1, open, copy, describe, close};

}  // namespace

extern "C" __attribute__((visibility("default"))) const StretchbltEngine* stretchblt_engine_v1() {
  return &kEngine;
}
