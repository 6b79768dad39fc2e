/*
 * Keeps a count of claimed bytes and allocates nothing itself. Reserve adds the sum of its needs
 * to held_ and returns a Claim pointing back at the budget; that claim's Release, which its
 * destructor also runs, takes the same sum off again. The budget must therefore outlive its
 * claims. The count is a plain integer with no lock around it.
 */
#include "check/base/memory_budget.h"

#include <limits>
#include <utility>

namespace check {

OutOfMemory::OutOfMemory(std::uint64_t bytes, std::string_view what)
    : InputError("out of memory: " + MiB(bytes) + " for " + std::string(what)) {}

std::string MiB(std::uint64_t bytes) {
  // Dividing first and adding one for a remainder cannot overflow near the top of the range:
  // 1048577 bytes give "2 MiB".
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  return std::to_string(bytes / kMiB + (bytes % kMiB != 0 ? 1 : 0)) + " MiB";
}

MemoryBudget::Claim::Claim(Claim&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

MemoryBudget::Claim& MemoryBudget::Claim::operator=(Claim&& other) noexcept {
  // Without this test a self-move would release the claim and leave it empty.
  if (this != &other) {
    Release();
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

void MemoryBudget::Claim::Release() noexcept {
  if (budget_ != nullptr) budget_->held_ -= bytes_;
  budget_ = nullptr;
  bytes_ = 0;
}

MemoryBudget::Claim MemoryBudget::Reserve(const std::vector<Need>& needs) {
  constexpr std::uint64_t kNoEnd = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t total = 0;
  std::string parts;
  for (const Need& need : needs) {
    // The sum sticks at the largest value instead of wrapping round to a small one that would
    // pass.
    total = need.bytes > kNoEnd - total ? kNoEnd : total + need.bytes;
    parts += (parts.empty() ? "" : ", ") + need.what + " " + MiB(need.bytes);
  }
  // The first test keeps limit_ - total from going below zero in the second.
  if (total > limit_ || held_ > limit_ - total) {
    std::string message = "the run needs " + MiB(total) + " at once (" + parts + ")";
    if (held_ != 0) message += " beside the " + MiB(held_) + " it holds";
    throw OverBudget(message + "; the budget is " + MiB(limit_) +
                     ": give a larger --max-memory to allow it");
  }
  held_ += total;
  return Claim(this, total);
}

}  // namespace check
