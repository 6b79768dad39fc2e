// The child process that runs an engine module: whatever the module does (crash, hang, refuse,
// garble its answer, or not be there), in its first round or a later one, the checker gets an
// unavailable answer or a refusal with the reason, in time, and one child answers every round.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "check/engines/engine_check.h"
#include "check/engines/engine_child.h"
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
                                   .stretchMode = COLORONCOLOR},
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

TEST(EngineChild, MissingModuleIsNotInstalled) {
  check::ChildChannel channel(STRETCHBLT_TEST_ENGINE_DIR, "no-such-engine");
  const engines::Response response = channel.Ask(oneCopy());
  EXPECT_FALSE(response.available);
  EXPECT_NE(response.reason.find("not installed: no "), std::string::npos) << response.reason;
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

// Through the whole run: the fake's copies are white, so its first round gives four wrong
// rows and the recipe search asks for more, where it crashes. The rows stay, the reason is
// told, and the engine does not pass.
TEST(EngineChild, CrashInALaterRoundKeepsTheRowsAndFails) {
  const Behave behave("crash", 4);
  ::setenv("STRETCHBLT_ENGINE_DIR", STRETCHBLT_TEST_ENGINE_DIR, 1);
  gdi::Dib picture(2, 1, 24, true);
  std::fill(picture.row(0), picture.row(0) + 6, 40);
  const check::EngineRequest request{.names = {"test-fake"}, .named = {"test-fake"}};
  const check::EngineMatrix matrix =
      check::RunEngines(picture, {2, 1}, std::nullopt, BLACKONWHITE, request);
  ::unsetenv("STRETCHBLT_ENGINE_DIR");
  ASSERT_EQ(matrix.engines.size(), 1u);
  const check::EngineReport& fake = matrix.engines[0];
  EXPECT_TRUE(fake.available);
  EXPECT_EQ(fake.rows.size(), 4u);
  EXPECT_NE(fake.stopped.find("signal 6"), std::string::npos) << fake.stopped;
  EXPECT_FALSE(fake.passes());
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
