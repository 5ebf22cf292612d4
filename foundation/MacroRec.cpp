/*
 * Packs a macro into its 5165-byte record and back, tests raw bytes for damage, and brings decoded
 * records into range. Encode and Decode run the same field list, one with a writer and the other
 * with a reader. Two stretches of the record have a double use: the script area can hold a menu's
 * layout, and the area and mouse fields can hold the end of a program name. Activation and Scope
 * decide which, so they are handled before either stretch. Damaged looks at raw bytes and
 * BringIntoRange at the decoded record.
 */
#include "foundation/MacroRec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/ByteCodec.h"
#include "foundation/ScheduleFields.h"

namespace foundation {
namespace {

using namespace base;

// Field offsets of the stored record.
constexpr std::size_t kNickname = 0;
constexpr std::size_t kTitle = 51;
constexpr std::size_t kSnipword = 82;
constexpr std::size_t kActivation = 93;
constexpr std::size_t kScope = 95;
constexpr std::size_t kActive = kMacroActiveOffset;
constexpr std::size_t kScriptLength = 98;
constexpr std::size_t kScript = 100;
constexpr std::size_t kScriptArea = kMaxScriptLength + 1;  // the text and its NUL
// Starts where kScript does: a menu's count at 100, its 500 two-byte items at 102 to 1101 and the
// two layout fields after them lie in the script's bytes.
constexpr std::size_t kMenuCount = 100;
constexpr std::size_t kMenuItems = 102;
constexpr std::size_t kMenuVertical = 1102;
constexpr std::size_t kMenuPerRow = 1103;
constexpr std::size_t kIconName = 5101;
constexpr std::size_t kSchedule = 5114;
constexpr std::size_t kTopmostOnly = 5134;
constexpr std::size_t kLastModified = 5135;
constexpr std::size_t kCategory = 5143;
constexpr std::size_t kSnipCase = 5147;
constexpr std::size_t kSnipKeep = 5149;
constexpr std::size_t kAreaTop = 5151;
constexpr std::size_t kAreaLeft = 5153;
constexpr std::size_t kAreaBottom = 5155;
constexpr std::size_t kAreaRight = 5157;
constexpr std::size_t kMouseButton = 5159;
constexpr std::size_t kMouseByPart = 5160;
// Same start as kAreaTop: a length byte and nine characters fill 5151 to 5160, exactly the ten
// bytes of the four coordinates and the two mouse bytes.
constexpr std::size_t kProgramNameTail = 5151;
constexpr std::size_t kReserved = 5161;
constexpr std::size_t kZeroTail = 5162;  // three bytes, always written as zero

static_assert(kScript + kScriptArea == kIconName);
static_assert(kIconName + ShortString<12>::ByteSize == kSchedule);
static_assert(kSchedule + schedule::kSize == kTopmostOnly);
static_assert(kMenuItems + 2 * kMenuItemSlots == kMenuVertical);
static_assert(kProgramNameTail + ShortString<9>::ByteSize == kReserved);
static_assert(kZeroTail + 3 == kMacroRecSize);

constexpr std::size_t kHeadLength = 10;  // program-name characters kept in Snipword

}  // namespace

std::string TMacroRec::ProgramName() const {
  std::string name = Snipword.Str();
  name.append(ProgramNameTail.View());
  return name;
}

// An empty result also covers the scopes that need no name, so a caller can ask about any record.
std::string_view ScopeWithoutName(const TMacroRec& rec) {
  if (rec.Scope != scWindow && rec.Scope != scProgram) return {};
  // The characters are compared as unsigned below, because with a signed char a letter above 127
  // would be negative and pass for a blank.
  const std::string name = rec.ScopeName();
  // Blanks name nothing either: the editors trim what the user typed.
  if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; })) return {};
  return rec.Scope == scWindow ? kNoScopeTitleText : kNoScopeProgramText;
}

// An 18-character name such as "LONGPROGRAMABC.EXE" is split into "LONGPROGRA" and "MABC.EXE". A
// name of ten characters or fewer clears the tail, so nothing of an earlier, longer name is left
// behind.
void TMacroRec::SetProgramName(std::string_view name) {
  Snipword = name.substr(0, std::min(name.size(), kHeadLength));
  ProgramNameTail = name.size() > kHeadLength ? name.substr(kHeadLength) : std::string_view();
}

namespace {

// One field list serves both directions: the reader fills a record from the
// bytes, the writer puts a record into zeroed bytes.
class FieldReader {
 public:
  explicit FieldReader(const std::uint8_t* b) : b_(b) {}
  void U8(std::size_t off, std::uint8_t& v) { v = GetU8(b_, off); }
  void U16(std::size_t off, std::uint16_t& v) { v = GetU16(b_, off); }
  void I16(std::size_t off, std::int16_t& v) { v = GetI16(b_, off); }
  void I32(std::size_t off, std::int32_t& v) { v = GetI32(b_, off); }
  void F64(std::size_t off, double& v) { v = GetF64(b_, off); }
  template <std::size_t Cap>
  void Short(std::size_t off, ShortString<Cap>& s) {
    s = GetShort<Cap>(b_, off);
  }
  void Script(std::string& script) {
    const char* text = reinterpret_cast<const char*>(b_ + kScript);
    // The search covers 5000 bytes, not the whole area of 5001, so a script without a NUL cannot
    // run on into the icon name at 5101.
    const void* end = std::memchr(text, '\0', kMaxScriptLength);
    script.assign(text, end ? static_cast<const char*>(end) : text + kMaxScriptLength);
  }
  void Area(TMacroRec& r) {
    I16(kAreaTop, r.AreaTop);
    I16(kAreaLeft, r.AreaLeft);
    I16(kAreaBottom, r.AreaBottom);
    I16(kAreaRight, r.AreaRight);
  }

 private:
  const std::uint8_t* b_;
};

class FieldWriter {
 public:
  // Clears the whole record, so the buffer must have room for kMacroRecSize bytes. Script relies
  // on these zeros for its NUL, and so do the unused bytes, such as most of a menu's script area.
  explicit FieldWriter(std::uint8_t* b) : b_(b) { std::memset(b_, 0, kMacroRecSize); }
  void U8(std::size_t off, std::uint8_t v) { PutU8(b_, off, v); }
  void U16(std::size_t off, std::uint16_t v) { PutU16(b_, off, v); }
  void I16(std::size_t off, std::int16_t v) { PutI16(b_, off, v); }
  void I32(std::size_t off, std::int32_t v) { PutI32(b_, off, v); }
  void F64(std::size_t off, double v) { PutF64(b_, off, v); }
  template <std::size_t Cap>
  void Short(std::size_t off, const ShortString<Cap>& s) {
    PutShort(b_, off, s);
  }
  void Script(const std::string& script) {
    std::memcpy(b_ + kScript, script.data(), std::min(script.size(), kMaxScriptLength));
  }
  // Only a screen area is a rectangle: a window part sits in AreaTop alone.
  void Area(const TMacroRec& r) {
    // Corners with top 300 and bottom 100 are written as 100 and 300, while the record itself
    // stays as it was. Sorting a window part would lose it: part 6 in AreaTop with AreaBottom 0
    // would be stored as 0.
    const bool ordered = r.Activation == acMouseClick && r.MouseByPart == 0;
    I16(kAreaTop, ordered ? std::min(r.AreaTop, r.AreaBottom) : r.AreaTop);
    I16(kAreaLeft, ordered ? std::min(r.AreaLeft, r.AreaRight) : r.AreaLeft);
    I16(kAreaBottom, ordered ? std::max(r.AreaTop, r.AreaBottom) : r.AreaBottom);
    I16(kAreaRight, ordered ? std::max(r.AreaLeft, r.AreaRight) : r.AreaRight);
  }

 private:
  std::uint8_t* b_;
};

template <class Io, class Rec>
void Fields(Io& io, Rec& r) {
  io.Short(kNickname, r.Nickname);
  io.Short(kTitle, r.Title);
  io.Short(kSnipword, r.Snipword);
  io.U16(kActivation, r.Activation);
  io.U16(kScope, r.Scope);
  io.U8(kActive, r.Active);
  // The length is stored as the record gives it and is not derived from Script in either
  // direction, so code that changes the text must set it too.
  io.U16(kScriptLength, r.ScriptLength);
  // Activation and scope are known from here on, and they decide what the
  // shared bytes hold.
  if (r.IsMenu()) {
    io.U16(kMenuCount, r.MenuCount);
    for (std::size_t i = 0; i < kMenuItemSlots; ++i) io.U16(kMenuItems + 2 * i, r.MenuItems[i]);
    io.U8(kMenuVertical, r.MenuVertical);
    io.U16(kMenuPerRow, r.MenuPerRow);
  } else {
    io.Script(r.Script);
  }
  io.Short(kIconName, r.IconName);
  schedule::Fields(io, kSchedule, r);
  io.U8(kTopmostOnly, r.TopmostOnly);
  io.F64(kLastModified, r.LastModified);
  io.I32(kCategory, r.Category);
  io.U16(kSnipCase, r.SnipCase);
  io.I16(kSnipKeep, r.SnipKeep);
  // When reading, the group that is not chosen keeps its defaults, so bytes of a program name
  // never turn up as coordinates or a mouse button.
  if (r.HoldsProgramName()) {
    io.Short(kProgramNameTail, r.ProgramNameTail);
  } else {
    io.Area(r);
    io.U8(kMouseButton, r.MouseButton);
    io.U8(kMouseByPart, r.MouseByPart);
  }
  io.U8(kReserved, r.Reserved);
}

}  // namespace

TMacroRecBytes TMacroRec::Encode() const {
  TMacroRecBytes bytes{};
  Encode(bytes.data());
  return bytes;
}

// The buffer must hold kMacroRecSize bytes; whatever was in it is overwritten.
void TMacroRec::Encode(std::uint8_t* out) const {
  FieldWriter io(out);
  Fields(io, *this);
}

TMacroRec TMacroRec::Decode(const std::uint8_t* in) {
  TMacroRec r;
  FieldReader io(in);
  Fields(io, r);
  return r;
}

bool TMacroRec::Damaged(const std::uint8_t* in) {
  const auto past = [&](std::size_t off, std::size_t capacity) { return GetU8(in, off) > capacity; };
  if (past(kNickname, 50) || past(kTitle, 30) || past(kSnipword, 10) || past(kIconName, 12)) return true;
  // A scratch record with just the two deciding fields, so that IsMenu and HoldsProgramName answer
  // here as they do in Fields. Without them, the mouse bytes could be mistaken for a bad string
  // length.
  TMacroRec kind;
  kind.Activation = GetU16(in, kActivation);
  kind.Scope = GetU16(in, kScope);
  if (kind.HoldsProgramName() && past(kProgramNameTail, 9)) return true;
  // A menu keeps its layout in the script's bytes.
  return !kind.IsMenu() && std::memchr(in + kScript, '\0', kScriptArea) == nullptr;
}

// A count of 600 becomes 500, which keeps a loop over MenuCount inside MenuItems. The item numbers
// themselves are not checked.
void KeepMenuLayoutInRange(TMacroRec& menu) {
  menu.MenuCount = std::min<std::uint16_t>(menu.MenuCount, kMenuItemSlots);
  menu.MenuVertical = std::min<std::uint8_t>(menu.MenuVertical, 1);
  if (menu.MenuPerRow == 0 || menu.MenuPerRow > 20) menu.MenuPerRow = 9;
}

bool KnownActivation(TActivationCode code) {
  switch (code) {
    case acTimedMacro:
    case acMouseClick:
    case acFloatingMenu:
    case acSnipword:
    case acWindowTitle:
    case acNone: return true;
    // Hot keys run without a gap from 0, so 720 is known, while 721 is not and falls between the
    // kinds.
    default: return code <= kLastHotKeyCode;
  }
}

namespace {

bool KnownScope(TScopeCode scope) {
  switch (scope) {
    case scGlobal:
    case scWindow:
    case scProgram:
    case scPopupMenu:
    case scSystem:
    case scFloatingMenu: return true;
    default: return false;
  }
}

// Only upper limits are tested, so zeros pass and a wholly blank schedule is left alone.
// SchedMinutes and SchedYear take no part in the test.
bool ScheduleInRange(const TMacroRec& r) {
  const bool days = std::all_of(r.SchedDays.begin(), r.SchedDays.end(), [](std::uint8_t d) { return d <= 1; });
  return r.SchedKind <= skAfterIdle && days && r.SchedHour <= 12 && r.SchedMinute <= 59 && r.SchedMonth <= 12 &&
         r.SchedDay <= 31 && r.SchedPastHour <= 59 && r.SchedWeekday <= 7 && r.SchedPM <= 1;
}

}  // namespace

// Activation and Scope are settled first, because the menu and mouse steps further down depend on
// them.
void BringIntoRange(TMacroRec& rec, const TRangeDefaults& defaults) {
  if (!KnownActivation(rec.Activation)) rec.Activation = acNone;
  if (!KnownScope(rec.Scope)) rec.Scope = scGlobal;
  rec.Active = std::min<std::uint8_t>(rec.Active, 1);
  // Only a length above 5000 is replaced: 6000 with a 40-character script becomes 40, but 30 with
  // the same script stays 30.
  if (rec.ScriptLength > kMaxScriptLength) rec.ScriptLength = static_cast<std::uint16_t>(rec.Script.size());
  if (rec.IsMenu()) KeepMenuLayoutInRange(rec);
  if (!ScheduleInRange(rec)) {
    // Half a schedule means nothing: the whole block is a fresh record's.
    const TMacroRec fresh = NewMacro();
    // The fields are copied one by one so that the rest of the record, its name and script
    // included, is not touched.
    rec.SchedKind = fresh.SchedKind;
    rec.SchedDays = fresh.SchedDays;
    rec.SchedHour = fresh.SchedHour;
    rec.SchedMinute = fresh.SchedMinute;
    rec.SchedMonth = fresh.SchedMonth;
    rec.SchedDay = fresh.SchedDay;
    rec.SchedPastHour = fresh.SchedPastHour;
    rec.SchedMinutes = fresh.SchedMinutes;
    rec.SchedWeekday = fresh.SchedWeekday;
    rec.SchedYear = fresh.SchedYear;
    rec.SchedPM = fresh.SchedPM;
  }
  rec.TopmostOnly = std::min<std::uint8_t>(rec.TopmostOnly, 1);
  // Catches infinities as well as NaN.
  if (!std::isfinite(rec.LastModified)) rec.LastModified = 0;
  // The default is checked too: a case of 9 with a default of 2 gives 2, and with a default of 0
  // it gives 3.
  rec.SnipCase = SnipCaseOr(rec.SnipCase, SnipCaseOr(defaults.SnipCase, 3));
  if (rec.SnipKeep != 1 && rec.SnipKeep != 2) rec.SnipKeep = defaults.SnipKeep == 2 ? 2 : 1;
  if (rec.Activation == acMouseClick) {
    if (rec.MouseButton < 1 || rec.MouseButton > 3) rec.MouseButton = 1;
    // A flag such as 5 becomes 1 here, before the next test, so its window part is checked as
    // well. A part of 12 then becomes 6, the title bar.
    rec.MouseByPart = std::min<std::uint8_t>(rec.MouseByPart, 1);
    if (rec.MouseByPart == 1 && (rec.AreaTop < wpMaximizeButton || rec.AreaTop > wpWindowBorder))
      rec.AreaTop = wpTitleBar;
  }
}

// Activation stays 0, which is a valid hot-key code and not "none", so the caller must set the
// activation it wants. SchedHour and SchedMinute stay 0 too, which ScheduleInRange accepts.
TMacroRec NewMacro() {
  TMacroRec rec;
  rec.Scope = scGlobal;
  rec.Active = 1;
  rec.IconName = "MAIN";
  rec.SchedKind = skOnce;
  rec.SchedMonth = 1;
  rec.SchedDay = 1;
  rec.SchedPastHour = 15;
  rec.SchedMinutes = 15;
  rec.SchedWeekday = 1;
  rec.SchedYear = 1998;
  rec.SchedPM = 1;
  rec.TopmostOnly = 1;
  rec.SnipCase = 3;
  rec.SnipKeep = 1;
  return rec;
}

}  // namespace foundation
