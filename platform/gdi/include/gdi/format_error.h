// The error every reader of outside bytes raises: it names the field, its offset and what was
// wrong, so that a person can find the fault in the file.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace gdi {

class FormatError : public std::runtime_error {
 public:
  // `what` reads "<field> at offset <offset>: <problem>", e.g.
  // "biBitCount at offset 28: is 13; expected 24 or 32".
  FormatError(std::string field, std::size_t offset, const std::string& problem)
      : std::runtime_error(field + " at offset " + std::to_string(offset) + ": " + problem),
        field_(std::move(field)),
        offset_(offset),
        problem_(problem) {}

  // The same fault in data that sits `base` bytes into a larger stream.
  FormatError Rebased(std::size_t base) const { return {field_, offset_ + base, problem_}; }

  const std::string& field() const noexcept { return field_; }
  std::size_t offset() const noexcept { return offset_; }
  const std::string& problem() const noexcept { return problem_; }

 private:
  std::string field_;
  std::size_t offset_;
  std::string problem_;
};

}  // namespace gdi
