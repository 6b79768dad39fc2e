// Row loops for stretching: the source columns of up to kChunk destination columns are worked
// out once per call (the mapping's divisions happen here, not per pixel), then every row of the
// destination walks them; a destination row whose source rows are those of the row before is a
// copy of that row's bytes.
#include <cstring>

#include "copy/stretch_job.h"
#include "gdi/bitmap_access.h"
#include "kernels/stretch_shrink.h"
#include "pixels/pixel_reader.h"
#include "pixels/pixel_writer.h"

namespace gdi {

namespace {

constexpr std::int64_t kChunk = 1024;
static_assert(kChunk <= std::int64_t{kMaxLanes}, "a lane holds at least one pixel");

// floor((sum + n / 2) / n), the mean rounded half up, by a reciprocal instead of a division
// per channel. With a = sum + n / 2 = qn + r, (a + 1/2) / n = q + (r + 1/2) / n lies at least
// 1/(2n) from either integer, while the product's error is below 2^-40 (the quotient is a mean,
// at most 256): so its floor is q exactly, for any n below 2^39, and ours stay below 2^32.
inline std::uint64_t roundedMean(std::uint64_t sum, std::uint64_t n, double inverse) noexcept {
  const auto a = static_cast<std::int64_t>(sum + n / 2);  // signed: cheaper to convert
  return static_cast<std::uint64_t>(
      static_cast<std::int64_t>((static_cast<double>(a) + 0.5) * inverse));
}

// Destination indices [first, first + count) of the x range and their source columns.
struct Columns {
  std::int64_t first = 0;
  std::int64_t count = 0;
  std::uint32_t widest = 0;     // the most source columns on one index
  std::uint32_t begin[kChunk];  // source columns [begin, end) of each index
  std::uint32_t end[kChunk];
};

// What the vector loops of stretch_shrink.h need for a chunk; only 24 into 32 bits has them.
struct VectorPlan {
  ShrinkKernels kernels;
  Halving halving;
  ShrinkLanes lanes;
  bool usable = false;
};
struct NoPlan {};

template <PixelFormat From, PixelFormat To>
class ScaledRows {
 public:
  explicit ScaledRows(const CopyJob& job) noexcept
      : job_(job),
        reader_(job.src),
        writer_(job.dst),
        raw_(From == To && SameEncoding(job.src, job.dst)) {}

  void Run() noexcept {
    for (std::int64_t i = job_.x.range.begin; i < job_.x.range.end; i += kChunk) {
      columns_.first = i;
      columns_.count = std::min(kChunk, job_.x.range.end - i);
      columns_.widest = 0;
      for (std::int64_t k = 0; k < columns_.count; ++k) {
        const CoordinateSpan span = GroupSpan(job_.x, i + k, job_.combine, job_.src.width());
        columns_.begin[k] = static_cast<std::uint32_t>(span.begin);
        columns_.end[k] = static_cast<std::uint32_t>(span.end);
        columns_.widest = std::max(columns_.widest, columns_.end[k] - columns_.begin[k]);
      }
      if constexpr (kVectors) PlanVectors();
      Rows();
    }
  }

 private:
  static constexpr int kBytes = BytesPerPixel(To);
  static constexpr bool kVectors = From == PixelFormat::kBgr24 && To == PixelFormat::kBgrx32;

  // Halving where the chunk's groups are pairs in order, else lanes where they fit.
  void PlanVectors() noexcept {
    plan_.usable = false;
    plan_.kernels = FindShrinkKernels(job_.combine, GetCopyPaths().vectors);
    if (plan_.kernels.lanes[0] == nullptr || columns_.widest > 2) return;
    const RunGroups groups{
        columns_.begin,         columns_.end, static_cast<std::size_t>(columns_.count),
        job_.x.map.dstStep < 0, job_.combine, job_.src.width()};
    plan_.halving = HalvingOf(groups);
    plan_.lanes.count = 0;
    if (plan_.halving.count == 0) BuildLanes(groups, plan_.lanes);
    plan_.usable = plan_.halving.count != 0 || plan_.lanes.count != 0;
  }

  void Rows() noexcept {
    const std::int64_t a = DestCoordinate(job_.x.map, columns_.first);
    const std::int64_t b = DestCoordinate(job_.x.map, columns_.first + columns_.count - 1);
    const auto byteLow = static_cast<std::size_t>(std::min(a, b) * kBytes);
    const auto bytes = static_cast<std::size_t>(columns_.count * kBytes);
    runByte_ = byteLow;
    CoordinateSpan previous{-1, -1};
    const std::uint8_t* previousRow = nullptr;
    for (std::int64_t j = job_.y.range.begin; j < job_.y.range.end; ++j) {
      std::uint8_t* d = job_.dst.uncheckedRow(static_cast<int>(DestCoordinate(job_.y.map, j)));
      const CoordinateSpan ys = GroupSpan(job_.y, j, job_.combine, job_.src.height());
      if (previousRow != nullptr && ys == previous) {
        std::memcpy(d + byteLow, previousRow + byteLow, bytes);
        continue;
      }
      Row(ys, d);
      previous = ys;
      previousRow = d;
    }
  }

  void Row(CoordinateSpan ys, std::uint8_t* d) noexcept {
    if constexpr (kVectors) {
      if (plan_.usable && ys.end - ys.begin <= 2) {
        VectorRow(ys, d);
        return;
      }
    }
    const bool small = ys.end - ys.begin <= 2 && columns_.widest <= 2;
    if (job_.combine == Combine::kNone || (small && (job_.combine != Combine::kAverage || !raw_))) {
      SmallRow(ys, d, 0, columns_.count);
    } else if (job_.combine == Combine::kAverage) {
      Average(ys, d);
    } else {
      Fold(ys, d);
    }
  }

  // Indices [begin, end) of a row where nothing combines, or whose groups are at most 2 x 2
  // (the mean: of a converting copy).
  void SmallRow(CoordinateSpan ys, std::uint8_t* d, std::int64_t begin, std::int64_t end) noexcept {
    if (job_.combine == Combine::kNone) {
      Nearest(job_.src.uncheckedRow(static_cast<int>(ys.begin)), d, begin, end);
    } else if (job_.combine == Combine::kAverage) {
      AverageSmall(ys, d, begin, end);
    } else if (job_.combine == Combine::kAnd) {
      FoldSmall<true>(ys, d, begin, end);
    } else {
      FoldSmall<false>(ys, d, begin, end);
    }
  }

  // The vector loop, then the scalar one for the pixels it leaves at either end of the run
  // (destination pixels [first, end) of the run are its; index k is pixel k unless reversed).
  void VectorRow(CoordinateSpan ys, std::uint8_t* d) noexcept {
    const std::uint8_t* top = job_.src.uncheckedRow(static_cast<int>(ys.begin));
    const std::uint8_t* bottom = job_.src.uncheckedRow(static_cast<int>(ys.end - 1));
    std::int64_t first = 0;
    std::int64_t end = 0;
    const bool twoRows = ys.end - ys.begin == 2;
    if (plan_.halving.count != 0) {
      const std::size_t offset = 3 * std::size_t{plan_.halving.column};
      plan_.kernels.halving[twoRows]({top + offset, bottom + offset}, d + runByte_,
                                     plan_.halving.count);
      end = static_cast<std::int64_t>(plan_.halving.count);
    } else {
      plan_.kernels.lanes[twoRows]({top, bottom}, d + runByte_, plan_.lanes);
      first = static_cast<std::int64_t>(plan_.lanes.first);
      end = static_cast<std::int64_t>(plan_.lanes.end);
    }
    const std::int64_t count = columns_.count;
    if (job_.x.map.dstStep < 0) {
      SmallRow(ys, d, 0, count - end);
      SmallRow(ys, d, count - first, count);
    } else {
      SmallRow(ys, d, 0, first);
      SmallRow(ys, d, end, count);
    }
  }

  void Put(std::uint8_t* d, std::int64_t k, std::uint32_t value) noexcept {
    PutAt(d, DestCoordinate(job_.x.map, columns_.first + k), raw_, value);
  }

  void PutAt(std::uint8_t* d, std::int64_t dx, bool raw, std::uint32_t value) noexcept {
    if (raw) {
      writer_.template Raw<To>(d, dx, value);
    } else {
      writer_.template Colour<To>(d, dx, reader_.template ColourOfRaw<From>(value));
    }
  }

  // What the small loops keep in locals: stores through byte pointers may alias any member, so
  // members read in a loop are read again after every store.
  struct Walk {
    std::int64_t begin;
    std::int64_t end;
    std::int64_t dx;  // of index 0
    int step;
    bool raw;
  };
  Walk WalkOf(std::int64_t begin, std::int64_t end) const noexcept {
    return {begin, end, DestCoordinate(job_.x.map, columns_.first), job_.x.map.dstStep, raw_};
  }

  void Nearest(const std::uint8_t* s, std::uint8_t* d, std::int64_t begin,
               std::int64_t end) noexcept {
    const std::int64_t dx = DestCoordinate(job_.x.map, columns_.first);
    if (job_.x.map.dstStep > 0) {
      NearestRun<1>(s, d, dx, begin, end);
    } else {
      NearestRun<-1>(s, d, dx, begin, end);
    }
  }

  // The direction and the raw-or-colour choice outside the loop, so that it stays a few loads
  // and a store a pixel.
  template <int Step>
  void NearestRun(const std::uint8_t* s, std::uint8_t* d, std::int64_t dx, std::int64_t first,
                  std::int64_t end) noexcept {
    const std::uint32_t* begin = columns_.begin;
    if constexpr (From == To) {
      if (raw_) {
        for (std::int64_t k = first; k < end; ++k) {
          WriteRaw<To>(d, dx + Step * k, ReadRaw<From>(s, begin[k]));
        }
        return;
      }
    }
    for (std::int64_t k = first; k < end; ++k) {
      const std::uint32_t colour = reader_.template ColourOfRaw<From>(ReadRaw<From>(s, begin[k]));
      writer_.template Colour<To>(d, dx + Step * k, colour);
    }
  }

  // AND or OR of the raw values, row by row of the group.
  void Fold(CoordinateSpan ys, std::uint8_t* d) noexcept {
    const bool pairs = columns_.widest <= 2;
    if (job_.combine == Combine::kAnd) {
      pairs ? FoldRows<true, true>(ys) : FoldRows<true, false>(ys);
    } else {
      pairs ? FoldRows<false, true>(ys) : FoldRows<false, false>(ys);
    }
    for (std::int64_t k = 0; k < columns_.count; ++k) Put(d, k, fold_[k]);
  }

  // Groups of at most 2 x 2 (shrinking by no more than half): the first and last row and
  // column cover each, AND and OR take a pixel twice without harm, and each destination pixel
  // is written as soon as it is known.
  template <bool kAnd>
  void FoldSmall(CoordinateSpan ys, std::uint8_t* d, std::int64_t begin,
                 std::int64_t end) noexcept {
    const std::uint8_t* top = job_.src.uncheckedRow(static_cast<int>(ys.begin));
    const std::uint8_t* bottom = job_.src.uncheckedRow(static_cast<int>(ys.end - 1));
    const Walk w = WalkOf(begin, end);
    for (std::int64_t k = w.begin; k < w.end; ++k) {
      const std::uint32_t b = columns_.begin[k];
      const std::uint32_t e = columns_.end[k] - 1;
      const std::uint32_t upper = Op<kAnd>(ReadRaw<From>(top, b), ReadRaw<From>(top, e));
      const std::uint32_t lower = Op<kAnd>(ReadRaw<From>(bottom, b), ReadRaw<From>(bottom, e));
      PutAt(d, w.dx + w.step * k, w.raw, Op<kAnd>(upper, lower));
    }
  }

  // The same for the mean, weighting the second row and column by whether they differ from the
  // first. A group holds 1, 2 or 4 pixels, so the mean rounded half up is a shift of the sum
  // plus half the count, all three channels at once (a channel's sum stays below 2^11, far from
  // the next one 21 bits up). A converting copy writes a mean of one as it writes that pixel,
  // so it serves for groups of one too.
  void AverageSmall(CoordinateSpan ys, std::uint8_t* d, std::int64_t begin,
                    std::int64_t end) noexcept {
    const std::uint8_t* top = job_.src.uncheckedRow(static_cast<int>(ys.begin));
    const std::uint8_t* bottom = job_.src.uncheckedRow(static_cast<int>(ys.end - 1));
    const std::uint64_t twoRows = ys.end - ys.begin - 1;
    constexpr std::uint64_t kEachChannel = 1 | std::uint64_t{1} << 21 | std::uint64_t{1} << 42;
    const Walk w = WalkOf(begin, end);
    for (std::int64_t k = w.begin; k < w.end; ++k) {
      const std::uint32_t b = columns_.begin[k];
      const std::uint32_t e = columns_.end[k] - 1;
      const std::uint64_t twoColumns = e - b;
      const std::uint64_t sum = Packed(b, top) + Packed(e, top) * twoColumns +
                                (Packed(b, bottom) + Packed(e, bottom) * twoColumns) * twoRows;
      const auto shift = static_cast<int>(twoColumns + twoRows);  // the count is 1 << shift
      const std::uint64_t rounded = sum + ((std::uint64_t{1} << shift) >> 1) * kEachChannel;
      const auto mean = static_cast<std::uint32_t>((rounded >> shift & 0xFF) |
                                                   (rounded >> (21 + shift) & 0xFF) << 8 |
                                                   (rounded >> (42 + shift) & 0xFF) << 16);
      writer_.template Colour<To>(d, w.dx + w.step * k, mean);
    }
  }

  template <bool kAnd>
  static std::uint32_t Op(std::uint32_t a, std::uint32_t b) noexcept {
    return kAnd ? a & b : a | b;
  }

  // With groups of at most two columns, the first and the last cover each group: AND and OR
  // take a pixel twice without harm, and the loop has no branch that depends on the group.
  template <bool kAnd, bool kPairs>
  void FoldRows(CoordinateSpan ys) noexcept {
    for (std::int64_t k = 0; k < columns_.count; ++k) fold_[k] = kAnd ? 0xFFFFFFFF : 0;
    for (std::int64_t sy = ys.begin; sy < ys.end; ++sy) {
      const std::uint8_t* s = job_.src.uncheckedRow(static_cast<int>(sy));
      for (std::int64_t k = 0; k < columns_.count; ++k) {
        std::uint32_t v = ReadRaw<From>(s, columns_.end[k] - 1);
        if constexpr (kPairs) {
          v = Op<kAnd>(v, ReadRaw<From>(s, columns_.begin[k]));
        } else {
          for (std::uint32_t sx = columns_.begin[k]; sx + 1 < columns_.end[k]; ++sx) {
            v = Op<kAnd>(v, ReadRaw<From>(s, sx));
          }
        }
        fold_[k] = Op<kAnd>(fold_[k], v);
      }
    }
  }

  // The group's mean colour, rounded half up; a group of one is copied as it is. Groups of up to
  // kPackedLimit pixels keep the three sums in one word, 21 bits each.
  void Average(CoordinateSpan ys, std::uint8_t* d) noexcept {
    const auto rows = static_cast<std::uint64_t>(ys.end - ys.begin);
    if (columns_.widest <= 2 && rows * 2 <= kPackedLimit) {
      SumRows<true, true>(ys);
    } else if (rows * columns_.widest <= kPackedLimit) {
      SumRows<true, false>(ys);
    } else {
      SumRows<false, false>(ys);
    }
    const std::uint8_t* first = job_.src.uncheckedRow(static_cast<int>(ys.begin));
    std::uint64_t lastCount = 0;
    double inverse = 0;
    for (std::int64_t k = 0; k < columns_.count; ++k) {
      const std::uint64_t n = rows * (columns_.end[k] - columns_.begin[k]);
      // A mean of one is that pixel's colour, as a converting copy writes it; only raw copies
      // need the pixel itself.
      if (raw_ && n == 1) {
        Put(d, k, ReadRaw<From>(first, columns_.begin[k]));
        continue;
      }
      if (n != lastCount) {  // groups take a few sizes; the division is made once per size
        lastCount = n;
        inverse = 1.0 / static_cast<double>(n);
      }
      std::uint32_t mean = 0;
      for (int c = 0; c < 3; ++c) {
        mean |= static_cast<std::uint32_t>(roundedMean(sum_[c][k], n, inverse)) << (8 * c);
      }
      writer_.template Colour<To>(d, DestCoordinate(job_.x.map, columns_.first + k), mean);
    }
  }

  // Pixel x's colour with its channels 21 bits apart.
  std::uint64_t Packed(std::uint32_t x, const std::uint8_t* s) const noexcept {
    const std::uint64_t c = reader_.template ColourOfRaw<From>(ReadRaw<From>(s, x));
    return (c & 0xFF) | (c & 0xFF00) << 13 | (c & 0xFF0000) << 26;
  }

  static constexpr std::uint64_t kPackedLimit = ((std::uint64_t{1} << 21) - 1) / 255;

  // Fills sum_ with each index's sums of blue, green and red. kPairs: groups of one or two
  // columns, summed without a branch on their width.
  template <bool kPacked, bool kPairs>
  void SumRows(CoordinateSpan ys) noexcept {
    std::memset(sum_, 0, kPacked ? sizeof sum_[0] : sizeof sum_);
    for (std::int64_t sy = ys.begin; sy < ys.end; ++sy) {
      const std::uint8_t* s = job_.src.uncheckedRow(static_cast<int>(sy));
      for (std::int64_t k = 0; k < columns_.count; ++k) {
        if constexpr (kPairs) {
          const std::uint32_t b = columns_.begin[k];
          const std::uint32_t e = columns_.end[k] - 1;
          sum_[0][k] += Packed(b, s) + Packed(e, s) * (e - b);
          continue;
        }
        for (std::uint32_t sx = columns_.begin[k]; sx < columns_.end[k]; ++sx) {
          if constexpr (kPacked) {
            sum_[0][k] += Packed(sx, s);
          } else {
            const std::uint64_t c = reader_.template ColourOfRaw<From>(ReadRaw<From>(s, sx));
            for (int ch = 0; ch < 3; ++ch) sum_[ch][k] += c >> (8 * ch) & 0xFF;
          }
        }
      }
    }
    if constexpr (kPacked) {
      for (std::int64_t k = 0; k < columns_.count; ++k) {
        const std::uint64_t packed = sum_[0][k];
        for (int ch = 0; ch < 3; ++ch) sum_[ch][k] = packed >> (21 * ch) & 0x1FFFFF;
      }
    }
  }

  const CopyJob& job_;
  PixelReader reader_;
  PixelWriter writer_;
  bool raw_;
  Columns columns_;
  std::size_t runByte_ = 0;  // of the chunk's lowest destination pixel in a row
  [[no_unique_address]] std::conditional_t<kVectors, VectorPlan, NoPlan> plan_;
  std::uint32_t fold_[kChunk];
  std::uint64_t sum_[3][kChunk];
};

}  // namespace

bool CopyScaled(const CopyJob& job) {
  if (BytesPerPixel(FormatOf(job.dst)) == 0) return false;
  VisitFormat(FormatOf(job.src), [&](auto from) {
    VisitFormat(FormatOf(job.dst), [&](auto to) {
      if constexpr (BytesPerPixel(to()) != 0) ScaledRows<from(), to()>(job).Run();
    });
  });
  return true;
}

}  // namespace gdi
