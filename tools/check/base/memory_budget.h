// What a run may hold at once (--max-memory): every large buffer is claimed against one budget
// before it is allocated, so that a run too big for it is refused at once, in one line, instead
// of running the machine out of memory part way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/base/errors.h"

namespace check {

// A run that would pass its budget: the message names what it needs, what it holds already and
// the budget.
class OverBudget : public InputError {
 public:
  using InputError::InputError;
};

// One part of what a run needs: "the four target panes", 1 GiB.
struct Need {
  std::string what;
  std::uint64_t bytes = 0;
};

class MemoryBudget {
 public:
  explicit MemoryBudget(std::uint64_t limit) noexcept : limit_(limit) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  // A share of the budget, given back when the claim goes (or is Released).
  class [[nodiscard]] Claim {
   public:
    Claim() = default;
    Claim(Claim&& other) noexcept;
    Claim& operator=(Claim&& other) noexcept;
    ~Claim() { Release(); }
    void Release() noexcept;
    std::uint64_t bytes() const noexcept { return bytes_; }

   private:
    friend class MemoryBudget;
    Claim(MemoryBudget* budget, std::uint64_t bytes) noexcept : budget_(budget), bytes_(bytes) {}
    MemoryBudget* budget_ = nullptr;
    std::uint64_t bytes_ = 0;
  };

  // Claims the sum of `needs`, all at once. Throws OverBudget when the sum and what is held
  // already pass the limit; nothing is claimed then.
  Claim Reserve(const std::vector<Need>& needs);
  Claim Reserve(std::string what, std::uint64_t bytes) {
    return Reserve({{std::move(what), bytes}});
  }

  std::uint64_t limit() const noexcept { return limit_; }
  std::uint64_t held() const noexcept { return held_; }

 private:
  std::uint64_t limit_;
  std::uint64_t held_ = 0;
};

}  // namespace check
