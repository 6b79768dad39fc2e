// Small BMP files of every format for the checker's tests, made here: uncompressed ones through
// gdi::WriteBmp from a bitmap filled with a pattern, the RLE8 one byte by byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "gdi/dib.h"

namespace checker_test {

// A width x height bitmap of `format` whose pixel values run through every bit of the depth:
// indices past a short colour table, the unused top bit of 5-5-5, nonzero fourth bytes.
gdi::Dib PatternDib(const gdi::DibFormat& format, int width, int height, bool topDown);

// A 6 x 4 BI_RLE8 file (bottom-up, 8 entries) with encoded runs, an odd-length absolute run,
// a delta, end-of-line and end-of-bitmap codes.
std::vector<std::uint8_t> Rle8File();

// Writes `bytes` to `path`, replacing it.
void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// A fresh, empty folder for the running test alone, in a folder of this process that goes when
// it ends, so that tests (and other checkouts' runs of them) can run in parallel.
std::filesystem::path ScratchFolder();

// The names in `folder`, sorted; a file's bytes as text.
std::vector<std::string> Entries(const std::filesystem::path& folder);
std::string Contents(const std::filesystem::path& path);

// A run of a shell command: its exit status (-1 when a signal ended it) and what it wrote on
// its standard output and error.
struct Ran {
  int status;
  std::string out;
  std::string err;
};

// Runs the shell command line `command`, its standard output into `out` (dir/out when empty) and
// its standard error into dir/err, and reads dir/out and dir/err back.
Ran RunShell(const std::string& command, const std::filesystem::path& dir,
             const std::string& out = {});

// A colour table of `count` distinct entries.
std::vector<RGBQUAD> Table(int count);

}  // namespace checker_test
