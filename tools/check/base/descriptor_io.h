// Whole buffers to and from a file descriptor: the one place that retries an interrupted call
// and carries on after a short read or write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "check/base/clock.h"

namespace check {

// Writes every byte; false, with errno saying why, when a write fails.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) noexcept;
bool WriteAll(int fd, std::string_view text) noexcept;

// Reads until `buffer` is full or the descriptor ends: the number of bytes read (fewer than
// asked at the end of the data), or -1 with errno saying why.
long long ReadFully(int fd, std::span<std::uint8_t> buffer) noexcept;

// The same before a deadline, on a descriptor that may be non-blocking (a pipe to a child that
// may hang): every byte moved, the other end closed or failed, or the deadline passed first.
enum class Transfer { kDone, kEnded, kTimedOut };
Transfer WriteAllBefore(int fd, std::span<const std::uint8_t> bytes,
                        Clock::time_point deadline) noexcept;
Transfer ReadFullyBefore(int fd, std::span<std::uint8_t> bytes,
                         Clock::time_point deadline) noexcept;

}  // namespace check
