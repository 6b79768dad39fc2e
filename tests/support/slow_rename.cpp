// LD_PRELOAD'ed into a program under test: rename and renameat take as long as they would on a
// slow disk ($STRETCHBLT_SLOW_RENAME_US microseconds each, 2000 by default), so that a signal
// sent at a random time lands within a long commit.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace {

void pauseAsADiskWould() {
  static const useconds_t delay = [] {
    const char* value = std::getenv("STRETCHBLT_SLOW_RENAME_US");
    return static_cast<useconds_t>(value != nullptr ? std::atoi(value) : 2000);
  }();
  ::usleep(delay);
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int rename(const char* from, const char* to) {
  static const auto real = next<int (*)(const char*, const char*)>("rename");
  pauseAsADiskWould();
  return real(from, to);
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) {
  static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
  pauseAsADiskWould();
  return real(fromDir, from, toDir, to);
}
