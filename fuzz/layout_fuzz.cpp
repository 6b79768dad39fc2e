// ParseLayout on any text: it may only return a tree or throw LayoutError. Anything else (another
// exception, a crash, a sanitizer report) is a finding. Seed: resources/Unit1.dfm.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vcl/layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    vcl::ParseLayout(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const vcl::LayoutError&) {
  }
  return 0;
}
