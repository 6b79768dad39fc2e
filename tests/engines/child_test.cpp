// The child process that runs an engine module: whatever the module does (crash, hang, refuse,
// garble its answer, or not be there), the checker gets an unavailable engine or a refusal
// with the reason, in time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "check/engines/engine_child.h"
#include "engines/wire.h"

namespace {

using namespace std::chrono_literals;

engines::Request oneCopy() {
  engines::Request request;
  request.width = 2;
  request.height = 1;
  request.bgr = {1, 2, 3, 4, 5, 6};
  request.jobs.push_back({{2, 0, -2, 1, 3, 2, 0, 0, 0}, 0, true});
  return request;
}

struct Behaviour {
  const char* name;  // STRETCHBLT_FAKE_ENGINE
  bool available;
  const char* reason;  // part of the reason, or of the copy's message
};

class FakeEngine : public testing::TestWithParam<Behaviour> {};

TEST_P(FakeEngine, EndsInAnAnswer) {
  const Behaviour& b = GetParam();
  ::setenv("STRETCHBLT_FAKE_ENGINE", b.name, 1);
  const auto start = std::chrono::steady_clock::now();
  const engines::Response response =
      check::RunEngineChild(STRETCHBLT_TEST_ENGINE_DIR, "test-fake", oneCopy(), 2s);
  ::unsetenv("STRETCHBLT_FAKE_ENGINE");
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
  EXPECT_EQ(result.call, "fake_copy()");
}

INSTANTIATE_TEST_SUITE_P(
    Behaviours, FakeEngine,
    testing::Values(Behaviour{"white", true, ""},
                    Behaviour{"refuse", true, "the fake device refuses"},
                    Behaviour{"unavailable", false, "no fake device here"},
                    Behaviour{"crash", false, "signal 6"},
                    Behaviour{"hang", false, "stopped after 2 s"},
                    Behaviour{"garbage", false, "its answer cannot be used: "}),
    [](const testing::TestParamInfo<Behaviour>& info) { return std::string(info.param.name); });

TEST(EngineChild, MissingModuleIsNotInstalled) {
  const engines::Response response =
      check::RunEngineChild(STRETCHBLT_TEST_ENGINE_DIR, "no-such-engine", oneCopy());
  EXPECT_FALSE(response.available);
  EXPECT_NE(response.reason.find("not installed: no "), std::string::npos) << response.reason;
}

// A response is read as outside input: each length against what remains and what was asked.
TEST(Wire, ResponseCutShortOrOversizedIsRefused) {
  const engines::Request request = oneCopy();
  engines::Response response;
  response.available = true;
  response.idioms = {"white"};
  response.results.push_back({true, "", "call", 0, std::vector<std::uint8_t>(24, 0xFF)});
  const std::vector<std::uint8_t> bytes = engines::Encode(response);
  EXPECT_EQ(engines::DecodeResponse(bytes, request).results[0].pixels.size(), 24u);
  const std::span<const std::uint8_t> all(bytes);
  EXPECT_THROW(engines::DecodeResponse(all.first(bytes.size() - 1), request), engines::WireError);
  std::vector<std::uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_THROW(engines::DecodeResponse(longer, request), engines::WireError);
  engines::Request smaller = request;
  smaller.jobs[0].copy.destWidth = 2;  // the answer holds more pixels than asked for
  EXPECT_THROW(engines::DecodeResponse(bytes, smaller), engines::WireError);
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
