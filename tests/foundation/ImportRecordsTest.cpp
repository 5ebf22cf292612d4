// The two foreign records read byte for byte: every field is put at its
// offset by hand, so a wrong offset in the reader shows as a wrong value.
#include "foundation/ImportRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace foundation {
namespace {

// A record of `size` bytes, filled with a pattern where no field is set, so
// that a reader that strays into unused bytes reads something visible.
struct Bytes {
  std::vector<std::uint8_t> b;
  explicit Bytes(std::size_t size) : b(size, 0xEE) {}
  Bytes& U8(std::size_t off, std::uint8_t v) {
    b[off] = v;
    return *this;
  }
  Bytes& U16(std::size_t off, std::uint16_t v) { return U8(off, static_cast<std::uint8_t>(v)).U8(off + 1, v >> 8); }
  // A short string: length byte, characters, the rest of its room zero.
  Bytes& Short(std::size_t off, std::size_t cap, std::string_view s) {
    std::memset(&b[off], 0, cap + 1);
    b[off] = static_cast<std::uint8_t>(s.size());
    std::memcpy(&b[off + 1], s.data(), s.size());
    return *this;
  }
  // A NUL-terminated text area (no NUL when the text fills it).
  Bytes& Text(std::size_t off, std::size_t area, std::string_view s) {
    std::memset(&b[off], 0, area);
    std::memcpy(&b[off], s.data(), s.size());
    return *this;
  }
};

TEST(ImportRecordsTest, AKeyquillRecordIsReadFieldByField) {
  Bytes k(kKeyquillRecSize);
  k.Short(0, 50, "Greeting").Short(51, 30, "Untitled - Notepad").U16(82, 0x0123).U16(84, 2).U8(86, 1).U8(87, 1);
  k.U16(88, 3).Text(90, 5001, "abc").U16(5091, 4);
  for (std::uint8_t d = 0; d < 7; ++d) k.U8(5093 + d, static_cast<std::uint8_t>(d + 1));
  k.U8(5100, 11).U8(5101, 45).U8(5102, 6).U8(5103, 17).U8(5104, 30).U16(5105, 0x0102).U8(5107, 5);
  k.U16(5108, 2026).U8(5110, 1).U8(5111, 1);
  const TKeyquillRec r = TKeyquillRec::Decode(k.b.data());
  EXPECT_EQ(r.Nickname.Str(), "Greeting");
  EXPECT_EQ(r.Title.Str(), "Untitled - Notepad");
  EXPECT_EQ(r.Activation, 0x0123);
  EXPECT_EQ(r.Scope, 2);
  EXPECT_EQ(r.Active, 1);
  EXPECT_EQ(r.ClipboardFlag, 1);
  EXPECT_EQ(r.ScriptLength, 3);
  EXPECT_EQ(r.Script, "abc");
  EXPECT_EQ(r.SchedKind, 4);
  EXPECT_EQ(r.SchedDays, (std::array<std::uint8_t, 7>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(r.SchedHour, 11);
  EXPECT_EQ(r.SchedMinute, 45);
  EXPECT_EQ(r.SchedMonth, 6);
  EXPECT_EQ(r.SchedDay, 17);
  EXPECT_EQ(r.SchedPastHour, 30);
  EXPECT_EQ(r.SchedMinutes, 0x0102);
  EXPECT_EQ(r.SchedWeekday, 5);
  EXPECT_EQ(r.SchedYear, 2026);
  EXPECT_EQ(r.SchedPM, 1);
  EXPECT_EQ(r.TopmostOnly, 1);
  // Written back, the named fields stand where they were read and the rest is zero.
  Bytes expected = k;
  for (std::size_t i = 5112; i < kKeyquillRecSize; ++i) expected.b[i] = 0;
  const auto out = r.Encode();
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.end()), expected.b);
}

TEST(ImportRecordsTest, ASnpRecordIsReadFieldByField) {
  Bytes s(kSnpFileRecSize);
  s.Short(3, 10, "addr").U8(14, 1).U16(15, 0x0A0B).Text(17, 3001, "1 Main St\r\nTown").U8(3018, 7);
  const TSnpFileRec r = TSnpFileRec::Decode(s.b.data());
  EXPECT_EQ(r.Snipword.Str(), "addr");
  EXPECT_EQ(r.Active, 1);
  EXPECT_EQ(r.ScriptLength, 0x0A0B);
  EXPECT_EQ(r.ExpansionText, "1 Main St\r\nTown");
  EXPECT_EQ(r.ClipboardFlag, 7);
  const auto out = r.Encode();
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 3, out.begin() + 3019),
            std::vector<std::uint8_t>(s.b.begin() + 3, s.b.begin() + 3019));
}

TEST(ImportRecordsTest, ATextAreaWithoutItsNulStopsBeforeTheAreasLastByte) {
  Bytes k(kKeyquillRecSize);
  std::memset(&k.b[90], 'x', 5001);
  EXPECT_EQ(TKeyquillRec::Decode(k.b.data()).Script, std::string(5000, 'x'));
  Bytes s(kSnpFileRecSize);
  std::memset(&s.b[17], 'y', 3001);
  EXPECT_EQ(TSnpFileRec::Decode(s.b.data()).ExpansionText, std::string(3000, 'y'));
  // A length byte larger than the short string's room reads at most its room.
  k.U8(0, 200);
  EXPECT_EQ(TKeyquillRec::Decode(k.b.data()).Nickname.Length(), 50u);
}

// A short string past its room or a text area without its NUL comes from no
// writer of either file: such a record holds no macro.
TEST(ImportRecordsTest, BytesNoWriterMakesAreDamaged) {
  const auto kq2 = [](std::function<void(Bytes&)> change) {
    Bytes k(kKeyquillRecSize);
    k.Short(0, 50, "n").Short(51, 30, "t").Text(90, 5001, "abc");
    change(k);
    return TKeyquillRec::Damaged(k.b.data());
  };
  const auto snp = [](std::function<void(Bytes&)> change) {
    Bytes s(kSnpFileRecSize);
    s.Short(3, 10, "w").Text(17, 3001, "abc");
    change(s);
    return TSnpFileRec::Damaged(s.b.data());
  };
  EXPECT_FALSE(kq2([](Bytes&) {}));
  EXPECT_FALSE(kq2([](Bytes& k) { k.U8(0, 50).U8(51, 30); }));
  EXPECT_TRUE(kq2([](Bytes& k) { k.U8(0, 51); }));
  EXPECT_TRUE(kq2([](Bytes& k) { k.U8(51, 31); }));
  EXPECT_TRUE(kq2([](Bytes& k) { std::memset(&k.b[90], 'x', 5001); }));
  EXPECT_TRUE(kq2([](Bytes& k) { std::fill(k.b.begin(), k.b.end(), 0xFF); }));
  EXPECT_FALSE(snp([](Bytes&) {}));
  EXPECT_TRUE(snp([](Bytes& s) { s.U8(3, 11); }));
  EXPECT_TRUE(snp([](Bytes& s) { std::memset(&s.b[17], 'y', 3001); }));
  EXPECT_TRUE(snp([](Bytes& s) { std::fill(s.b.begin(), s.b.end(), 0xFF); }));
}

}  // namespace
}  // namespace foundation
