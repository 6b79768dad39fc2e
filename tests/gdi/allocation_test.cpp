// A copy allocates nothing, on any path; a bitmap copied onto itself reuses its scratch copy.
// This binary's operator new counts allocations while a test asks it to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "support.h"

namespace {

bool gCounting = false;
int gAllocations = 0;

void* Allocate(std::size_t size) {
  if (gCounting) ++gAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

// Counts the allocations made while it lives.
class AllocationCount {
 public:
  AllocationCount() {
    gAllocations = 0;
    gCounting = true;
  }
  ~AllocationCount() { gCounting = false; }
  int operator()() const { return gAllocations; }
};

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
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
                                  {0, 0, 70, 12, 0, 0, 20, 3}};
  for (const Path path : gdi_test::kAllPaths) {
    const gdi_test::PathScope scope(path);
    for (const gdi_test::Call& call : calls) {
      const AllocationCount count;
      ASSERT_TRUE(gdi_test::Stretch(dst, call, src));
      EXPECT_EQ(count(), 0) << call << ", " << PathName(path);
    }
  }
}

TEST(StretchAllocations, CopiesOntoThemselvesReuseTheirScratch) {
  const Surface s(40, 10, 32, false);
  const gdi_test::Call mirror{0, 0, 40, 10, 40, 10, -40, -10};
  ASSERT_TRUE(gdi_test::Stretch(s, mirror, s));  // may allocate the scratch copy
  const AllocationCount count;
  ASSERT_TRUE(gdi_test::Stretch(s, mirror, s));
  EXPECT_EQ(count(), 0);
}

}  // namespace
