#pragma once
// The activation table: 19793 bytes that tell the hook library which keys,
// windows, programs and clicks matter, and carry the state flags both sides
// need. The library keeps its table in the shared memory "KLBA1KGR"; each
// program keeps a private image (`TGlobData`), changes fields in it and pushes
// one group at a time, or pulls one group back (`GetGlobDataItem`).
// Macros are numbered 1 … 500; entry 0 of a per-macro array is not part of the
// layout (some entry-0 places overlap other fields).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hook/Layout.h"

namespace hook {

struct TGlobLayout {
  static constexpr std::size_t kSize = 19793;
  static constexpr std::string_view kName = "KLBA1KGR";
};

inline constexpr int kMaxMacros = 500;
inline constexpr int kMaxRunningPrograms = 200;

// Field names of the table. Fields that neither program gives a meaning to
// but that a group copies are named after their offset.
namespace gd {
template <class T>
consteval TField<TGlobLayout, T> F(std::size_t offset) {
  return At<TGlobLayout, T>(offset);
}
using U8 = std::uint8_t;
using U16 = std::uint16_t;
using U32 = std::uint32_t;

inline constexpr auto PlayerWindow = F<U32>(0);  // main window of LoomRun: where messages go
inline constexpr auto Reserved4 = F<U8>(4);
// Byte c is 1 when an active macro uses hot-key code c (0 … 720).
inline constexpr auto HotKeyInUse = Each<TGlobLayout, U8>(17, 1, 0, 720);
inline constexpr auto CaptureOn = F<U8>(738);
inline constexpr auto CaptureMacro = F<U16>(739);  // macro that the capture fills; 1000 none
inline constexpr auto CaptureState = F<U8>(741);   // 0 at every capture start
inline constexpr auto CaptureDoubleAlt = F<U8>(742);
inline constexpr auto Reserved743 = F<U16>(743);
inline constexpr auto MouseHookHandle = F<U32>(745);
inline constexpr auto KeyboardHookHandle = F<U32>(749);
inline constexpr auto HotKeyEntryWindow = F<U32>(753);  // gets WM_USER+1 while its flag is set
inline constexpr auto HotKeyEntrySet = F<U8>(757);
inline constexpr auto CaptureWindow = F<U32>(758);  // gets WM_USER+3 and +4 while its flag is set
inline constexpr auto CaptureWindowSet = F<U8>(762);
// The capture's stop key: button kind (0 none, 1 left, 2 right, 3 middle),
// virtual key and modifiers.
inline constexpr auto StopKey = F<U16>(763);
inline constexpr auto StopKeyCode = F<U16>(765);
inline constexpr auto StopKeyCtrl = F<U8>(767);
inline constexpr auto StopKeyAlt = F<U8>(768);
inline constexpr auto StopKeyShift = F<U8>(769);
inline constexpr auto StopKeyWin = F<U8>(770);
inline constexpr auto StopKeyState = F<U8>(771);  // 0 at every capture start
// Set when the captured macro's own hot key follows (a second stop key).
inline constexpr auto OwnKey = F<U8>(772);
inline constexpr auto OwnKeyButton = F<U16>(773);
inline constexpr auto OwnKeyCode = F<U16>(775);
inline constexpr auto OwnKeyCtrl = F<U8>(777);
inline constexpr auto OwnKeyAlt = F<U8>(778);
inline constexpr auto OwnKeyShift = F<U8>(779);
inline constexpr auto OwnKeyWin = F<U8>(780);
inline constexpr auto OwnKeyState = F<U8>(781);  // 0 at every capture start
inline constexpr auto CaptureWindowSize = F<U8>(782);
inline constexpr auto MacroInUse = F<U8>(783);  // a macro is playing
inline constexpr auto CaptureKeys = F<U8>(785);
inline constexpr auto CaptureMouse = F<U8>(786);
inline constexpr auto CaptureClicksOnly = F<U8>(787);
inline constexpr auto CaptureRelativeTo = F<U8>(788);  // 1 screen, 2 window, 3 last position
inline constexpr auto CaptureTime = F<U8>(789);
inline constexpr auto Reserved790 = F<U32>(790);
inline constexpr auto Reserved794 = F<U32>(794);
inline constexpr auto CaptureFirstStep = F<U8>(798);  // 1 at every capture start
inline constexpr auto CaptureWindowSizeCopy = F<U8>(799);
inline constexpr auto Reserved812 = F<U32>(812);
inline constexpr auto MacroScope = Each<TGlobLayout, std::int16_t>(814, 2, 1, kMaxMacros);
// The macro's Title cut to 20 characters.
inline constexpr auto MacroScopeText = Each<TGlobLayout, base::ShortString<20>>(1795, 21, 1, kMaxMacros);
inline constexpr auto MacroEnabled = Each<TGlobLayout, U8>(12315, 1, 1, kMaxMacros);
inline constexpr auto MacroActivation = Each<TGlobLayout, U16>(12814, 2, 1, kMaxMacros);
inline constexpr auto MacroTopmostOnly = Each<TGlobLayout, U8>(13815, 1, 1, kMaxMacros);
inline constexpr auto MacroCount = F<std::int32_t>(14316);
inline constexpr auto Reserved14320 = F<U8>(14320);
inline constexpr auto IsNT = F<U8>(14321);
inline constexpr auto SnipwordsExist = F<U8>(14322);
// Upper-case module name of the program of the last activated window.
inline constexpr auto TopProgram = F<base::ShortString<250>>(14323);
inline constexpr auto RunningProgramCount = F<std::int32_t>(14574);
inline constexpr auto ButtonsSwapped = F<U8>(14578);
inline constexpr auto IdleSchedule = F<U8>(14579);
inline constexpr auto IdleFired = F<U8>(14580);
inline constexpr auto WaitClick = F<U8>(14581);
inline constexpr auto WaitKey = F<U8>(14582);
inline constexpr auto WaitText = F<U8>(14583);
inline constexpr auto WaitPlayback = F<U8>(14584);
inline constexpr auto IdleSeconds = F<std::int32_t>(14585);
// Upper-case names of the running programs, slots 1 … 200.
inline constexpr auto RunningPrograms =
    Each<TGlobLayout, base::ShortString<25>>(14563, 26, 1, kMaxRunningPrograms);
// A mouse-click macro uses button kind 1 (left), 3 (middle), 2 (right).
inline constexpr auto MouseKindInUse = F<U8>(19789);
inline constexpr auto MouseKind3InUse = F<U8>(19790);
inline constexpr auto MouseKind2InUse = F<U8>(19791);
}  // namespace gd

// The last field ends one byte before the end of the table (byte 19792 is spare).
static_assert(gd::MouseKind2InUse.Offset + gd::MouseKind2InUse.Width + 1 == TGlobLayout::kSize);
static_assert(gd::RunningPrograms.OffsetOf(kMaxRunningPrograms) + 26 == gd::MouseKindInUse.Offset);
static_assert(gd::MacroScopeText.OffsetOf(kMaxMacros) + 21 == gd::MacroEnabled.OffsetOf(1));

// A program's private image of the table.
class TGlobData : public TLayoutAccess<TGlobData, TGlobLayout> {
 public:
  static constexpr std::size_t kSize = TGlobLayout::kSize;
  std::uint8_t* Data() { return bytes_.data(); }
  const std::uint8_t* Data() const { return bytes_.data(); }
  friend bool operator==(const TGlobData& a, const TGlobData& b) { return a.bytes_ == b.bytes_; }

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};
static_assert(sizeof(TGlobData) == TGlobLayout::kSize);

// A table's fields read in place, such as the library's own table as its
// engine decides.
class TGlobView : public TLayoutAccess<TGlobView, TGlobLayout> {
 public:
  explicit TGlobView(const std::uint8_t* bytes) : bytes_(bytes) {}
  const std::uint8_t* Data() const { return bytes_; }

 private:
  const std::uint8_t* bytes_;
};

// The groups that `GetGlobDataItem` copies back from the library.
enum TGlobGroup : int {
  ggCapture = 0,       // capture options
  ggCaptureOn = 1,     // CaptureOn
  ggMacroInUse = 2,    // MacroInUse
  ggKeyboardHook = 3,  // KeyboardHookHandle
  ggMouseHook = 4,     // MouseHookHandle
  ggPlayerWindow = 5,  // PlayerWindow
  ggWindows = 6,       // hot-key entry and capture windows with their flags
  ggMacroItem = 7,     // the five entries of one macro
  ggMacroCount = 8,    // MacroCount
  ggTopProgram = 9,    // TopProgram
  ggPrograms = 10,     // RunningProgramCount and the 200 names
  ggStart = 11,        // the start fields
  ggIdle = 12,         // IdleSchedule, IdleSeconds
  ggWaits = 13,        // the four wait flags
  ggHotKeys = 14,      // HotKeyInUse and SnipwordsExist
};
inline constexpr int kLastGlobGroup = ggHotKeys;

// The bytes of one group; for ggMacroItem those of macro `macro`. Empty for a
// group outside 0 … 14 and, in group 7, for a macro outside 1 … 500.
TRangeList GlobGroupRanges(std::int64_t group, std::int64_t macro);

// Copies one group of the library's table `table` (19793 bytes) into an image.
// Anything outside the known groups and macro numbers copies nothing.
void CopyGlobGroup(TGlobData& image, const std::uint8_t* table, std::int64_t group, std::int64_t macro);

}  // namespace hook
