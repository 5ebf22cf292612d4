/*
 * Translates the fixed-size records of the two foreign macro files between raw bytes and structs.
 * Each format has one field list, and the Reader or Writer passed to it decides whether bytes fill
 * the record or the record fills bytes. Decode reports no failure, so a caller that wants to
 * reject bad bytes has to ask Damaged about the raw bytes as well. Both expect a whole record at
 * their pointer, since neither is told a length.
 */
#include "foundation/ImportRecords.h"

#include <algorithm>
#include <cstring>

#include "base/ByteCodec.h"
#include "foundation/ScheduleFields.h"

namespace foundation {
namespace {

using namespace base;

namespace kq2 {
constexpr std::size_t kNickname = 0;
constexpr std::size_t kTitle = 51;
constexpr std::size_t kActivation = 82;
constexpr std::size_t kScope = 84;
constexpr std::size_t kActive = 86;
constexpr std::size_t kClipboardFlag = 87;
constexpr std::size_t kScriptLength = 88;
constexpr std::size_t kScript = 90;
constexpr std::size_t kSchedule = 5091;
constexpr std::size_t kTopmostOnly = 5111;
// These tie neighbouring offsets together at compile time: 90 + 5001 = 5091, where the schedule
// starts, and 5111 + 1 + 29 unused bytes = 5141, the record size.
static_assert(kScript + kKeyquillScriptArea == kSchedule);
static_assert(kSchedule + schedule::kSize == kTopmostOnly);
static_assert(kTitle + ShortString<30>::ByteSize == kActivation);
static_assert(kTopmostOnly + 1 + 29 == kKeyquillRecSize);
}  // namespace kq2

namespace snp {
constexpr std::size_t kSnipword = 3;
constexpr std::size_t kActive = 14;
constexpr std::size_t kScriptLength = 15;
constexpr std::size_t kText = 17;
constexpr std::size_t kClipboardFlag = 3018;
static_assert(kSnipword + ShortString<10>::ByteSize == kActive);
static_assert(kText + kSnpTextArea == kClipboardFlag);
static_assert(kClipboardFlag + 1 + 20 == kSnpFileRecSize);
}  // namespace snp

// A NUL-terminated text area: the characters before the NUL, and never the
// area's last byte, which belongs to the NUL.
std::string AreaText(const std::uint8_t* at, std::size_t area) {
  const char* text = reinterpret_cast<const char*>(at);
  const void* end = std::memchr(text, '\0', area - 1);
  return std::string(text, end ? static_cast<const char*>(end) : text + area - 1);
}

// Whether a text area has the NUL that ends its text.
bool AreaEnds(const std::uint8_t* at, std::size_t area) { return std::memchr(at, '\0', area) != nullptr; }

// Writes no NUL itself: the buffer must arrive zeroed, and copying at most area - 1 bytes leaves
// the last zero standing. A 3200-character text for a 3001-byte area is cut to 3000.
void PutAreaText(std::uint8_t* at, std::size_t area, const std::string& text) {
  std::memcpy(at, text.data(), std::min(text.size(), area - 1));
}

// One field list serves both directions, as the macro record's does.
struct Reader {
  const std::uint8_t* b;
  void U8(std::size_t off, std::uint8_t& v) const { v = GetU8(b, off); }
  void U16(std::size_t off, std::uint16_t& v) const { v = GetU16(b, off); }
  template <std::size_t Cap>
  void Short(std::size_t off, ShortString<Cap>& s) const {
    s = GetShort<Cap>(b, off);
  }
  void Text(std::size_t off, std::size_t area, std::string& s) const { s = AreaText(b + off, area); }
};

struct Writer {
  std::uint8_t* b;
  void U8(std::size_t off, std::uint8_t v) const { PutU8(b, off, v); }
  void U16(std::size_t off, std::uint16_t v) const { PutU16(b, off, v); }
  template <std::size_t Cap>
  void Short(std::size_t off, const ShortString<Cap>& s) const {
    PutShort(b, off, s);
  }
  void Text(std::size_t off, std::size_t area, const std::string& s) const { PutAreaText(b + off, area, s); }
};

// Rec is deduced as const when Encode calls this and as plain when Decode does. A field left out
// here is neither read nor written.
template <class Io, class Rec>
void KeyquillFields(const Io& io, Rec& r) {
  using namespace kq2;
  io.Short(kNickname, r.Nickname);
  io.Short(kTitle, r.Title);
  io.U16(kActivation, r.Activation);
  io.U16(kScope, r.Scope);
  io.U8(kActive, r.Active);
  io.U8(kClipboardFlag, r.ClipboardFlag);
  io.U16(kScriptLength, r.ScriptLength);
  io.Text(kScript, kKeyquillScriptArea, r.Script);
  schedule::Fields(io, kSchedule, r);
  io.U8(kTopmostOnly, r.TopmostOnly);
}

template <class Io, class Rec>
void SnpFields(const Io& io, Rec& r) {
  using namespace snp;
  io.Short(kSnipword, r.Snipword);
  io.U8(kActive, r.Active);
  io.U16(kScriptLength, r.ScriptLength);
  io.Text(kText, kSnpTextArea, r.ExpansionText);
  io.U8(kClipboardFlag, r.ClipboardFlag);
}

}  // namespace

TKeyquillRec TKeyquillRec::Decode(const std::uint8_t* in) {
  TKeyquillRec r;
  KeyquillFields(Reader{in}, r);
  return r;
}

std::array<std::uint8_t, kKeyquillRecSize> TKeyquillRec::Encode() const {
  // The braces zero the array, which supplies both the unnamed bytes and the NUL behind the
  // script.
  std::array<std::uint8_t, kKeyquillRecSize> out{};
  KeyquillFields(Writer{out.data()}, *this);
  return out;
}

bool TKeyquillRec::Damaged(const std::uint8_t* in) {
  using namespace kq2;
  // The limits 50 and 30 are the capacities of the two short strings. A NUL in the last byte of
  // the area still counts, so a full 5000-character script passes.
  return GetU8(in, kNickname) > 50 || GetU8(in, kTitle) > 30 || !AreaEnds(in + kScript, kKeyquillScriptArea);
}

TSnpFileRec TSnpFileRec::Decode(const std::uint8_t* in) {
  TSnpFileRec r;
  SnpFields(Reader{in}, r);
  return r;
}

std::array<std::uint8_t, kSnpFileRecSize> TSnpFileRec::Encode() const {
  std::array<std::uint8_t, kSnpFileRecSize> out{};
  SnpFields(Writer{out.data()}, *this);
  return out;
}

bool TSnpFileRec::Damaged(const std::uint8_t* in) {
  using namespace snp;
  return GetU8(in, kSnipword) > 10 || !AreaEnds(in + kText, kSnpTextArea);
}

}  // namespace foundation
