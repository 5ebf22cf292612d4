/*
 * Moves integers, doubles and short strings between variables and a raw byte buffer, whatever the
 * byte order of the machine. The wider and the signed accessors are built on the narrower unsigned
 * ones, so the byte order is settled in the 16-bit and 32-bit pairs alone. Nothing checks a bound:
 * the caller makes sure that the offset plus the width of the field lies inside the buffer.
 */
#pragma once
// Little-endian field access at byte offsets. The binary layouts are packed
// and many fields are unaligned, so every field is read and written by bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/ShortString.h"

namespace base {

inline std::uint8_t GetU8(const std::uint8_t* b, std::size_t off) { return b[off]; }
inline void PutU8(std::uint8_t* b, std::size_t off, std::uint8_t v) { b[off] = v; }

inline std::uint16_t GetU16(const std::uint8_t* b, std::size_t off) {
  return static_cast<std::uint16_t>(b[off] | (b[off + 1] << 8));
}
inline void PutU16(std::uint8_t* b, std::size_t off, std::uint16_t v) {
  b[off] = static_cast<std::uint8_t>(v);
  b[off + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline std::int16_t GetI16(const std::uint8_t* b, std::size_t off) { return static_cast<std::int16_t>(GetU16(b, off)); }
inline void PutI16(std::uint8_t* b, std::size_t off, std::int16_t v) { PutU16(b, off, static_cast<std::uint16_t>(v)); }

inline std::uint32_t GetU32(const std::uint8_t* b, std::size_t off) {
  // The bytes are widened to unsigned before shifting: as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  return static_cast<std::uint32_t>(b[off]) | (static_cast<std::uint32_t>(b[off + 1]) << 8) |
         (static_cast<std::uint32_t>(b[off + 2]) << 16) | (static_cast<std::uint32_t>(b[off + 3]) << 24);
}
inline void PutU32(std::uint8_t* b, std::size_t off, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::int32_t GetI32(const std::uint8_t* b, std::size_t off) { return static_cast<std::int32_t>(GetU32(b, off)); }
inline void PutI32(std::uint8_t* b, std::size_t off, std::int32_t v) { PutU32(b, off, static_cast<std::uint32_t>(v)); }

inline std::uint64_t GetU64(const std::uint8_t* b, std::size_t off) {
  return static_cast<std::uint64_t>(GetU32(b, off)) | (static_cast<std::uint64_t>(GetU32(b, off + 4)) << 32);
}
inline void PutU64(std::uint8_t* b, std::size_t off, std::uint64_t v) {
  PutU32(b, off, static_cast<std::uint32_t>(v));
  PutU32(b, off + 4, static_cast<std::uint32_t>(v >> 32));
}

// 8-byte IEEE double (the date-time and float fields).
inline double GetF64(const std::uint8_t* b, std::size_t off) {
  std::uint64_t bits = GetU64(b, off);
  double v;
  // Copies the bit pattern unchanged; a cast from the integer would convert its numeric value
  // instead.
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
inline void PutF64(std::uint8_t* b, std::size_t off, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  PutU64(b, off, bits);
}

// The caller must name Cap, because it appears only in the return type; PutShort deduces it from
// its argument.
template <std::size_t Cap>
ShortString<Cap> GetShort(const std::uint8_t* b, std::size_t off) {
  return ShortString<Cap>::Read(b + off);
}
template <std::size_t Cap>
void PutShort(std::uint8_t* b, std::size_t off, const ShortString<Cap>& s) {
  s.Write(b + off);
}

}  // namespace base
