// Pixels, masks and tables are stored little-endian (a 32-bit pixel is B, G, R, X in memory)
// whatever the processor's own order; these load and store such words. On a little-endian
// processor each is one plain load or store.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace gdi {

template <class Word>
Word FromLittleEndian(Word word) noexcept {
  if constexpr (std::endian::native == std::endian::big) {
    if constexpr (sizeof(Word) == 2) return static_cast<Word>(__builtin_bswap16(word));
    if constexpr (sizeof(Word) == 4) return static_cast<Word>(__builtin_bswap32(word));
    if constexpr (sizeof(Word) == 8) return static_cast<Word>(__builtin_bswap64(word));
  }
  return word;
}

template <class Word>
Word LoadLittleEndian(const std::uint8_t* p) noexcept {
  Word word;
  std::memcpy(&word, p, sizeof word);
  return FromLittleEndian(word);
}

template <class Word>
void StoreLittleEndian(std::uint8_t* p, Word word) noexcept {
  word = FromLittleEndian(word);  // the same swap both ways
  std::memcpy(p, &word, sizeof word);
}

}  // namespace gdi
