// Runs one engine module in a child process (stretchblt-engine-host), so that a driver that
// crashes, hangs or leaks takes only that process: the watchdog stops it after a time limit,
// and whatever it leaves behind is its own.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "engines/wire.h"

namespace check {

// The folder of the engine modules and their host: $STRETCHBLT_ENGINE_DIR when set, else the
// one beside the checker's own folder (../<libdir>/stretchblt-test/engines), which is where
// both the build and an installation put them.
std::filesystem::path EngineDir();

// How long one engine's child may take before it is stopped.
inline constexpr std::chrono::seconds kEngineTimeLimit{60};

// Sends `request` to a child running `dir`/`name`.so and returns its response. Anything that
// goes wrong (no module or host, a crash, a hang, a garbled answer) is an unavailable engine
// with the reason, never an exception.
engines::Response RunEngineChild(const std::filesystem::path& dir, const std::string& name,
                                 const engines::Request& request,
                                 std::chrono::milliseconds limit = kEngineTimeLimit);

}  // namespace check
