// Runs one engine module in a child process (stretchblt-engine-host), so that a driver that
// crashes, hangs or leaks takes only that process: one child for all of a picture's rounds,
// each answer awaited for at most a time limit, and whatever the child leaves behind is its own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "check/engines/engine_channel.h"

namespace check {

// The folder of the engine modules and their host: $STRETCHBLT_ENGINE_DIR when set, else the
// one beside the checker's own folder (../<libdir>/stretchblt-test/engines), which is where
// both the build and an installation put them.
std::filesystem::path EngineDir();

// How long one answer of an engine's child may take before the child is stopped.
inline constexpr std::chrono::seconds kEngineTimeLimit{60};

// The child of `dir`/`name`.so, started at the first request. Anything that goes wrong (no
// module or host, a crash, a hang, a garbled answer) is an unavailable answer with the reason,
// never an exception; the child is stopped then, and later requests get the same answer.
class ChildChannel final : public EngineChannel {
 public:
  ChildChannel(std::filesystem::path dir, std::string name,
               std::chrono::milliseconds limit = kEngineTimeLimit);
  ~ChildChannel() override;
  ChildChannel(const ChildChannel&) = delete;
  ChildChannel& operator=(const ChildChannel&) = delete;

  engines::Response Ask(const engines::Request& request) override;
  // Closes the request pipe, so that the child closes its engine and exits.
  std::string Finish() override;

 private:
  bool start();
  engines::Response exchange(const engines::Request& request);
  std::vector<std::uint8_t> receive(std::uint64_t limit);
  std::string ended();  // why the child's answer ended early, once it has exited
  void stop();

  std::filesystem::path dir_;
  std::string name_;
  std::chrono::milliseconds limit_;
  std::chrono::steady_clock::time_point deadline_{};
  pid_t pid_ = -1;
  int requests_ = -1;  // our ends of the pipes
  int responses_ = -1;
  int errors_ = -1;  // a memory file: the child's standard error
  std::string failure_;
};

}  // namespace check
