// The built-in calls (--calls platform) through each engine, as the checker asks them: every
// call of the set in one request to the engine's channel, whose child is started before the
// timing, so that a round is the calls' own work (upload, copy, read-back and the answer's
// pixels through the pipe), timed by the wall clock, as the child's work is not the process's
// CPU time. Items are calls; gdi, in the checker's process, is the peer.
// xrender needs an X server (xvfb-run -a); an engine that cannot run here is skipped.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "check/cli/call_file.h"
#include "check/engines/engine_cases.h"
#include "check/engines/engine_channel.h"
#include "engines/wire.h"

namespace {

// The request of every built-in call onto the stored pane from a 271 x 42 picture of noise.
const engines::Request& platformRequest() {
  static const engines::Request request = [] {
    gdi::Dib picture(271, 42, 24, true);
    std::uint32_t noise = 12345;
    for (std::uint8_t& byte : picture.bits()) {
      noise = noise * 1103515245 + 12345;
      byte = static_cast<std::uint8_t>(noise >> 16);
    }
    const std::vector<check::StretchCall> calls = check::ReadCallFile(check::PlatformCallsFile());
    engines::Request r = check::EngineCasesOf(picture).base;
    for (const check::StretchCall& call : calls) {
      // In COLORONCOLOR, as the checker asks every engine but gdi.
      r.jobs.push_back(
          {.copy = check::CopyOfCall(call, {273, 57}), .repeats = 0, .wantPixels = true});
    }
    return r;
  }();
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

void timeCalls(benchmark::State& state, const char* name, const engines::Request& request) {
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
  timeCalls(state, name, platformRequest());
}

void BM_ShaderCalls(benchmark::State& state, const char* name) {
  timeCalls(state, name, shaderRequest());
}

BENCHMARK_CAPTURE(BM_PlatformCalls, gdi, "gdi")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlatformCalls, pixman, "pixman")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlatformCalls, cairo, "cairo")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlatformCalls, qt, "qt")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlatformCalls, xrender, "xrender")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PlatformCalls, gl_llvmpipe, "gl@llvmpipe")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PlatformCalls, vulkan, "vulkan")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlatformCalls, sdl, "sdl")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ShaderCalls, gl_llvmpipe, "gl@llvmpipe")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ShaderCalls, vulkan, "vulkan")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
