// The PNG encodings of the last pictures written, so that a picture written again with the same
// pixels is encoded once: each pane goes to --save's folder and to --report's page, and a right
// copy's expectation is the copy itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <list>
#include <vector>

#include "check/picture/rgb_rows.h"

namespace check {

class PngMemo {
 public:
  // What the memo keeps at most: the pixels it compares and their encodings, of pictures of up
  // to a quarter of that; larger ones are written as they are, a row at a time.
  static constexpr std::size_t kBytes = 2 << 20;
  // Whether the memo keeps pictures of this size: those it does not are encoded every time.
  static bool Keeps(const RgbRows& rows) noexcept {
    return static_cast<std::size_t>(rows.width) * 3 * static_cast<std::size_t>(rows.height) <=
           kBytes / 4;
  }

  // Writes `rows` to `out` as WritePng does, from an earlier encoding of the same size and
  // pixels when one is kept. Throws std::runtime_error as WritePng does.
  void Write(std::FILE* out, const RgbRows& rows);

  // The PNG file's bytes of `rows`, kept as Write keeps them (for a file that holds them again,
  // as the report page's read-out does). Throws std::runtime_error as EncodePng does.
  std::vector<std::uint8_t> Encoded(const RgbRows& rows);

 private:
  struct Entry {
    int width = 0;
    int height = 0;
    std::size_t hash = 0;
    std::vector<std::uint8_t> pixels;  // compared whole, so that a hash never stands for them
    std::vector<std::uint8_t> png;
  };

  const Entry* find(int width, int height, std::size_t hash);
  void keep(Entry entry);

  std::list<Entry> entries_;  // the latest used first
  std::size_t bytes_ = 0;
  std::vector<std::uint8_t> scratch_;  // the picture being written, reused from one to the next
};

}  // namespace check
