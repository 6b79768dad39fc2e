// PNG writing through libpng: 8-bit RGB, no interlacing, a row at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "check/picture/rgb_rows.h"

namespace check {

// Writes a PNG file of `rows` to `out` and flushes it. Throws std::runtime_error with the
// system's reason when a write fails (a full disk, say), or libpng's message.
void WritePng(std::FILE* out, const RgbRows& rows);

// The same file's bytes, for a picture written more than once. Throws std::runtime_error with
// libpng's message.
std::vector<std::uint8_t> EncodePng(const RgbRows& rows);

}  // namespace check
