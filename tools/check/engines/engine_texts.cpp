#include "check/engines/engine_texts.h"

#include <string>

#include "check/base/printable.h"

namespace check {

engines::Response PrintableTexts(engines::Response response) {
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

}  // namespace check
