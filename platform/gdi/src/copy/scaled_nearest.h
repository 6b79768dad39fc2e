// The stretching row loops' combiner for copies where nothing combines (Combine::kNone): each
// destination pixel takes the one source pixel its column names.
#pragma once

#include "copy/scaled_rows.h"

namespace gdi::scaled {

template <PixelFormat From, PixelFormat To>
class Nearest {
 public:
  explicit Nearest(Chunk<From, To>& chunk) noexcept : chunk_(chunk) {}

  bool SmallServes(CoordinateSpan) const noexcept { return true; }

  void Small(CoordinateSpan ys, std::uint8_t* d, std::int64_t begin, std::int64_t end) noexcept {
    const std::uint8_t* s = chunk_.SourceRow(ys.begin);
    const std::int64_t dx = DestCoordinate(chunk_.job.x.map, chunk_.columns.first);
    if (chunk_.job.x.map.dstStep > 0) {
      run<1>(s, d, dx, begin, end);
    } else {
      run<-1>(s, d, dx, begin, end);
    }
  }

  void Whole(CoordinateSpan ys, std::uint8_t* d) noexcept { Small(ys, d, 0, chunk_.columns.count); }

 private:
  // The direction and the raw-or-colour choice outside the loop, so that it stays a few loads
  // and a store a pixel.
  template <int Step>
  void run(const std::uint8_t* s, std::uint8_t* d, std::int64_t dx, std::int64_t first,
           std::int64_t end) noexcept {
    Chunk<From, To>& chunk = chunk_;  // one load, not one after every store
    const std::uint32_t* begin = chunk.columns.begin;
    if constexpr (From == To) {
      if (chunk.raw) {
        for (std::int64_t k = first; k < end; ++k) {
          WriteRaw<To>(d, dx + Step * k, ReadRaw<From>(s, begin[k]));
        }
        return;
      }
    }
    for (std::int64_t k = first; k < end; ++k) {
      const std::uint32_t colour =
          chunk.reader.template ColourOfRaw<From>(ReadRaw<From>(s, begin[k]));
      chunk.writer.template Colour<To>(d, dx + Step * k, colour);
    }
  }

  Chunk<From, To>& chunk_;
};

}  // namespace gdi::scaled
