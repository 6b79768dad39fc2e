/*
 * Makes BMP fixtures in memory, gives the running test a folder to put them in, and runs shell
 * commands whose output comes back as strings. Pixels and colour tables come from fixed formulas,
 * so equal arguments give equal fixtures. Scratch folders sit under one static root whose
 * destructor deletes them, and RunShell leaves its output files in the folder it is given.
 */
#include "checker/fixtures.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace checker_test {

namespace {

// Spreads the bits of (x, y) over the whole value, so that every bit of a pixel varies.
std::uint32_t pattern(int x, int y) {
  return static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
}

// Stores the low bitCount bits of value. Below 8 bits the leftmost pixel takes the highest bits of
// its byte: at 4 bits, x 1 gives shift 8 - 4 * 2 = 0 and mask 0x0F, so the neighbour's nibble
// stays.
void putPixel(std::uint8_t* row, int x, int bitCount, std::uint32_t value) {
  if (bitCount < 8) {
    const int perByte = 8 / bitCount;
    const int shift = 8 - bitCount * (x % perByte + 1);
    const auto mask = static_cast<std::uint8_t>(((1u << bitCount) - 1) << shift);
    std::uint8_t& byte = row[x / perByte];
    byte = static_cast<std::uint8_t>((byte & ~mask) | ((value << shift) & mask));
    return;
  }
  const int bytes = bitCount / 8;
  for (int i = 0; i < bytes; ++i) row[x * bytes + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void appendLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<RGBQUAD> Table(int count) {
  std::vector<RGBQUAD> table;
  for (int i = 0; i < count; ++i) {
    // 37 is odd, so blue alone tells up to 256 entries apart although the cast wraps: entry 7 gets
    // 7 * 37 + 1 = 260, stored as 4.
    table.push_back({static_cast<BYTE>(i * 37 + 1), static_cast<BYTE>(255 - i * 11),
                     static_cast<BYTE>(i * 101 + 7), 0});
  }
  return table;
}

gdi::Dib PatternDib(const gdi::DibFormat& format, int width, int height, bool topDown) {
  gdi::Dib dib(width, height, format, topDown);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) putPixel(dib.row(y), x, format.bitCount, pattern(x, y));
  }
  return dib;
}

std::vector<std::uint8_t> Rle8File() {
  // Rows bottom first: [3 x 5][absolute 1 2 3, padded][end of line]; [6 x 2][end of line];
  // [delta right 2, up 1]... lands on the top row at x 2: [4 x 7]; [end of bitmap].
  const std::vector<std::uint8_t> rle{3, 5, 0, 3, 1, 2, 3, 0, 0, 0,  //
                                      6, 2, 0, 0,                    //
                                      0, 2, 2, 1, 4, 7, 0, 1};
  const std::vector<RGBQUAD> table = Table(8);
  // File header, info header and table: 14 + 40 + 8 * 4 = 86. The 22 bytes of RLE data make the
  // file 108 bytes long.
  const std::uint32_t offBits = 14 + 40 + static_cast<std::uint32_t>(table.size()) * 4;
  std::vector<std::uint8_t> file{'B', 'M'};
  appendLe(file, offBits + static_cast<std::uint32_t>(rle.size()), 4);
  appendLe(file, 0, 4);
  appendLe(file, offBits, 4);
  for (const std::uint32_t field : {40u, 6u, 4u}) appendLe(file, field, 4);
  appendLe(file, 1, 2);  // planes
  appendLe(file, 8, 2);  // bits per pixel
  appendLe(file, BI_RLE8, 4);
  appendLe(file, static_cast<std::uint32_t>(rle.size()), 4);
  // The third field is the number of colours used; 0 there would mean a full table of 256 at 8
  // bits.
  for (const std::uint32_t field : {0u, 0u, static_cast<std::uint32_t>(table.size()), 0u}) {
    appendLe(file, field, 4);
  }
  for (const RGBQUAD& entry : table) {
    file.insert(file.end(), {entry.rgbBlue, entry.rgbGreen, entry.rgbRed, entry.rgbReserved});
  }
  file.insert(file.end(), rle.begin(), rle.end());
  return file;
}

std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; this sort goes by bytes, capitals before small letters.
  std::ranges::sort(names);
  return names;
}

Ran RunShell(const std::string& command, const std::filesystem::path& dir, const std::string& out) {
  const std::string line = command + " >'" + (out.empty() ? (dir / "out").string() : out) +
                           "' 2>'" + (dir / "err").string() + "'";
  const int raw = std::system(line.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Contents(dir / "out"), Contents(dir / "err")};
}

// A missing file reads as empty text, without an error.
std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One folder for this process's scratch folders, removed when it ends: runs of the same tests
// at once (another checkout's, say) must not share a folder.
const std::filesystem::path& processFolder() {
  // Made at the first call, destroyed at normal exit. A child forked after that must leave by
  // _exit or a signal, or it would delete its parent's folders.
  static const struct Root {
    std::filesystem::path path =
        std::filesystem::path(testing::TempDir()) / ("checker-tests-" + std::to_string(::getpid()));
    ~Root() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } root;
  return root.path;
}

// Needs a running test (SetUp counts), as the name comes from it. A second call in the same test
// empties the folder again.
std::filesystem::path ScratchFolder() {
  const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test.test_suite_name()) + "-" + test.name();
  std::ranges::replace(name, '/', '-');
  const auto folder = processFolder() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace checker_test
