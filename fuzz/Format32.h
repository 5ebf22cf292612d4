#pragma once
// Fuzz input as the values of a format-32 X property: Xlib hands them over
// as longs carrying 32-bit values, four bytes each.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

inline std::vector<long> Format32Values(const std::uint8_t* data, std::size_t size) {
  std::vector<long> values(size / 4);
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::int32_t v;
    std::memcpy(&v, data + i * 4, 4);
    values[i] = v;
  }
  return values;
}
