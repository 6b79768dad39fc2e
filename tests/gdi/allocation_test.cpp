// A copy allocates nothing, on any path and in any stretch mode; a bitmap copied onto an
// overlapping part of itself frees its scratch copy before the call returns. This binary's
// operator new counts allocations and frees while a test asks it to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "support.h"

namespace {

bool gCounting = false;
int gAllocations = 0;
int gFrees = 0;

void* allocate(std::size_t size) {
  if (gCounting) ++gAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  if (gCounting) ++gAllocations;
  const auto a = static_cast<std::size_t>(alignment);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

void freeCounted(void* p) noexcept {
  if (gCounting && p != nullptr) ++gFrees;
  std::free(p);
}

// Counts the allocations made while it lives.
class AllocationCount {
 public:
  AllocationCount() {
    gAllocations = 0;
    gFrees = 0;
    gCounting = true;
  }
  ~AllocationCount() { gCounting = false; }
  int operator()() const { return gAllocations; }
  int frees() const { return gFrees; }
};

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocateAligned(size, alignment);
}
void operator delete(void* p) noexcept {
  freeCounted(p);
}
void operator delete[](void* p) noexcept {
  freeCounted(p);
}
void operator delete(void* p, std::size_t) noexcept {
  freeCounted(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  freeCounted(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  freeCounted(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  freeCounted(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  freeCounted(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  freeCounted(p);
}

namespace {

using gdi_test::Path;
using gdi_test::Surface;

TEST(StretchAllocations, CopiesAllocateNothing) {
  const Surface src(67, 9, 24, false);
  const Surface dst(70, 12, 32, true);
  const gdi_test::Call calls[] = {{0, 0, 67, 9, 0, 0, 67, 9},
                                  {0, 0, 67, 9, 67, 9, -67, -9},
                                  {-3, 2, 70, 12, 66, 0, -67, 9},
                                  {0, 0, 70, 12, 0, 0, 20, 3},
                                  {0, 0, 29, 5, 66, 0, -67, 9}};
  for (const Path& path : gdi_test::AllPaths()) {
    const gdi_test::PathScope scope(path);
    for (const gdi_test::NamedMode& mode : gdi_test::kAllModes) {
      SetStretchBltMode(dst.dc(), mode.mode);
      for (const gdi_test::Call& call : calls) {
        const AllocationCount count;
        ASSERT_TRUE(gdi_test::Stretch(dst, call, src));
        EXPECT_EQ(count(), 0) << call << ", " << mode.name << ", " << PathName(path);
      }
    }
  }
}

// The scratch copy lives for the call: nothing it took stays resident afterwards.
TEST(StretchAllocations, CopiesOntoThemselvesFreeTheirScratch) {
  const Surface s(40, 10, 32, false);
  const gdi_test::Call mirror{0, 0, 40, 10, 40, 10, -40, -10};
  const AllocationCount count;
  ASSERT_TRUE(gdi_test::Stretch(s, mirror, s));
  EXPECT_GT(count(), 0);
  EXPECT_EQ(count.frees(), count());
}

}  // namespace
