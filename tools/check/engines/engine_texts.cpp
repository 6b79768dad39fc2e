/*
 * Wraps an engine channel so that its answers and its closing reason pass through OneLine before a
 * caller sees them. PrintableChannel takes over the given channel, and the wrapper forwards each
 * call to it.
 */
#include "check/engines/engine_texts.h"

#include <string>
#include <utility>

#include "check/base/printable.h"

namespace check {

namespace {

// Takes the response by value and changes that copy in place; fields not named here, such as the
// pixels and times, pass through as they came.
engines::Response printableTexts(engines::Response response) {
  const auto clean = [](std::string& text) { text = OneLine(text); };
  clean(response.version);
  clean(response.format);
  clean(response.reason);
  for (std::string& idiom : response.idioms) clean(idiom);
  for (engines::JobResult& result : response.results) {
    clean(result.message);
    clean(result.call);
  }
  return response;
}

class Printable final : public EngineChannel {
 public:
  explicit Printable(std::unique_ptr<EngineChannel> channel) : channel_(std::move(channel)) {}
  engines::Response Ask(const engines::Request& request) override {
    return printableTexts(channel_->Ask(request));
  }
  std::string Finish() override { return OneLine(channel_->Finish()); }
  bool Failed() const override { return channel_->Failed(); }

 private:
  std::unique_ptr<EngineChannel> channel_;
};

}  // namespace

std::unique_ptr<EngineChannel> PrintableChannel(std::unique_ptr<EngineChannel> channel) {
  return std::make_unique<Printable>(std::move(channel));
}

}  // namespace check
