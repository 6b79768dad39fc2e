#include "check/reference/stretch_reference.h"

#include <algorithm>

namespace check {

namespace {

// One axis: a target run 0 .. n-1 from a source run of m pixels starting at `origin`, walking
// backwards when mirrored (the origin is then inside, as the platform's mirrored extents are).
// Target pixel i names source position floor((2i + 1) m / (2n)); source position p falls on
// target pixel floor((2p + 1) n / (2m)).
std::vector<std::vector<int>> axisSources(int n, int m, bool mirrored, int size, int mode) {
  const auto coordinate = [&](long long p) { return mirrored ? m - p : p; };
  const auto inside = [&](long long c) { return c >= 0 && c < size; };
  std::vector<std::vector<int>> sources(static_cast<std::size_t>(n));
  if (mode != COLORONCOLOR && m > n) {
    // The destination extent 1 rule: a positive source extent leaves its last pixel out of AND
    // and OR.
    const bool dropsLast = n == 1 && !mirrored && mode != HALFTONE;
    for (long long p = 0; p < m - (dropsLast ? 1 : 0); ++p) {
      const long long i = (2 * p + 1) * n / (2LL * m);
      if (inside(coordinate(p))) sources[i].push_back(static_cast<int>(coordinate(p)));
    }
  }
  for (long long i = 0; i < n; ++i) {
    const long long named = coordinate((2 * i + 1) * m / (2LL * n));
    if (!inside(named)) {
      sources[i].clear();  // not written
    } else if (sources[i].empty()) {
      sources[i].push_back(static_cast<int>(named));
    }
  }
  return sources;
}

// The raw value of pixel (x, y): its index, or its little-endian bytes.
std::uint32_t rawAt(const gdi::Dib& dib, int x, int y) {
  const std::uint8_t* row = dib.row(y);
  const int bits = dib.bitCount();
  if (bits < 8) {
    const int perByte = 8 / bits;
    return (row[x / perByte] >> (8 - bits * (x % perByte + 1))) & ((1u << bits) - 1);
  }
  std::uint32_t value = 0;
  for (int b = bits / 8 - 1; b >= 0; --b) value = value << 8 | row[x * (bits / 8) + b];
  return value;
}

}  // namespace

// The colour a raw value stands for: written into the one-pixel bitmap of the source's format
// and read back by the checker's own decoder.
Bgrx StretchReference::colourOfRaw(std::uint32_t raw) const {
  gdi::Dib& one = onePixel_;
  const int bits = one.bitCount();
  if (bits < 8) {
    one.row(0)[0] = static_cast<std::uint8_t>(raw << (8 - bits));
  } else {
    for (int b = 0; b < bits / 8; ++b) one.row(0)[b] = static_cast<std::uint8_t>(raw >> (8 * b));
  }
  return ColourAt(one, 0, 0);
}

StretchReference::StretchReference(const gdi::Dib& source, Mirror mirror, int w, int h,
                                   int targetWidth, int targetHeight, int mode)
    : source_(source),
      mode_(mode),
      columns_(axisSources(targetWidth, w, FlipsX(mirror), source.width(), mode)),
      rows_(axisSources(targetHeight, h, FlipsY(mirror), source.height(), mode)),
      onePixel_(1, 1, source.format(), false) {}

Bgrx StretchReference::Expected(int x, int y) const {
  const std::vector<int>& columns = columns_[x];
  const std::vector<int>& rows = rows_[y];
  if (columns.empty() || rows.empty()) return {255, 255, 255, 0};
  if (columns.size() == 1 && rows.size() == 1) return ColourAt(source_, columns[0], rows[0]);
  if (mode_ == HALFTONE) {
    unsigned long long sum[3] = {0, 0, 0};
    for (const int r : rows) {
      for (const int c : columns) {
        const Bgrx colour = ColourAt(source_, c, r);
        for (int k = 0; k < 3; ++k) sum[k] += colour[k];
      }
    }
    const unsigned long long n = rows.size() * columns.size();
    Bgrx mean{0, 0, 0, 0};
    for (int k = 0; k < 3; ++k) mean[k] = static_cast<std::uint8_t>((sum[k] + n / 2) / n);
    return mean;
  }
  std::uint32_t folded = mode_ == BLACKONWHITE ? 0xFFFFFFFF : 0;
  for (const int r : rows) {
    for (const int c : columns) {
      const std::uint32_t raw = rawAt(source_, c, r);
      folded = mode_ == BLACKONWHITE ? folded & raw : folded | raw;
    }
  }
  return colourOfRaw(folded);
}

}  // namespace check
