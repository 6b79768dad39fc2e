// A value read from outside bytes with the name and offset it was read from, so that a check
// made later can still say both; and the hexadecimal form that masks are quoted in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gdi/byte_reader.h"
#include "gdi/gdi.h"

namespace gdi {

template <typename T>
struct Field {
  const char* name;
  std::size_t offset;
  T value;
};

template <typename T>
[[noreturn]] void Reject(const Field<T>& f, const std::string& expected) {
  throw FormatError(f.name, f.offset, "is " + std::to_string(f.value) + "; expected " + expected);
}

inline Field<std::uint16_t> ReadU16(ByteReader& r, const char* name) {
  const std::size_t at = r.offset();
  return {name, at, r.u16(name)};
}
inline Field<std::uint32_t> ReadU32(ByteReader& r, const char* name) {
  const std::size_t at = r.offset();
  return {name, at, r.u32(name)};
}
inline Field<std::int32_t> ReadI32(ByteReader& r, const char* name) {
  const std::size_t at = r.offset();
  return {name, at, r.i32(name)};
}

// "0x0000A800": eight digits, so that masks line up in a message.
inline std::string Hex(DWORD value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
  return text;
}

}  // namespace gdi
