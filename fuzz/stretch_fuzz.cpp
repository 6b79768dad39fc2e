// StretchBlt on any call: two bitmaps of any formats and sizes, origins and extents over the
// whole int range, any stretch mode. The fast paths must leave the same bytes as the generic
// path on the same pre-filled destination; a difference, a crash or a sanitizer report is a
// finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gdi/bitmap_access.h"

namespace {

// Takes bytes from the front of the input; zeros once it runs out.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return next_ < size_ ? data_[next_++] : 0; }
  int integer() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | byte();
    return static_cast<int>(value);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

gdi::DibFormat formatFrom(std::uint8_t choice) {
  std::vector<RGBQUAD> table(1 + choice % 200);
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = {static_cast<BYTE>(i * 7), static_cast<BYTE>(i * 3), static_cast<BYTE>(i), 0};
  }
  switch (choice % 9) {
    case 0:
      return gdi::DibFormat::Indexed(1, {table[0], {255, 255, 255, 0}});
    case 1:
      table.resize(std::min<std::size_t>(table.size(), 16));
      return gdi::DibFormat::Indexed(4, table);
    case 2:
      return gdi::DibFormat::Indexed(8, table);
    case 3:
      return gdi::DibFormat::Rgb(16);
    case 4:
      return gdi::DibFormat::Bitfields(16, 0xF800, 0x07E0, 0x001F);
    case 5:
      return gdi::DibFormat::Rgb(24);
    case 6:
      return gdi::DibFormat::Rgb(32);
    case 7:
      return gdi::DibFormat::Bitfields(32, 0x3FF00000, 0x000FFC00, 0x000003FF);
    default:
      return gdi::DibFormat::Bitfields(32, 0xFF0000, 0x00FF00, 0x0000FF);
  }
}

// A small coordinate most of the time, any int otherwise.
int coordinateOf(Input& in) {
  const std::uint8_t kind = in.byte();
  if (kind < 200) return static_cast<int>(kind % 80) - 40;
  return in.integer();
}

using Surface = gdi::DibSurface;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const gdi::DibFormat from = formatFrom(in.byte());
  const gdi::DibFormat to = formatFrom(in.byte());
  const std::uint8_t layout = in.byte();
  const Surface src(gdi::Dib(1 + in.byte() % 48, 1 + in.byte() % 12, from, (layout & 1) != 0));
  const Surface dst(gdi::Dib(1 + in.byte() % 48, 1 + in.byte() % 12, to, (layout & 2) != 0));
  SetStretchBltMode(dst.dc(), BLACKONWHITE + (layout >> 2) % 4);
  int call[8];
  for (int& value : call) value = coordinateOf(in);
  for (std::uint8_t& byte : src.dib().bits()) byte = in.byte();
  for (std::uint8_t& byte : dst.dib().bits()) byte = in.byte();
  const std::vector<std::uint8_t> before(dst.dib().bits().begin(), dst.dib().bits().end());
  std::vector<std::uint8_t> generic;
  // Paths: generic, portable, each vector target, the best with streaming stores for every copy.
  static const std::vector<gdi::CopyPaths> paths = [] {
    std::vector<gdi::CopyPaths> all{{.fastPaths = false}, {.vectors = false}};
    for (const std::int64_t target : gdi::VectorTargets()) all.push_back({.vectorTarget = target});
    all.push_back({.streamingAbove = 0});
    return all;
  }();
  for (std::size_t path = 0; path < paths.size(); ++path) {
    const gdi::CopyPathsScope scope(paths[path]);
    std::memcpy(dst.dib().bits().data(), before.data(), before.size());
    StretchBlt(dst.dc(), call[0], call[1], call[2], call[3], src.dc(), call[4], call[5], call[6],
               call[7], SRCCOPY);
    const auto bits = dst.dib().bits();
    if (path == 0) {
      generic.assign(bits.begin(), bits.end());
    } else if (!std::equal(bits.begin(), bits.end(), generic.begin())) {
      std::abort();  // a fast path differs from the generic one
    }
  }
  return 0;
}
