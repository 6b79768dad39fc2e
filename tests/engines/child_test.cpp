// The child process that runs an engine module: whatever the module does (crash, hang, refuse,
// garble its answer, or not be there), in its first round or a later one, the checker gets an
// unavailable answer or a refusal with the reason, in time, and one child answers every round.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "check/engines/engine_check.h"
#include "check/engines/engine_run.h"
#include "check/report/engine_report.h"
#include "engines/client/engine_child.h"
#include "engines/wire.h"

namespace {

using namespace std::chrono_literals;

engines::Request oneCopy() {
  engines::Request request;
  request.width = 2;
  request.height = 1;
  request.bgr = {1, 2, 3, 4, 5, 6};
  request.jobs.push_back({.copy = {.x = 2,
                                   .y = 0,
                                   .width = -2,
                                   .height = 1,
                                   .destWidth = 3,
                                   .destHeight = 2,
                                   .idiom = 0,
                                   .biasX = 0,
                                   .biasY = 0,
                                   .stretchMode = COLORONCOLOR,
                                   .destX = 0,
                                   .destY = 0,
                                   .destExtentX = 3,
                                   .destExtentY = 2,
                                   .recipeKind = 0,
                                   .recipe = {}},
                          .repeats = 0,
                          .wantPixels = true});
  return request;
}

// The fake engine's behaviour for the scope, from its copy `after` + 1 on.
class Behave {
 public:
  explicit Behave(const char* what, int after = 0) {
    ::setenv("STRETCHBLT_FAKE_ENGINE", what, 1);
    ::setenv("STRETCHBLT_FAKE_AFTER", std::to_string(after).c_str(), 1);
  }
  ~Behave() {
    ::unsetenv("STRETCHBLT_FAKE_ENGINE");
    ::unsetenv("STRETCHBLT_FAKE_AFTER");
  }
};

struct Behaviour {
  const char* name;  // STRETCHBLT_FAKE_ENGINE
  bool available;
  const char* reason;  // part of the reason, or of the copy's message
};

class FakeEngine : public testing::TestWithParam<Behaviour> {};

TEST_P(FakeEngine, EndsInAnAnswer) {
  const Behaviour& b = GetParam();
  const Behave behave(b.name);
  const auto start = std::chrono::steady_clock::now();
  check::ChildChannel channel(STRETCHBLT_TEST_ENGINE_DIR, "test-fake", 2s);
  const engines::Response response = channel.Ask(oneCopy());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(response.available, b.available) << response.reason;
  if (!b.available) {
    EXPECT_NE(response.reason.find(b.reason), std::string::npos) << response.reason;
    return;
  }
  ASSERT_EQ(response.results.size(), 1u);
  const engines::JobResult& result = response.results[0];
  EXPECT_EQ(result.message.find(b.reason), 0u) << result.message;
  EXPECT_EQ(result.ok, result.message.empty());
  EXPECT_EQ(result.pixels.size(), result.ok ? 3u * 2 * 4 : 0u);
  EXPECT_EQ(result.call.find("fake_copy()"), 0u) << result.call;
  EXPECT_EQ(channel.Finish(), "");
}

INSTANTIATE_TEST_SUITE_P(Behaviours, FakeEngine,
                         testing::Values(Behaviour{"white", true, ""},
                                         Behaviour{"refuse", true, "the fake device refuses"},
                                         Behaviour{"unavailable", false, "no fake device here"},
                                         Behaviour{"crash", false, "signal 6"},
                                         Behaviour{"hang", false, "stopped after 2 s"},
                                         Behaviour{"garbage", false, "its answer cannot be used: "},
                                         Behaviour{"old-interface", false,
                                                   "built for engine interface 1"}),
                         [](const testing::TestParamInfo<Behaviour>& info) {
                           std::string name = info.param.name;
                           std::erase(name, '-');
                           return name;
                         });

// A module that cannot be loaded is unavailable (the machine's, not a failure) with the
// loader's own words: made in a folder beside the real host.
TEST(EngineChild, ModuleThatCannotBeLoadedGivesTheLoadersReason) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / "bad-modules";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path built = STRETCHBLT_TEST_ENGINE_DIR;
  fs::create_symlink(built / "stretchblt-engine-host", dir / "stretchblt-engine-host");
  std::ofstream(dir / "text.so") << std::string(200, '#') << " not a module\n";
  fs::copy_file(built / "test-fake.so", dir / "unreadable.so");
  fs::permissions(dir / "unreadable.so", fs::perms::none);
  fs::copy_file(built / "test-needs-absent.so", dir / "needs-absent.so");
  fs::copy_file(STRETCHBLT_TEST_ABSENT_LIBRARY, dir / "no-entry.so");  // a library, no entry
  fs::copy_file(built / "test-fake.so", dir / "fake.so");
  const struct {
    const char* name;
    const char* behaviour;
    const char* reason;
  } modules[] = {
      {"no-such-engine", "", "not installed: no "},
      {"text", "", "text.so: invalid ELF header"},
      {"unreadable", "", "unreadable.so: cannot open shared object file: Permission denied"},
      {"needs-absent", "",
       "libstretchblt-test-absent.so: cannot open shared object file: No such file"},
      {"no-entry", "", "undefined symbol: stretchblt_engine_v1"},
      {"fake", "null-table", "it gives no engine table"},
      {"fake", "old-interface", "built for engine interface 1"},
  };
  for (const auto& m : modules) {
    SCOPED_TRACE(m.name + std::string(" ") + m.behaviour);
    if (std::string(m.name) == "unreadable" && ::geteuid() == 0) continue;  // root reads it
    const Behave behave(m.behaviour);
    check::ChildChannel channel(dir, m.name, 2s);
    const engines::Response response = channel.Ask(oneCopy());
    EXPECT_FALSE(response.available);
    EXPECT_FALSE(channel.Failed());
    EXPECT_NE(response.reason.find(m.reason), std::string::npos) << response.reason;
  }
}

// A module's devices come from a child that opens none, each name checked (what a module says
// is outside input), and the device asked for reaches the module's open.
TEST(EngineChild, DevicesAreListedCheckedAndOpened) {
  const struct {
    std::string devices;  // STRETCHBLT_FAKE_DEVICES
    std::vector<std::string> listed;
  } cases[] = {
      {"", {}},
      {"one two-2", {"one", "two-2"}},
      {"one One ../up -dash one a\x1B[31m " + std::string(41, 'x') + " two", {"one", "two"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.devices);
    ::setenv("STRETCHBLT_FAKE_DEVICES", c.devices.c_str(), 1);
    EXPECT_EQ(check::ModuleDevices(STRETCHBLT_TEST_ENGINE_DIR, "test-fake", 2s), c.listed);
  }
  ::unsetenv("STRETCHBLT_FAKE_DEVICES");
  EXPECT_EQ(check::ModuleDevices(STRETCHBLT_TEST_ENGINE_DIR, "no-such-engine", 2s),
            std::vector<std::string>{});
  {
    const Behave behave("crash");  // its devices still listed: nothing is copied
    ::setenv("STRETCHBLT_FAKE_DEVICES", "one", 1);
    EXPECT_EQ(check::ModuleDevices(STRETCHBLT_TEST_ENGINE_DIR, "test-fake", 2s),
              std::vector<std::string>{"one"});
    ::unsetenv("STRETCHBLT_FAKE_DEVICES");
  }
  for (const std::string device : {"", "two"}) {
    check::ChildChannel channel(STRETCHBLT_TEST_ENGINE_DIR, "test-fake", 2s, 0, {}, device);
    EXPECT_EQ(channel.Ask(oneCopy()).version, device.empty() ? "fake 1" : "fake 1 on two");
  }
}

// The child is bounded: a grandchild it forks ends with it, and its address space is the
// limit it was given.
TEST(EngineChild, ChildIsBounded) {
  const std::string pidFile = testing::TempDir() + "grandchild.pid";
  ::setenv("STRETCHBLT_FAKE_PIDFILE", pidFile.c_str(), 1);
  {
    const Behave behave("fork");
    check::ChildChannel channel(STRETCHBLT_TEST_ENGINE_DIR, "test-fake", 1s);
    EXPECT_FALSE(channel.Ask(oneCopy()).available);
  }
  ::unsetenv("STRETCHBLT_FAKE_PIDFILE");
  long grandchild = 0;
  std::ifstream(pidFile) >> grandchild;
  ASSERT_GT(grandchild, 0);
  std::string state;
  for (int i = 0;
       i < 100 && state != "Z" && std::filesystem::exists("/proc/" + std::to_string(grandchild));
       ++i) {
    std::this_thread::sleep_for(10ms);
    std::ifstream stat("/proc/" + std::to_string(grandchild) + "/stat");
    std::string pid, name;
    stat >> pid >> name >> state;
  }
  EXPECT_TRUE(state == "Z" || !std::filesystem::exists("/proc/" + std::to_string(grandchild)))
      << "grandchild " << grandchild << " outlived the run";
#if !defined(__SANITIZE_ADDRESS__)
  for (const auto& [space, says] :
       {std::pair{std::uint64_t{1} << 30, "no map"}, std::pair{std::uint64_t{0}, "mapped"}}) {
    const Behave behave("map");
    check::ChildChannel channel(STRETCHBLT_TEST_ENGINE_DIR, "test-fake", 2s, space);
    const engines::Response response = channel.Ask(oneCopy());
    ASSERT_EQ(response.results.size(), 1u) << response.reason;
    EXPECT_EQ(response.results[0].message, says);
  }
#endif
}

// Every round in one process; one that fails after the first gives its reason to that round
// and every later one, without waiting again.
TEST(EngineChild, LaterRoundsShareOneChildUntilItFails) {
  for (const auto& [what, reason] :
       {std::pair{"crash", "signal 6"}, std::pair{"hang", "stopped after 2 s"}}) {
    const Behave behave(what, 2);
    check::ChildChannel channel(STRETCHBLT_TEST_ENGINE_DIR, "test-fake", 2s);
    const engines::Response first = channel.Ask(oneCopy());
    const engines::Response second = channel.Ask(oneCopy());
    ASSERT_TRUE(first.available && second.available) << what;
    EXPECT_EQ(first.results[0].call, second.results[0].call) << "another process answered";
    EXPECT_FALSE(channel.Ask(oneCopy()).available) << what;
    const auto start = std::chrono::steady_clock::now();
    const engines::Response after = channel.Ask(oneCopy());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(after.available);
    EXPECT_NE(after.reason.find(reason), std::string::npos) << after.reason;
  }
}

// The fake engine's rounds on a w x 1 picture, under "all" (not named), over a child whose
// answers may take 2 s.
check::EngineReport runFake(int width) {
  gdi::Dib picture(width, 1, 24, true);
  std::fill(picture.row(0), picture.row(0) + 3 * width, 40);
  const check::EngineCases cases =
      check::MakeEngineCases(picture, {width, 1}, std::nullopt, BLACKONWHITE);
  check::ChildChannel child(STRETCHBLT_TEST_ENGINE_DIR, "test-fake", 2s);
  const check::EngineRequest request{.names = {"test-fake"}, .named = {}};
  std::vector<check::MemoryBudget::Claim> kept;
  check::EngineRun run(cases, child, "test-fake", request, nullptr, kept);
  return run.run();
}

// Whatever a module's child does wrong, in its first round (after 0 copies) or a later one
// (after the first round's 4): the engine is failed, not unavailable, and fails the run even
// under "all"; every copy has a row, failed with the child's words when no round answered it;
// the text and JSON say why.
TEST(EngineChild, EveryFailureIsARowWithItsReason) {
  const struct {
    const char* behaviour;
    int after;
    const char* reason;
    int width = 2;
  } failures[] = {
      {"crash", 0, "died of signal 6"},
      {"crash", 4, "died of signal 6"},
      {"hang", 0, "stopped after 2 s"},
      {"hang", 4, "stopped after 2 s"},
      {"exit", 0, "ended with status 3: the fake driver gives up"},
      {"exit", 4, "ended with status 3: the fake driver gives up"},
      {"garbage", 0, "its answer cannot be used: "},
      {"too-much", 0, "frame length at offset 0: 2147483632, expected at most"},
      {"too-much", 4, "frame length at offset 0: 2147483632, expected at most"},
      {"too-little", 0, "ended in the middle of it"},
      {"too-little", 4, "ended in the middle of it"},
      {"", 0, "width at offset 4: 40000, expected at most 32768", 40000},  // past the wire
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(std::string(f.behaviour) + " after " + std::to_string(f.after));
    const Behave behave(f.behaviour, f.after);
    const check::EngineReport fake = runFake(f.width);
    EXPECT_TRUE(fake.available);
    EXPECT_FALSE(fake.passes());
    EXPECT_NE(fake.stopped.find(f.reason), std::string::npos) << fake.stopped;
    ASSERT_EQ(fake.rows.size(), 4u);
    for (const check::EngineRow& row : fake.rows) {
      const bool failed = row.result.copyClass == check::CopyClass::Failed;
      EXPECT_EQ(failed, f.after == 0) << row.handler;
      if (failed) {
        EXPECT_EQ(row.note(), "failed: " + fake.stopped);
      }
    }
    check::EngineMatrix matrix;
    matrix.engines = {fake};
    std::ostringstream text;
    check::PrintEngineMatrix(text, matrix);
    const std::string json = check::EngineJson(matrix.engines).dump();
    for (const std::string& said : {text.str(), json}) {
      EXPECT_NE(said.find(f.reason), std::string::npos) << said;
      EXPECT_EQ(said.find("unavailable"), std::string::npos) << said;
    }
    if (f.after > 0) {
      EXPECT_NE(text.str().find("failed before a right call"), std::string::npos);
    }
  }
}

// --time times each step alone: the fake's upload (12 ms) is slower than its draw (4 ms), and
// the copy's time and ratio are the draw's; a step the engine has not gives no figure, in the
// rows and in their JSON.
TEST(EngineChild, StepsAreTimedAlone) {
  for (const bool withRead : {true, false}) {
    const Behave behave(withRead ? "slow-steps" : "no-read-step");
    ::setenv("STRETCHBLT_ENGINE_DIR", STRETCHBLT_TEST_ENGINE_DIR, 1);
    gdi::Dib picture(2, 1, 24, true);
    const check::EngineRequest request{
        .names = {"test-fake"}, .named = {"test-fake"}, .time = true, .keepPixels = false};
    const check::EngineMatrix matrix =
        check::RunEngines(picture, {2, 1}, std::nullopt, BLACKONWHITE, request);
    ::unsetenv("STRETCHBLT_ENGINE_DIR");
    ASSERT_EQ(matrix.engines.size(), 1u);
    const check::EngineRow& row = matrix.engines[0].rows.at(0);
    ASSERT_TRUE(row.times && row.ratios) << matrix.engines[0].stopped;
    EXPECT_TRUE(row.times->alone);
    EXPECT_GE(row.times->copy, 4e-3);  // the draw: 4 ms
    EXPECT_LT(row.times->copy, 12e-3);
    ASSERT_TRUE(row.times->upload);
    EXPECT_GE(*row.times->upload, 12e-3);
    EXPECT_EQ(row.times->read.has_value(), withRead);
    EXPECT_DOUBLE_EQ(row.ratios->copy * *row.times->upload / row.times->copy, *row.ratios->upload);
    const nlohmann::ordered_json json = check::EngineJson(matrix.engines)[0]["rows"][0];
    EXPECT_DOUBLE_EQ(json["copy_seconds"].get<double>(), row.times->copy);
    EXPECT_DOUBLE_EQ(json["time_ratio"].get<double>(), row.ratios->copy);
    EXPECT_GT(json["upload_seconds"].get<double>(), row.times->copy);
    EXPECT_EQ(json["read_back_seconds"].is_null(), !withRead) << json.dump();
  }
}

// A response is read as outside input: each length against what remains and what was asked.
TEST(Wire, ResponseCutShortOrOversizedIsRefused) {
  const engines::Request request = oneCopy();
  engines::Response header;
  header.available = true;
  header.idioms = {"white"};
  EXPECT_EQ(engines::DecodeHeader(engines::EncodeHeader(header, 1), request).results.size(), 1u);
  EXPECT_THROW(engines::DecodeHeader(engines::EncodeHeader(header, 2), request),
               engines::WireError);  // more results than jobs
  const std::vector<std::uint8_t> bytes =
      engines::EncodeResult({.ok = true,
                             .message = "",
                             .call = "call",
                             .medianNanoseconds = 0,
                             .drawAlone = false,
                             .uploadNanoseconds = {},
                             .readNanoseconds = {},
                             .pixels = std::vector<std::uint8_t>(24, 0xFF)});
  const engines::Job& job = request.jobs[0];
  EXPECT_EQ(engines::DecodeResult(bytes, job).pixels.size(), 24u);
  const std::span<const std::uint8_t> all(bytes);
  EXPECT_THROW(engines::DecodeResult(all.first(bytes.size() - 1), job), engines::WireError);
  std::vector<std::uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_THROW(engines::DecodeResult(longer, job), engines::WireError);
  engines::Job smaller = job;
  smaller.copy.destWidth = 2;  // the answer holds more pixels than asked for
  EXPECT_THROW(engines::DecodeResult(bytes, smaller), engines::WireError);
  const std::uint8_t huge[4] = {0xFF, 0xFF, 0xFF, 0x7F};  // a frame far beyond its limit
  EXPECT_THROW(engines::FrameLength(huge, engines::kMaxHeaderBytes), engines::WireError);
}

TEST(Wire, RequestKeepsEveryFieldOfItsCopies) {
  engines::Request request = oneCopy();
  StretchbltCopy& c = request.jobs[0].copy;
  c.biasX = -3;
  c.destX = -7;
  c.destY = 2;
  c.destExtentX = -5;
  c.destExtentY = 1;
  c.recipeKind = 9;
  for (int i = 0; i < 8; ++i) c.recipe[i] = -0.25 + i / 3.0;
  const StretchbltCopy d = engines::DecodeRequest(engines::Encode(request)).jobs.at(0).copy;
  const auto fields = [](const StretchbltCopy& k) {
    return std::vector<double>{double(k.x),           double(k.y),           double(k.width),
                               double(k.height),      double(k.destWidth),   double(k.destHeight),
                               double(k.idiom),       double(k.biasX),       double(k.biasY),
                               double(k.stretchMode), double(k.destX),       double(k.destY),
                               double(k.destExtentX), double(k.destExtentY), double(k.recipeKind)};
  };
  EXPECT_EQ(fields(d), fields(c));
  EXPECT_TRUE(std::equal(std::begin(c.recipe), std::end(c.recipe), std::begin(d.recipe)));
}

TEST(Wire, RequestWithFewerPixelsThanItsSizeIsRefused) {
  std::vector<std::uint8_t> bytes = engines::Encode(oneCopy());
  bytes[4] = 0xFF;  // width 255 + ..., far more pixels than the bytes hold
  try {
    engines::DecodeRequest(bytes);
    FAIL() << "accepted";
  } catch (const engines::WireError& error) {
    EXPECT_NE(std::string(error.what()).find("pixels at offset 12"), std::string::npos)
        << error.what();
  }
}

}  // namespace
