// What the benchmarks share: a memory DC holding a bitmap filled with noise, and the memcpy
// loop every figure is measured against.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "gdi/bitmap_access.h"

namespace bench {

// A memory DC with a bitmap of its own selected, every byte noise (few neighbouring pixels
// share a colour); frees both.
class Surface : public gdi::DibSurface {
 public:
  explicit Surface(gdi::Dib dib) : DibSurface(std::move(dib)) {
    std::uint32_t noise = 12345;
    for (std::uint8_t& byte : this->dib().bits()) {
      noise = noise * 1103515245 + 12345;
      byte = static_cast<std::uint8_t>(noise >> 16);
    }
  }
};

// memcpy of `bytes` between two buffers of their own, as the yardstick; items are 4-byte
// pixels.
inline void MemcpyLoop(benchmark::State& state, std::size_t bytes) {
  const std::unique_ptr<std::uint8_t[]> from(new std::uint8_t[bytes]());
  const std::unique_ptr<std::uint8_t[]> to(new std::uint8_t[bytes]());
  for (auto _ : state) {
    std::memcpy(to.get(), from.get(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(bytes / 4));
}

}  // namespace bench
