// ReadBmp on any bytes: it may only return a bitmap or throw FormatError. Anything else (another
// exception, a crash, a sanitizer report) is a finding. Seeds: fuzz/seeds/bmp.
#include <cstddef>
#include <cstdint>
#include <span>

#include "gdi/bmp.h"
#include "gdi/format_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    gdi::ReadBmp(std::span<const std::uint8_t>(data, size));
  } catch (const gdi::FormatError&) {
  }
  return 0;
}
