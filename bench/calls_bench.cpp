// The built-in calls (--calls platform) through each engine, as the checker asks them: every
// call of the set in one request to the engine's channel, whose child is started before the
// timing, so that a round is the calls' own work (upload, copy, read-back and the answer's
// pixels through the pipe), timed by the wall clock, as the child's work is not the process's
// CPU time. Items are calls; gdi, in the checker's process, is the peer. Beside it, one call
// alone in each request (the window's straight copy: a round trip's fixed cost with one copy's
// work), and the checker's whole part of a run of the set through every engine (each child
// started, every round of every engine).
// xrender needs an X server (xvfb-run -a); an engine that cannot run here is skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "check/cli/call_file.h"
#include "check/engines/engine_cases.h"
#include "check/engines/engine_channel.h"
#include "check/engines/engine_check.h"
#include "engines/wire.h"

namespace {

constexpr check::PaneSize kPane{273, 57};

// A picture of noise of the stored picture's size, 271 x 42.
const gdi::Dib& noisePicture() {
  static const gdi::Dib picture = [] {
    gdi::Dib dib(271, 42, 24, true);
    std::uint32_t noise = 12345;
    for (std::uint8_t& byte : dib.bits()) {
      noise = noise * 1103515245 + 12345;
      byte = static_cast<std::uint8_t>(noise >> 16);
    }
    return dib;
  }();
  return picture;
}

const std::vector<check::StretchCall>& platformCalls() {
  static const std::vector<check::StretchCall> calls =
      check::ReadCallFile(check::PlatformCallsFile());
  return calls;
}

// The request of `calls` onto the stored pane from the picture of noise; in COLORONCOLOR, as the
// checker asks every engine but gdi.
engines::Request requestOf(std::span<const check::StretchCall> calls) {
  engines::Request r = check::EngineCasesOf(noisePicture()).base;
  for (const check::StretchCall& call : calls) {
    r.jobs.push_back({.copy = check::CopyOfCall(call, kPane), .repeats = 0, .wantPixels = true});
  }
  return r;
}

const engines::Request& platformRequest() {
  static const engines::Request request = requestOf(platformCalls());
  return request;
}

// The window's straight copy alone: 273 x 57 onto 273 x 57.
const engines::Request& oneCallRequest() {
  static const engines::Request request = requestOf(
      std::array{check::StretchCall::Of("window-straight", {0, 0, 273, 57, 0, 0, 273, 57})});
  return request;
}

// One channel per engine for the whole run, as the checker keeps one child per engine.
check::EngineChannel& channelOf(const std::string& name) {
  static std::map<std::string, std::unique_ptr<check::EngineChannel>> channels;
  std::unique_ptr<check::EngineChannel>& channel = channels[name];
  if (!channel) channel = check::OpenEngine(name, std::uint64_t{4} << 30);
  return *channel;
}

// The same calls as gl's and vulkan's shader idiom (a quad or a dispatch computing the
// platform's mapping), against the same engine's blit above.
const engines::Request& shaderRequest() {
  static const engines::Request request = [] {
    engines::Request r = platformRequest();
    for (engines::Job& job : r.jobs) job.copy.recipeKind = STRETCHBLT_RECIPE_SHADER;
    return r;
  }();
  return request;
}

void callsThrough(benchmark::State& state, const char* name, const engines::Request& request) {
  check::EngineChannel& channel = channelOf(name);
  const engines::Response first = channel.Ask(request);  // the child started, the driver loaded
  if (!first.available) {
    state.SkipWithError(("unavailable: " + first.reason).c_str());
    return;
  }
  for (auto _ : state) {
    const engines::Response response = channel.Ask(request);
    benchmark::DoNotOptimize(response.results.data());
  }
  const auto calls = static_cast<double>(state.iterations() * request.jobs.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(calls));
  // The wall time a call takes, child and pipe included.
  state.counters["per_call"] =
      benchmark::Counter(calls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlatformCalls(benchmark::State& state, const char* name) {
  callsThrough(state, name, platformRequest());
}

void BM_OneCall(benchmark::State& state, const char* name) {
  callsThrough(state, name, oneCallRequest());
}

void BM_ShaderCalls(benchmark::State& state, const char* name) {
  callsThrough(state, name, shaderRequest());
}

// The checker's engines part of `--calls platform --engine all`, as RunCalls makes it: every
// instance's child started, asked every round, and closed. Which instances there are is found
// once before the timing (the checker asks each module's own child for its devices, once a run).
void BM_PlatformSetAllEngines(benchmark::State& state) {
  const check::EngineRequest request = check::CallRequestOf({"all"}, false, false);
  for (auto _ : state) {
    const check::EngineMatrix matrix =
        check::RunCalls(noisePicture(), kPane, platformCalls(), BLACKONWHITE, request);
    benchmark::DoNotOptimize(matrix.engines.data());
  }
  state.counters["engines"] = static_cast<double>(request.names.size());
}

// Every instance here, each family's name after the instance's with "_" for "@".
constexpr const char* kInstances[] = {
    "gdi",         "pixman",  "cairo",           "qt", "xrender", "gl@llvmpipe",
    "gl@softpipe", "gl@zink", "vulkan@llvmpipe", "sdl"};

[[maybe_unused]] const bool registered = [] {
  for (const char* name : kInstances) {
    std::string label(name);
    std::replace(label.begin(), label.end(), '@', '_');
    benchmark::RegisterBenchmark(("BM_PlatformCalls/" + label).c_str(), BM_PlatformCalls, name)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // One call a request, at the stored pane's 273 x 57.
    benchmark::RegisterBenchmark(("BM_OneCall/" + label).c_str(), BM_OneCall, name)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
  }
  return true;
}();

BENCHMARK_CAPTURE(BM_ShaderCalls, gl_llvmpipe, "gl@llvmpipe")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ShaderCalls, vulkan, "vulkan")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_PlatformSetAllEngines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
