// The stretching row loops' combiner for HALFTONE: each channel's mean over the group's source
// pixels, rounded half up.
#pragma once

#include "copy/scaled_rows.h"

namespace gdi::scaled {

// floor((sum + n / 2) / n), the mean rounded half up, by a reciprocal instead of a division
// per channel. With a = sum + n / 2 = qn + r, (a + 1/2) / n = q + (r + 1/2) / n lies at least
// 1/(2n) from either integer, while the product's error is below 2^-40 (the quotient is a mean,
// at most 256): so its floor is q exactly, for any n below 2^39, and ours stay below 2^32.
inline std::uint64_t RoundedMean(std::uint64_t sum, std::uint64_t n, double inverse) noexcept {
  const auto a = static_cast<std::int64_t>(sum + n / 2);  // signed: cheaper to convert
  return static_cast<std::uint64_t>(
      static_cast<std::int64_t>((static_cast<double>(a) + 0.5) * inverse));
}

template <PixelFormat From, PixelFormat To>
class Mean {
 public:
  explicit Mean(Chunk<From, To>& chunk) noexcept : chunk_(chunk) {}

  // A raw copy must write a group of one as that pixel itself, which Whole does.
  bool SmallServes(CoordinateSpan ys) const noexcept {
    return ys.end - ys.begin <= 2 && chunk_.columns.widest <= 2 && !chunk_.raw;
  }

  // Groups of at most 2 x 2, weighting the second row and column by whether they differ from
  // the first. A group holds 1, 2 or 4 pixels, so the mean rounded half up is a shift of the sum
  // plus half the count, all three channels at once (a channel's sum stays below 2^11, far from
  // the next one 21 bits up). A converting copy writes a mean of one as it writes that pixel,
  // so it serves for groups of one too.
  void Small(CoordinateSpan ys, std::uint8_t* d, std::int64_t begin, std::int64_t end) noexcept {
    Chunk<From, To>& chunk = chunk_;  // one load, not one after every store
    const std::uint8_t* top = chunk.SourceRow(ys.begin);
    const std::uint8_t* bottom = chunk.SourceRow(ys.end - 1);
    const std::uint64_t twoRows = ys.end - ys.begin - 1;
    constexpr std::uint64_t kEachChannel = 1 | std::uint64_t{1} << 21 | std::uint64_t{1} << 42;
    const Walk w = chunk.WalkOf(begin, end);
    const Columns& columns = chunk.columns;
    for (std::int64_t k = w.begin; k < w.end; ++k) {
      const std::uint32_t b = columns.begin[k];
      const std::uint32_t e = columns.end[k] - 1;
      const std::uint64_t twoColumns = e - b;
      const std::uint64_t sum =
          packed(chunk.reader, b, top) + packed(chunk.reader, e, top) * twoColumns +
          (packed(chunk.reader, b, bottom) + packed(chunk.reader, e, bottom) * twoColumns) *
              twoRows;
      const auto shift = static_cast<int>(twoColumns + twoRows);  // the count is 1 << shift
      const std::uint64_t rounded = sum + ((std::uint64_t{1} << shift) >> 1) * kEachChannel;
      const auto mean = static_cast<std::uint32_t>((rounded >> shift & 0xFF) |
                                                   (rounded >> (21 + shift) & 0xFF) << 8 |
                                                   (rounded >> (42 + shift) & 0xFF) << 16);
      chunk.writer.template Colour<To>(d, w.dx + w.step * k, mean);
    }
  }

  // The group's mean colour; a group of one is copied as it is. Groups of up to kPackedLimit
  // pixels keep the three sums in one word, 21 bits each.
  void Whole(CoordinateSpan ys, std::uint8_t* d) noexcept {
    Chunk<From, To>& chunk = chunk_;  // one load, not one after every store
    const Columns& columns = chunk.columns;
    const auto rows = static_cast<std::uint64_t>(ys.end - ys.begin);
    if (columns.widest <= 2 && rows * 2 <= kPackedLimit) {
      sumRows<true, true>(ys);
    } else if (rows * columns.widest <= kPackedLimit) {
      sumRows<true, false>(ys);
    } else {
      sumRows<false, false>(ys);
    }
    const std::uint8_t* first = chunk.SourceRow(ys.begin);
    std::uint64_t lastCount = 0;
    double inverse = 0;
    for (std::int64_t k = 0; k < columns.count; ++k) {
      const std::uint64_t n = rows * (columns.end[k] - columns.begin[k]);
      // A mean of one is that pixel's colour, as a converting copy writes it; only raw copies
      // need the pixel itself.
      if (chunk.raw && n == 1) {
        chunk.Put(d, k, ReadRaw<From>(first, columns.begin[k]));
        continue;
      }
      if (n != lastCount) {  // groups take a few sizes; the division is made once per size
        lastCount = n;
        inverse = 1.0 / static_cast<double>(n);
      }
      std::uint32_t mean = 0;
      for (int c = 0; c < 3; ++c) {
        mean |= static_cast<std::uint32_t>(RoundedMean(sum_[c][k], n, inverse)) << (8 * c);
      }
      chunk.writer.template Colour<To>(d, DestCoordinate(chunk.job.x.map, columns.first + k), mean);
    }
  }

 private:
  static constexpr std::uint64_t kPackedLimit = ((std::uint64_t{1} << 21) - 1) / 255;

  // Pixel x's colour with its channels 21 bits apart.
  static std::uint64_t packed(const PixelReader& reader, std::uint32_t x,
                              const std::uint8_t* s) noexcept {
    const std::uint64_t c = reader.template ColourOfRaw<From>(ReadRaw<From>(s, x));
    return (c & 0xFF) | (c & 0xFF00) << 13 | (c & 0xFF0000) << 26;
  }

  // Fills sum_ with each index's sums of blue, green and red. Pairs: groups of one or two
  // columns, summed without a branch on their width.
  template <bool Packed, bool Pairs>
  void sumRows(CoordinateSpan ys) noexcept {
    Chunk<From, To>& chunk = chunk_;  // one load, not one after every store
    const Columns& columns = chunk.columns;
    std::memset(sum_, 0, Packed ? sizeof sum_[0] : sizeof sum_);
    for (std::int64_t sy = ys.begin; sy < ys.end; ++sy) {
      const std::uint8_t* s = chunk.SourceRow(sy);
      for (std::int64_t k = 0; k < columns.count; ++k) {
        if constexpr (Pairs) {
          const std::uint32_t b = columns.begin[k];
          const std::uint32_t e = columns.end[k] - 1;
          sum_[0][k] += packed(chunk.reader, b, s) + packed(chunk.reader, e, s) * (e - b);
          continue;
        }
        for (std::uint32_t sx = columns.begin[k]; sx < columns.end[k]; ++sx) {
          if constexpr (Packed) {
            sum_[0][k] += packed(chunk.reader, sx, s);
          } else {
            const std::uint64_t c = chunk.reader.template ColourOfRaw<From>(ReadRaw<From>(s, sx));
            for (int ch = 0; ch < 3; ++ch) sum_[ch][k] += c >> (8 * ch) & 0xFF;
          }
        }
      }
    }
    if constexpr (Packed) {
      for (std::int64_t k = 0; k < columns.count; ++k) {
        const std::uint64_t word = sum_[0][k];
        for (int ch = 0; ch < 3; ++ch) sum_[ch][k] = word >> (21 * ch) & 0x1FFFFF;
      }
    }
  }

  Chunk<From, To>& chunk_;
  std::uint64_t sum_[3][kChunk];
};

}  // namespace gdi::scaled
