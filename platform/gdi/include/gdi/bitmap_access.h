// What the rest of this platform layer needs of bitmaps beyond the Win32 calls: adopting a
// bitmap read from a file, reaching a bitmap's pixels, and the settings of the copy's paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "gdi/dib.h"
#include "gdi/gdi.h"

namespace gdi {

// Makes a DIB-section bitmap that owns `dib`. Never returns nullptr.
HBITMAP CreateBitmapFromDib(Dib dib);

// The pixels of a live bitmap (DIB section or display format); nullptr for any other handle.
// Valid until the bitmap is deleted.
Dib* DibOf(HBITMAP bitmap) noexcept;
const Dib* DibOf(HDC dc) noexcept;  // the bitmap selected into a DC

// A memory DC with a bitmap made from `dib` selected into it, for code that draws on a bitmap
// of its own; frees both.
class DibSurface {
 public:
  explicit DibSurface(Dib dib)
      : dc_(CreateCompatibleDC(nullptr)),
        bitmap_(CreateBitmapFromDib(std::move(dib))),
        previous_(SelectObject(dc_, bitmap_)) {}
  ~DibSurface() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  DibSurface(const DibSurface&) = delete;
  DibSurface& operator=(const DibSurface&) = delete;

  HDC dc() const noexcept { return dc_; }
  HBITMAP bitmap() const noexcept { return bitmap_; }
  Dib& dib() const noexcept { return *DibOf(bitmap_); }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_;
};

// Which of the copy's paths run. Tests switch them to compare each against the generic
// per-pixel path and the portable row loops; everyone else keeps the defaults.
struct CopyPaths {
  // Row loops for the format pairs that matter; false: the generic per-pixel path for all.
  bool fastPaths = true;
  // Within them, vector kernels of the target `vectorTarget` names, or of the best one the
  // processor runs (0); false: the portable row loops. A target is one of VectorTargets().
  bool vectors = true;
  std::int64_t vectorTarget = 0;
  // Copies that write more than this many bytes use streaming stores where a kernel has them
  // (1:1 copies into 32 bits); by default more than any last-level cache we run on.
  std::size_t streamingAbove = std::size_t{32} << 20;
  // A copy whose rows lie end to end on both sides, one block, streams once its source and
  // destination bytes together pass this: then the two cannot stay in the last-level cache side
  // by side, and a plain store first reads each line it writes from memory. Row by row it waits
  // for `streamingAbove`, since a row that ends inside a line leaves that line to plain stores.
  std::size_t blockStreamingAbove = std::size_t{24} << 20;
};
CopyPaths GetCopyPaths() noexcept;
void SetCopyPaths(const CopyPaths& paths) noexcept;

// Sets `paths` until the end of the scope, then restores what it found.
class CopyPathsScope {
 public:
  explicit CopyPathsScope(const CopyPaths& paths) : saved_(GetCopyPaths()) { SetCopyPaths(paths); }
  ~CopyPathsScope() { SetCopyPaths(saved_); }
  CopyPathsScope(const CopyPathsScope&) = delete;
  CopyPathsScope& operator=(const CopyPathsScope&) = delete;

 private:
  CopyPaths saved_;
};

// The vector targets this build has kernels for and the processor runs, best first, and a
// target's name ("AVX2", "NEON", ...).
std::vector<std::int64_t> VectorTargets();
const char* VectorTargetName(std::int64_t target) noexcept;

}  // namespace gdi
