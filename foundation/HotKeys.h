#pragma once
// Hot-key names and decoding for both programs: the 721 names indexed by
// hot-key code, the codes the desktop may take for itself, `DecipherKey`, and
// `SetHotKeys`, which rebuilds the activation table's in-use bytes from the
// macros mirrored in it, and the key list with its use counts that the
// activation dialogs of both programs show.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/ShortString.h"
#include "hook/GlobData.h"
#include "hook/HookLibrary.h"
#include "hook/HotKeyCodes.h"

namespace foundation {

using THotKeyName = base::ShortString<26>;
using THotKeyNames = std::array<THotKeyName, hook::kHotKeyCodeCount>;

// "Ctrl+A" … "Win+Space", indexed by code.
const THotKeyNames& HotKeyNames();

// The code whose name equals `name` in any case; -1 when none does.
int HotKeyCodeOfName(std::string_view name);

// Codes the desktop may use itself: the activation dialogs warn before giving
// one to a macro. Alt+F6, Ctrl+Alt+F6, Alt+Shift+F6, Win+F1, Win+D, Win+E,
// Win+F, Win+M, Win+R, Win+Ctrl+F.
inline constexpr std::array<std::uint32_t, 10> kDesktopHotKeyCodes = {89, 185, 233, 590, 557, 558, 559, 566, 571, 607};

// The key, modifiers and mouse button of a hot-key code; all zero for a code
// outside 0 … 720. Flags are 0 or 1; Button 0 none, 1 left, 2 right, 3 middle.
void DecipherKey(std::int64_t code, std::uint16_t& Key, std::uint8_t& Ctrl, std::uint8_t& Alt, std::uint8_t& Shift,
                 std::uint8_t& Win, std::uint16_t& Button);
bool IsCtrlKey(std::int64_t code);
bool IsAltKey(std::int64_t code);
bool IsShiftKey(std::int64_t code);
bool IsWinKey(std::int64_t code);

// True when any macro 1 … count of the table is a Snipword macro.
bool ThereAreSnipwords(const hook::TGlobData& glob);

// Rebuilds `HotKeyInUse` (every active macro's hot-key code) and
// `SnipwordsExist` from the macros mirrored in the table, and pushes them to
// the hook library. Telling the other program (code 6 with 14) is the caller's.
void SetHotKeys(hook::TGlobData& glob, hook::THookLibrary& klx);

// How the macros of the table use each hot-key code: `InUse` counts the
// macros whose activation is the code, whatever their scope and whether they
// are active; `Held` marks a code taken by a macro whose scope is one of
// `heldScopes`, which a new global hot key may not share. Special
// activations (Snipword, timed, none, …) are no codes; macro `skip` (the one
// being edited) is left out.
struct THotKeyUse {
  std::array<int, hook::kHotKeyCodeCount> InUse{};
  std::array<std::uint8_t, hook::kHotKeyCodeCount> Held{};
};
THotKeyUse CountHotKeyUse(const hook::TGlobData& glob, std::initializer_list<std::uint16_t> heldScopes, int skip = 0);

// The system macro whose hot key starts and ends captures (its title begins
// with "2"); 0 when the file has none.
int CaptureStopMacro(const hook::TGlobData& glob);

// The key list's rows, one per code in code order: the name followed by
// "  (Not in Use)", "  (1 macro in use)" or "  (n macros in use)".
std::vector<std::string> HotKeyListItems(const std::array<int, hook::kHotKeyCodeCount>& inUse);

}  // namespace foundation
