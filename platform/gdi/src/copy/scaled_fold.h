// The stretching row loops' combiners for AND (BLACKONWHITE) and OR (WHITEONBLACK): the raw
// values of a group's source pixels folded together.
#pragma once

#include "copy/scaled_rows.h"

namespace gdi::scaled {

template <bool And>
struct Fold {
  template <PixelFormat From, PixelFormat To>
  class Combiner {
   public:
    explicit Combiner(Chunk<From, To>& chunk) noexcept : chunk_(chunk) {}

    bool SmallServes(CoordinateSpan ys) const noexcept {
      return ys.end - ys.begin <= 2 && chunk_.columns.widest <= 2;
    }

    // Groups of at most 2 x 2 (shrinking by no more than half): the first and last row and
    // column cover each, AND and OR take a pixel twice without harm, and each destination pixel
    // is written as soon as it is known.
    void Small(CoordinateSpan ys, std::uint8_t* d, std::int64_t begin, std::int64_t end) noexcept {
      Chunk<From, To>& chunk = chunk_;  // one load, not one after every store
      const std::uint8_t* top = chunk.SourceRow(ys.begin);
      const std::uint8_t* bottom = chunk.SourceRow(ys.end - 1);
      const Walk w = chunk.WalkOf(begin, end);
      const Columns& columns = chunk.columns;
      for (std::int64_t k = w.begin; k < w.end; ++k) {
        const std::uint32_t b = columns.begin[k];
        const std::uint32_t e = columns.end[k] - 1;
        const std::uint32_t upper = op(ReadRaw<From>(top, b), ReadRaw<From>(top, e));
        const std::uint32_t lower = op(ReadRaw<From>(bottom, b), ReadRaw<From>(bottom, e));
        chunk.PutAt(d, w.dx + w.step * k, w.raw, op(upper, lower));
      }
    }

    // Row by row of the group into fold_, then written.
    void Whole(CoordinateSpan ys, std::uint8_t* d) noexcept {
      Chunk<From, To>& chunk = chunk_;  // one load, not one after every store
      if (chunk.columns.widest <= 2) {
        foldRows<true>(ys);
      } else {
        foldRows<false>(ys);
      }
      for (std::int64_t k = 0; k < chunk.columns.count; ++k) chunk.Put(d, k, fold_[k]);
    }

   private:
    static std::uint32_t op(std::uint32_t a, std::uint32_t b) noexcept {
      return And ? a & b : a | b;
    }

    // With groups of at most two columns, the first and the last cover each group: AND and OR
    // take a pixel twice without harm, and the loop has no branch that depends on the group.
    template <bool Pairs>
    void foldRows(CoordinateSpan ys) noexcept {
      Chunk<From, To>& chunk = chunk_;  // one load, not one after every store
      const Columns& columns = chunk.columns;
      for (std::int64_t k = 0; k < columns.count; ++k) fold_[k] = And ? 0xFFFFFFFF : 0;
      for (std::int64_t sy = ys.begin; sy < ys.end; ++sy) {
        const std::uint8_t* s = chunk.SourceRow(sy);
        for (std::int64_t k = 0; k < columns.count; ++k) {
          std::uint32_t v = ReadRaw<From>(s, columns.end[k] - 1);
          if constexpr (Pairs) {
            v = op(v, ReadRaw<From>(s, columns.begin[k]));
          } else {
            for (std::uint32_t sx = columns.begin[k]; sx + 1 < columns.end[k]; ++sx) {
              v = op(v, ReadRaw<From>(s, sx));
            }
          }
          fold_[k] = op(fold_[k], v);
        }
      }
    }

    Chunk<From, To>& chunk_;
    std::uint32_t fold_[kChunk];
  };
};

}  // namespace gdi::scaled
