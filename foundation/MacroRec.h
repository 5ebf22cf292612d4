#pragma once
// The macro record: every macro is one 5165-byte record, and a macro file
// (.KLX) is nothing but these records one after another, no header, no
// trailer. Record n (1-based) starts at byte (n - 1) * 5165.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/ShortString.h"

namespace foundation {

// How a macro starts: 0 … 720 are hot-key codes, the rest named kinds.
using TActivationCode = std::uint16_t;
inline constexpr TActivationCode kLastHotKeyCode = 720;
inline constexpr TActivationCode acTimedMacro = 10000;
inline constexpr TActivationCode acMouseClick = 15000;
inline constexpr TActivationCode acFloatingMenu = 17500;
inline constexpr TActivationCode acSnipword = 20000;
inline constexpr TActivationCode acWindowTitle = 25000;
inline constexpr TActivationCode acNone = 30000;

// Where a macro applies, or what kind of record it is.
using TScopeCode = std::uint16_t;
inline constexpr TScopeCode scGlobal = 1;
inline constexpr TScopeCode scWindow = 2;
inline constexpr TScopeCode scProgram = 3;
inline constexpr TScopeCode scPopupMenu = 4;
inline constexpr TScopeCode scSystem = 5;
inline constexpr TScopeCode scFloatingMenu = 9;

// The schedule of a timed macro.
using TScheduleKind = std::uint16_t;
inline constexpr TScheduleKind skAtStartUp = 0;
inline constexpr TScheduleKind skOnce = 1;
inline constexpr TScheduleKind skHourly = 2;
inline constexpr TScheduleKind skDaily = 3;
inline constexpr TScheduleKind skWeekly = 4;
inline constexpr TScheduleKind skMonthly = 5;
inline constexpr TScheduleKind skEveryMinutes = 6;
inline constexpr TScheduleKind skAfterIdle = 7;

inline constexpr std::size_t kMacroRecSize = 5165;
// Where the Active byte lies in a record: switching a macro on or off
// rewrites that byte alone.
inline constexpr std::size_t kMacroActiveOffset = 97;
inline constexpr int kMaxMacros = 500;
inline constexpr std::size_t kMaxScriptLength = 5000;
// A menu's item list fills the script area up to `MenuVertical`: 500 numbers,
// although the menu builder offers at most 36 entries.
inline constexpr std::size_t kMenuItemSlots = 500;

using TMacroRecBytes = std::array<std::uint8_t, kMacroRecSize>;

// Window-part numbers held in `AreaTop` when `MouseByPart` is 1.
enum TWindowPart : std::int16_t {
  wpMaximizeButton = 1,
  wpMinimizeButton,
  wpSystemMenu,
  wpVerticalScrollBar,
  wpHorizontalScrollBar,
  wpTitleBar,
  wpMenuBar,
  wpWindowBorder,
};

struct TMacroRec {
  base::ShortString<50> Nickname;
  base::ShortString<30> Title;
  // The typed Snipword; a menu's options text (scopes 4 and 9); characters
  // 1 … 10 of the program name of a window-title macro with program scope.
  base::ShortString<10> Snipword;
  TActivationCode Activation = 0;
  TScopeCode Scope = 0;
  std::uint8_t Active = 0;
  std::uint16_t ScriptLength = 0;
  // The script text, at most 5000 characters; menus keep their layout in the
  // same bytes instead (the four Menu fields), so for them it stays empty.
  std::string Script;
  std::uint16_t MenuCount = 0;
  std::array<std::uint16_t, kMenuItemSlots> MenuItems{};
  std::uint8_t MenuVertical = 0;
  std::uint16_t MenuPerRow = 0;
  base::ShortString<12> IconName;
  TScheduleKind SchedKind = 0;
  std::array<std::uint8_t, 7> SchedDays{};  // Monday first
  std::uint8_t SchedHour = 0;               // 1 … 12
  std::uint8_t SchedMinute = 0;
  std::uint8_t SchedMonth = 0;
  std::uint8_t SchedDay = 0;
  std::uint8_t SchedPastHour = 0;
  std::uint16_t SchedMinutes = 0;
  std::uint8_t SchedWeekday = 0;  // 1 = Sunday … 7 = Saturday
  std::uint16_t SchedYear = 0;
  std::uint8_t SchedPM = 0;
  std::uint8_t TopmostOnly = 0;
  double LastModified = 0;  // days since 1899-12-30
  std::int32_t Category = 0;
  std::uint16_t SnipCase = 0;
  std::int16_t SnipKeep = 0;
  std::int16_t AreaTop = 0;  // or the window part
  std::int16_t AreaLeft = 0;
  std::int16_t AreaBottom = 0;
  std::int16_t AreaRight = 0;
  std::uint8_t MouseButton = 0;
  std::uint8_t MouseByPart = 0;
  // Characters 11 … 19 of the program name of a window-title macro with
  // program scope, stored where the mouse fields are.
  base::ShortString<9> ProgramNameTail;
  std::uint8_t Reserved = 0;  // kept as the creator leaves it

  bool IsMenu() const { return Scope == scPopupMenu || Scope == scFloatingMenu; }
  bool HoldsProgramName() const { return Activation == acWindowTitle && Scope == scProgram; }
  // The program name of a window-title macro, split over `Snipword` and
  // `ProgramNameTail`; at most 19 characters are kept.
  std::string ProgramName() const;
  void SetProgramName(std::string_view name);
  // The window title or program name a Window or Program scope binds the
  // macro to: a window-title macro keeps its program's name apart, its
  // `Title` being the title it waits for.
  std::string ScopeName() const { return HoldsProgramName() ? ProgramName() : Title.Str(); }

  // The stored form. Unused bytes are zero; a mouse-click macro by screen area
  // is written with top <= bottom and left <= right.
  TMacroRecBytes Encode() const;
  void Encode(std::uint8_t* out) const;
  // Strings longer than their capacity are cut to it, and a script without
  // its NUL ends at 5000 characters.
  static TMacroRec Decode(const std::uint8_t* in);
  // Bytes that no writer of the format makes, so that they hold no macro: a
  // short string whose length is past its capacity, or a script area
  // without the NUL that ends the script.
  static bool Damaged(const std::uint8_t* in);
};

// A Window or Program scope plays the macro only where its name is found in
// the window's title or the program's name. Without a name it would be found
// everywhere, and the macro would take its key from every other, so no
// window saves one: the text of the refusal, empty when the scope is whole.
inline constexpr std::string_view kNoScopeTitleText = "No Window title has been entered.";
inline constexpr std::string_view kNoScopeProgramText = "No program name has been entered.  Please correct.";
std::string_view ScopeWithoutName(const TMacroRec& rec);

// Whether a code is a hot key or one of the named activations.
bool KnownActivation(TActivationCode code);

// A Snipword case of one of the three kinds, else `fallback` (the settings'
// "Case Sensative", by which the programs play a macro without one).
inline std::uint16_t SnipCaseOr(std::uint16_t snipCase, std::uint16_t fallback) {
  return snipCase >= 1 && snipCase <= 3 ? snipCase : fallback;
}

// A menu's layout as the programs show it: at most one item per slot, icons
// laid out across or down, 1 to 20 of them per row (9 when the record has
// none of those).
void KeepMenuLayoutInRange(TMacroRec& menu);

// What stands in for a Snipword case or a keep rule of none of the kinds: the
// settings' "Case Sensative" and "No Remove" (2 keep the typed keys, 1 remove them).
struct TRangeDefaults {
  std::uint16_t SnipCase = 3;
  std::int16_t SnipKeep = 1;
};

// A record another program wrote (an import) with every field in the range
// the programs give it: an activation or scope of none of the kinds becomes
// "none" or global, a flag other than 0 or 1 is 1, a script length past the
// longest script is the script's own, the Snipword case and keep rules
// outside their kinds take `defaults`, a menu's layout is kept in range, a
// schedule with a field outside its range is the fresh record's schedule,
// a mouse click by a button or window part of none of the kinds is a left
// click on the title bar, and a date that is no number is 0.
void BringIntoRange(TMacroRec& rec, const TRangeDefaults& defaults);

// A new macro as every routine that adds one starts it: a cleared record with
// the values a fresh macro carries (global, active, the default picture, the
// schedule block of a fresh record, Snipword case "none", typed keys removed).
// `LastModified` stays 0 for the caller, who knows the clock.
TMacroRec NewMacro();

// What a changed record of a macro keeps: the macro's nickname, or for a
// system macro its digit (each program names the system macros its own way).
// The other program changed a macro into a record it wrote when that record
// bears this name.
struct TMacroName {
  std::string Nickname;
  bool System = false;
  std::string Title;
  bool Names(std::string_view nickname, TScopeCode scope, std::string_view title) const {
    return System ? scope == scSystem && title == Title : nickname == Nickname;
  }
};

// Where macro n (1-based) starts in its file, and how many a file holds.
inline std::uint64_t MacroRecOffset(int n) { return static_cast<std::uint64_t>(n - 1) * kMacroRecSize; }
inline int MacroCountOfFileSize(std::uint64_t size) { return static_cast<int>(size / kMacroRecSize); }

}  // namespace foundation
