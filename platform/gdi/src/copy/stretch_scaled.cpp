// The stretching row loops onto destinations of 8 bpp or more: the driver (scaled_rows.h) with
// the combiner of what the copy combines, picked once per call.
#include "copy/scaled_fold.h"
#include "copy/scaled_mean.h"
#include "copy/scaled_nearest.h"
#include "copy/scaled_rows.h"

namespace gdi {

namespace {

template <PixelFormat From, PixelFormat To>
void copyScaledAs(const CopyJob& job) noexcept {
  switch (job.combine) {  // no default: a new mode must name its combiner here
    case Combine::kNone:
      scaled::ScaledRows<From, To, scaled::Nearest>(job).Run();
      return;
    case Combine::kAnd:
      scaled::ScaledRows<From, To, scaled::Fold<true>::Combiner>(job).Run();
      return;
    case Combine::kOr:
      scaled::ScaledRows<From, To, scaled::Fold<false>::Combiner>(job).Run();
      return;
    case Combine::kAverage:
      scaled::ScaledRows<From, To, scaled::Mean>(job).Run();
      return;
  }
}

}  // namespace

bool CopyScaled(const CopyJob& job) {
  if (BytesPerPixel(FormatOf(job.dst)) == 0) return false;
  VisitFormat(FormatOf(job.src), [&](auto from) {
    VisitFormat(FormatOf(job.dst), [&](auto to) {
      if constexpr (BytesPerPixel(to()) != 0) copyScaledAs<from(), to()>(job);
    });
  });
  return true;
}

}  // namespace gdi
