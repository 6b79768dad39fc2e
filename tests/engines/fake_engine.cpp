// An engine module that misbehaves on request, for the tests of the child process that runs
// engines: STRETCHBLT_FAKE_ENGINE=crash, hang, refuse, unavailable, garbage, old-interface,
// exit (a megabyte on standard error, then a last line and status 3), too-much (a frame
// longer than any answer), too-little (a frame cut short), fork (a grandchild that sleeps, its pid
// in $STRETCHBLT_FAKE_PIDFILE, then a hang), map (8 GiB of address space asked for, its copy
// refused with whether it got them), null-table (an entry that gives no table), hostile (every text
// Latin-1 bytes, controls, a terminal's escape sequences and markup; its copies refused),
// hostile-unavailable (its reason so), or unset for a white copy; slow-steps (an upload slower than
// its draw, itself slower than its read-back) or no-read-step (the same without a read step) for
// its timed steps; with STRETCHBLT_FAKE_AFTER=N, only from its process's copy N + 1 on, so that a
// later round fails. Its call names its process, to tell whether rounds share one.
// STRETCHBLT_FAKE_DEVICES: the devices it names, split by spaces and handed on unchecked (the
// checker checks them); its version names the device it was opened on, and one named "absent"
// does not open.
#include <sys/mman.h>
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

// Unset reads as "", so strcmp never gets null; a name that no branch tests for, such as "white",
// ends in the white copy.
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

int devices(char* names) {
  const char* list = std::getenv("STRETCHBLT_FAKE_DEVICES");
  std::snprintf(names, STRETCHBLT_TEXT_BYTES, "%s", list != nullptr ? list : "");
  int count = 0;
  for (char* c = names; *c != '\0'; ++c) {
    if (*c == ' ') *c = '\n', ++count;
  }
  return count + (*names != '\0' ? 1 : 0);
}

void* open(const char* device, char* version, char* format, char* reason) {
  if (device != nullptr && *device == '\0') device = nullptr;  // its default, as null is
  std::snprintf(version, STRETCHBLT_TEXT_BYTES, "%s%s%s", hostile() ? kHostile : "fake 1",
                device != nullptr ? " on " : "", device != nullptr ? device : "");
  std::snprintf(format, STRETCHBLT_TEXT_BYTES, "%s", hostile() ? kHostile : "none");
  if (device != nullptr && std::strcmp(device, "absent") == 0) {
    std::snprintf(reason, STRETCHBLT_TEXT_BYTES, "the fake device absent is not here");
    return nullptr;
  }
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

// The behaviour for this copy: white for the first STRETCHBLT_FAKE_AFTER.
const char* behaviourNow() {
  static long copies = 0;
  const char* after = std::getenv("STRETCHBLT_FAKE_AFTER");
  return ++copies > (after != nullptr ? std::atol(after) : 0) ? behaviour() : "";
}

// The answer's pipe is fd 4: a frame of `length` with `bytes` of it written.
void frame(std::uint32_t length, std::size_t bytes) {
  const std::uint8_t prefix[4] = {
      static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
      static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
  (void)!write(4, prefix, 4);
  static const std::uint8_t zeros[256] = {};
  (void)!write(4, zeros, bytes);
}

void chatterAndExit() {
  static char line[1024];
  std::memset(line, 'x', sizeof line - 1);
  line[sizeof line - 2] = '\n';
  for (int i = 0; i < 1024; ++i) (void)!write(2, line, sizeof line - 1);
  std::fprintf(stderr, "the fake driver gives up\n");
  _exit(3);
}

void forkAndHang() {
  if (const pid_t child = fork(); child == 0) {
    for (;;) pause();
  } else if (const char* file = std::getenv("STRETCHBLT_FAKE_PIDFILE"); file != nullptr) {
    if (FILE* out = std::fopen(file, "w"); out != nullptr) {
      std::fprintf(out, "%ld\n", static_cast<long>(child));
      std::fclose(out);
    }
  }
  pause();
}

int mapped(char* message) {
  void* area = mmap(nullptr, std::size_t{8} << 30, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  std::snprintf(message, STRETCHBLT_TEXT_BYTES, "%s", area == MAP_FAILED ? "no map" : "mapped");
  if (area != MAP_FAILED) munmap(area, std::size_t{8} << 30);
  return 0;
}

// Misbehaviours past the copy itself; false when there is none.
bool misbehave(const char* what) {
  if (std::strcmp(what, "exit") == 0) chatterAndExit();
  if (std::strcmp(what, "fork") == 0) forkAndHang();
  if (std::strcmp(what, "too-much") == 0) frame(0x7FFFFFF0, 0);
  if (std::strcmp(what, "too-little") == 0) frame(200, 20);
  if (std::strcmp(what, "too-much") == 0 || std::strcmp(what, "too-little") == 0) _exit(0);
  return false;
}

int copy(void*, const StretchbltPicture*, const StretchbltCopy* c, uint8_t* out, char* message) {
  const char* what = behaviourNow();
  misbehave(what);
  if (std::strcmp(what, "map") == 0) return mapped(message);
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

// The steps: white too; with slow-steps or no-read-step, each a known time long.
void sleepFor(long microseconds) {
  if (std::strcmp(behaviour(), "slow-steps") == 0 ||
      std::strcmp(behaviour(), "no-read-step") == 0) {
    usleep(static_cast<useconds_t>(microseconds));
  }
}

int prepareStep(void*, const StretchbltPicture*, const StretchbltCopy*, uint8_t*, char*) {
  sleepFor(12000);
  return 1;
}

// Straight into `out`, so that a table without the read step still makes the copy.
int drawStep(void*, const StretchbltPicture*, const StretchbltCopy* c, uint8_t* out, char*) {
  sleepFor(4000);
  std::memset(out, 0xFF, static_cast<std::size_t>(c->destWidth) * c->destHeight * 4);
  return 1;
}

int readStep(void*, const StretchbltCopy*, uint8_t*, char*) {
  sleepFor(1000);
  return 1;
}

void describe(void*, const StretchbltPicture*, const StretchbltCopy*, char* call) {
  if (hostile()) {
    std::snprintf(call, STRETCHBLT_TEXT_BYTES, "%s", kHostile);
    return;
  }
  std::snprintf(call, STRETCHBLT_TEXT_BYTES, "fake_copy() in process %ld",
                static_cast<long>(getpid()));
}

#ifdef STRETCHBLT_FAKE_NEEDS_ABSENT
extern "C" int stretchblt_test_absent();
void close(void*) {
  stretchblt_test_absent();
}
#else
void close(void*) {}
#endif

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
    .prepare = prepareStep,
    .draw = drawStep,
    .read = readStep,
    .devices = devices,
};

// A module built for the first interface, whose table had no flags.
constexpr StretchbltEngine kOldEngine = [] {
  StretchbltEngine old = kEngine;
  old.abi = 1;
  return old;
}();

constexpr StretchbltEngine kNoReadEngine = [] {
  StretchbltEngine engine = kEngine;
  engine.read = nullptr;
  return engine;
}();

}  // namespace

extern "C" __attribute__((visibility("default"))) const StretchbltEngine* stretchblt_engine_v1() {
  if (std::strcmp(behaviour(), "null-table") == 0) return nullptr;
  if (std::strcmp(behaviour(), "no-read-step") == 0) return &kNoReadEngine;
  return std::strcmp(behaviour(), "old-interface") == 0 ? &kOldEngine : &kEngine;
}
