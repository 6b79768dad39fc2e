// The stretching row loops (stretch_scaled.cpp), in two parts: a driver that works out the
// source columns of up to kChunk destination columns once per call (the mapping's divisions
// happen here, not per pixel), walks the destination's rows and copies a row whose source rows
// are those of the row before; and a combiner per Combine (scaled_nearest.h, scaled_fold.h,
// scaled_mean.h) that makes one row's pixels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "copy/stretch_job.h"
#include "gdi/bitmap_access.h"
#include "kernels/stretch_shrink.h"
#include "pixels/pixel_reader.h"
#include "pixels/pixel_writer.h"

namespace gdi::scaled {

inline constexpr std::int64_t kChunk = 1024;
static_assert(kChunk <= std::int64_t{kMaxLanes}, "a lane holds at least one pixel");

// Destination indices [first, first + count) of the x range and their source columns.
struct Columns {
  std::int64_t first = 0;
  std::int64_t count = 0;
  std::uint32_t widest = 0;     // the most source columns on one index
  std::uint32_t begin[kChunk];  // source columns [begin, end) of each index
  std::uint32_t end[kChunk];
};

// What the small loops keep in locals: stores through byte pointers may alias any member, so
// members read in a loop are read again after every store.
struct Walk {
  std::int64_t begin;
  std::int64_t end;
  std::int64_t dx;  // of index 0
  int step;
  bool raw;
};

// What the driver and its combiner share: the copy, its pixel reader and writer, and the chunk.
template <PixelFormat From, PixelFormat To>
struct Chunk {
  explicit Chunk(const CopyJob& copy) noexcept
      : job(copy),
        reader(copy.src),
        writer(copy.dst),
        raw(From == To && SameEncoding(copy.src, copy.dst)) {}

  const std::uint8_t* SourceRow(std::int64_t sy) const noexcept {
    return job.src.uncheckedRow(static_cast<int>(sy));
  }

  // Index k's destination pixel takes `value`: raw, or as the colour of a source value.
  void Put(std::uint8_t* d, std::int64_t k, std::uint32_t value) noexcept {
    PutAt(d, DestCoordinate(job.x.map, columns.first + k), raw, value);
  }
  void PutAt(std::uint8_t* d, std::int64_t dx, bool asRaw, std::uint32_t value) noexcept {
    if (asRaw) {
      writer.template Raw<To>(d, dx, value);
    } else {
      writer.template Colour<To>(d, dx, reader.template ColourOfRaw<From>(value));
    }
  }

  Walk WalkOf(std::int64_t begin, std::int64_t end) const noexcept {
    return {begin, end, DestCoordinate(job.x.map, columns.first), job.x.map.dstStep, raw};
  }

  const CopyJob& job;
  PixelReader reader;
  PixelWriter writer;
  bool raw;
  Columns columns;
};

// What the vector loops of stretch_shrink.h need: their kernels, found once per call in the
// table's stretching rows, and a chunk's halving or lanes.
struct VectorPlan {
  StretchChoice choice;
  Halving halving;
  ShrinkLanes lanes;
  bool usable = false;
};
struct NoPlan {};

// A combiner C<From, To> makes a row's pixels from the chunk's columns:
//   C(Chunk&); bool SmallServes(ys): whether Small serves a whole row of source rows ys;
//   Small(ys, d, begin, end): indices [begin, end), groups of at most 2 x 2 (or none);
//   Whole(ys, d): every index, any group.
template <PixelFormat From, PixelFormat To, template <PixelFormat, PixelFormat> class Combiner>
class ScaledRows {
 public:
  explicit ScaledRows(const CopyJob& job) noexcept : chunk_(job), combiner_(chunk_) {}

  void Run() noexcept {
    const CopyJob& job = chunk_.job;
    Columns& columns = chunk_.columns;
    if constexpr (kVectors) {
      plan_.choice = FindStretchKernels(From, To, job.combine, GetCopyPaths().vectors);
    }
    for (std::int64_t i = job.x.range.begin; i < job.x.range.end; i += kChunk) {
      columns.first = i;
      columns.count = std::min(kChunk, job.x.range.end - i);
      columns.widest = 0;
      for (std::int64_t k = 0; k < columns.count; ++k) {
        const CoordinateSpan span = GroupSpan(job.x, i + k, job.combine, job.src.width());
        columns.begin[k] = static_cast<std::uint32_t>(span.begin);
        columns.end[k] = static_cast<std::uint32_t>(span.end);
        columns.widest = std::max(columns.widest, columns.end[k] - columns.begin[k]);
      }
      if constexpr (kVectors) PlanVectors();
      Rows();
    }
  }

 private:
  static constexpr int kBytes = BytesPerPixel(To);
  // The one pair the shrinking kernels are for; whether they serve the call, the table says.
  static constexpr bool kVectors = From == kShrinkFrom && To == kShrinkTo;

  // Halving where the chunk's groups are pairs in order, else lanes where they fit.
  void PlanVectors() noexcept {
    const CopyJob& job = chunk_.job;
    const Columns& columns = chunk_.columns;
    plan_.usable = false;
    if (plan_.choice.widest == 0 || columns.widest > plan_.choice.widest) return;
    const RunGroups groups{
        columns.begin,         columns.end, static_cast<std::size_t>(columns.count),
        job.x.map.dstStep < 0, job.combine, job.src.width()};
    plan_.halving = HalvingOf(groups);
    plan_.lanes.count = 0;
    if (plan_.halving.count == 0) BuildLanes(groups, plan_.lanes);
    plan_.usable = plan_.halving.count != 0 || plan_.lanes.count != 0;
  }

  void Rows() noexcept {
    const CopyJob& job = chunk_.job;
    const Columns& columns = chunk_.columns;
    const std::int64_t a = DestCoordinate(job.x.map, columns.first);
    const std::int64_t b = DestCoordinate(job.x.map, columns.first + columns.count - 1);
    const auto byteLow = static_cast<std::size_t>(std::min(a, b) * kBytes);
    const auto bytes = static_cast<std::size_t>(columns.count * kBytes);
    runByte_ = byteLow;
    CoordinateSpan previous{-1, -1};
    const std::uint8_t* previousRow = nullptr;
    for (std::int64_t j = job.y.range.begin; j < job.y.range.end; ++j) {
      std::uint8_t* d = job.dst.uncheckedRow(static_cast<int>(DestCoordinate(job.y.map, j)));
      const CoordinateSpan ys = GroupSpan(job.y, j, job.combine, job.src.height());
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
      if (plan_.usable && ys.end - ys.begin <= plan_.choice.widest) {
        VectorRow(ys, d);
        return;
      }
    }
    if (combiner_.SmallServes(ys)) {
      combiner_.Small(ys, d, 0, chunk_.columns.count);
    } else {
      combiner_.Whole(ys, d);
    }
  }

  // The vector loop, then the combiner's small loop for the pixels it leaves at either end of
  // the run (destination pixels [first, end) of the run are its; index k is pixel k unless
  // reversed).
  void VectorRow(CoordinateSpan ys, std::uint8_t* d) noexcept {
    const std::uint8_t* top = chunk_.SourceRow(ys.begin);
    const std::uint8_t* bottom = chunk_.SourceRow(ys.end - 1);
    std::int64_t first = 0;
    std::int64_t end = 0;
    const bool twoRows = ys.end - ys.begin == 2;
    if (plan_.halving.count != 0) {
      const std::size_t offset = 3 * std::size_t{plan_.halving.column};
      plan_.choice.kernels.halving[twoRows]({top + offset, bottom + offset}, d + runByte_,
                                            plan_.halving.count);
      end = static_cast<std::int64_t>(plan_.halving.count);
    } else {
      plan_.choice.kernels.lanes[twoRows]({top, bottom}, d + runByte_, plan_.lanes);
      first = static_cast<std::int64_t>(plan_.lanes.first);
      end = static_cast<std::int64_t>(plan_.lanes.end);
    }
    const std::int64_t count = chunk_.columns.count;
    if (chunk_.job.x.map.dstStep < 0) {
      combiner_.Small(ys, d, 0, count - end);
      combiner_.Small(ys, d, count - first, count);
    } else {
      combiner_.Small(ys, d, 0, first);
      combiner_.Small(ys, d, end, count);
    }
  }

  Chunk<From, To> chunk_;
  Combiner<From, To> combiner_;
  std::size_t runByte_ = 0;  // of the chunk's lowest destination pixel in a row
  [[no_unique_address]] std::conditional_t<kVectors, VectorPlan, NoPlan> plan_;
};

}  // namespace gdi::scaled
