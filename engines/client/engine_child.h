// Runs one engine module in a child process (stretchblt-engine-host), so that a driver that
// crashes, hangs or leaks takes only that process: one child for all of a picture's rounds,
// each answer awaited for at most a time limit, and whatever the child leaves behind is its own.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engines/client/engine_channel.h"
#include "engines/client/error_tail.h"

namespace check {

// The folder of the engine modules: $STRETCHBLT_ENGINE_DIR when set (and the process is not
// set-user-ID: secure_getenv), else the one beside the checker's real path
// (../<libdir>/stretchblt-test/engines), which is where both the build and an installation
// put them. Never a folder relative to the current one: throws std::runtime_error with the
// reason when /proc/self/exe cannot be read.
std::filesystem::path EngineDir();

// The program that runs a module, found as EngineDir is: stretchblt-engine-host in
// $STRETCHBLT_ENGINE_DIR when set, else in ../<libexecdir>/stretchblt-test beside the checker.
std::filesystem::path EngineHost();

// The least address space an engine's child is given, whatever the budget: Mesa's drivers
// (llvmpipe, lavapipe) map large areas they never touch.
inline constexpr std::uint64_t kEngineAddressFloor = std::uint64_t{4} << 30;

// How long one answer of an engine's child may take before the child is stopped.
inline constexpr std::chrono::seconds kEngineTimeLimit{60};

// The devices the module `dir`/`name`.so names (its table's `devices`), asked of a child of
// their own, run by `host` (empty: the host in `dir`), that opens none of them, so that the
// environment a device's driver is chosen by is set in that device's child alone. Empty when
// the module names none, cannot be loaded or its child fails (its default device then says
// why when it runs); at most `limit` waited for.
std::vector<std::string> ModuleDevices(const std::filesystem::path& dir, const std::string& name,
                                       std::chrono::milliseconds limit = kEngineTimeLimit,
                                       std::uint64_t addressSpace = 0,
                                       const std::filesystem::path& host = {});
// The module's instances: ENGINE@DEVICE for each of its devices, or the engine's own name when
// it has one device, its default.
std::vector<std::string> ModuleInstances(const std::filesystem::path& dir, const std::string& name,
                                         std::chrono::milliseconds limit,
                                         std::uint64_t addressSpace,
                                         const std::filesystem::path& host);

// The child of `dir`/`name`.so on `device` (empty: the module's default), run by `host` (empty:
// the host in `dir` too), started at the first request, in a process group of its own that ends
// with it, its address space limited to
// `addressSpace` bytes (0: no limit).
// Anything that goes wrong (no module or host, a crash, a hang, a garbled answer) is an
// unavailable answer with the reason, never an exception; the child is stopped then, and
// later requests get the same answer.
class ChildChannel final : public EngineChannel {
 public:
  ChildChannel(std::filesystem::path dir, std::string name,
               std::chrono::milliseconds limit = kEngineTimeLimit, std::uint64_t addressSpace = 0,
               std::filesystem::path host = {}, std::string device = {});
  ~ChildChannel() override;
  ChildChannel(const ChildChannel&) = delete;
  ChildChannel& operator=(const ChildChannel&) = delete;

  engines::Response Ask(const engines::Request& request) override;
  // Closes the request pipe, so that the child closes its engine and exits.
  std::string Finish() override;
  bool Failed() const override { return failed_; }

 private:
  bool start();
  engines::Response exchange(const engines::Request& request);
  std::vector<std::uint8_t> receive(std::uint64_t limit);
  std::string ended();  // why the child's answer ended early, once it has exited
  std::string lastLine();
  void stop();

  std::filesystem::path dir_;
  std::filesystem::path host_;
  std::string name_;
  std::string device_;
  std::chrono::milliseconds limit_;
  std::uint64_t addressSpace_;
  std::chrono::steady_clock::time_point deadline_{};
  std::atomic<pid_t> pid_{-1};  // read by the stop signals' undo
  int requests_ = -1;           // our ends of the pipes
  int responses_ = -1;
  std::unique_ptr<ErrorTail> errors_;  // the end of the child's standard error
  std::string failure_;
  bool failed_ = false;  // failure_ is the child's, not a missing module
};

}  // namespace check
