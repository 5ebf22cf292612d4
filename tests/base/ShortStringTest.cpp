/*
 * Checks length-prefixed strings of fixed capacity and the little-endian field access that stores
 * them in byte buffers, covering cutting, zero fill and unaligned offsets.
 */
#include <gtest/gtest.h>

#include <array>

#include "base/ByteCodec.h"
#include "base/ShortString.h"

namespace {

TEST(ShortString, SettersCutToCapacityAndKeepUnusedBytesZero) {
  base::ShortString<5> s("abcdefgh");
  EXPECT_EQ(s.View(), "abcde");
  s = "xy";
  std::array<std::uint8_t, 6> bytes{};
  // Filled with a nonzero value so that a byte Write leaves untouched shows up in the comparison.
  bytes.fill(0xEE);
  s.Write(bytes.data());
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 6>{2, 'x', 'y', 0, 0, 0}));
  s.Append("1234");
  EXPECT_EQ(s.View(), "xy123");
  EXPECT_EQ(s.At(1), 'x');
  EXPECT_EQ(s.At(6), '\0');
}

TEST(ShortString, ReadCutsALengthByteBeyondTheCapacity) {
  // The length byte claims 200 characters where three follow; taking it as given would read past
  // the array.
  std::array<std::uint8_t, 4> bytes{200, 'a', 'b', 'c'};
  EXPECT_EQ(base::ShortString<3>::Read(bytes.data()).View(), "abc");
}

TEST(ByteCodec, FieldsAreLittleEndianAtUnalignedOffsets) {
  std::array<std::uint8_t, 32> b{};
  base::PutU16(b.data(), 1, 0x1234);
  base::PutI16(b.data(), 3, -2);
  base::PutI32(b.data(), 5, -123456);
  base::PutF64(b.data(), 9, 36526.5);
  EXPECT_EQ(b[1], 0x34);
  EXPECT_EQ(b[2], 0x12);
  EXPECT_EQ(b[3], 0xFE);
  EXPECT_EQ(b[4], 0xFF);
  EXPECT_EQ(base::GetU16(b.data(), 1), 0x1234);
  EXPECT_EQ(base::GetI16(b.data(), 3), -2);
  EXPECT_EQ(base::GetI32(b.data(), 5), -123456);
  EXPECT_EQ(base::GetF64(b.data(), 9), 36526.5);
  base::PutShort(b.data(), 20, base::ShortString<4>("hi"));
  EXPECT_EQ(base::GetShort<4>(b.data(), 20).View(), "hi");
}

}  // namespace
