// What the rest of this platform layer needs of bitmaps beyond the Win32 calls: adopting a
// bitmap read from a file, reaching a bitmap's pixels, and the switch for the copy's fast paths.
#pragma once

#include <utility>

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

// The copy uses row loops for the format pairs that matter; tests switch them off to compare
// against the generic per-pixel path. On by default.
void SetFastPathsEnabled(bool enabled) noexcept;
bool FastPathsEnabled() noexcept;

// Within the fast paths, SIMD row loops where the processor has them: AVX2 first, then SSSE3.
// Tests lower the level to compare each against the portable row loops. kAvx2 by default (the
// best the processor runs).
enum class SimdLevel { kNone, kSsse3, kAvx2 };
void SetSimdLevel(SimdLevel level) noexcept;
SimdLevel GetSimdLevel() noexcept;
// Copies that write more than `bytes` use streaming stores where a kernel has them (AVX2, 1:1
// copies into 32 bits); tests lower it to 0 to compare those kernels too. By default more than
// any last-level cache we run on (32 MiB).
void SetStreamingAbove(std::size_t bytes) noexcept;
std::size_t StreamingAbove() noexcept;
// SetSimdEnabled(true) is SetSimdLevel(kAvx2), false is kNone.
void SetSimdEnabled(bool enabled) noexcept;
bool SimdEnabled() noexcept;

}  // namespace gdi
