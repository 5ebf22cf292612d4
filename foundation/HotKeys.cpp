/*
 * Turns hot-key codes into readable names and works out from the shared macro table which codes
 * are taken. The names are built once from the decoded combinations and then serve both the list
 * rows and the search by name. The table functions walk macros from 1 up to a clamped count and
 * treat an activation as a hot key only up to the last hot-key code. SetHotKeys writes its
 * findings back into the table before it calls the hook library.
 */
#include "foundation/HotKeys.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/Text1252.h"
#include "foundation/MacroRec.h"
#include "platform/InputService.h"

namespace foundation {

namespace {
namespace vk = platform::vk;

struct TKeyName {
  std::uint16_t Key;
  std::string_view Name;
};
// "/" and "-" stand here twice, for a main key and a keypad key; the keypad prefix added by NameOf
// keeps the full names apart.
constexpr TKeyName kKeyNames[] = {
    {vk::RETURN, "Enter"},       {vk::TAB, "Tab"},          {vk::BACK, "Backspace"},
    {vk::SPACE, "Space"},        {vk::INSERT, "Insert"},    {vk::DELETE_, "Delete"},
    {vk::HOME, "Home"},          {vk::END, "End"},          {vk::PRIOR, "Page Up"},
    {vk::NEXT, "Page Down"},     {vk::LEFT, "Left Arrow"},  {vk::RIGHT, "Right Arrow"},
    {vk::UP, "Up Arrow"},        {vk::DOWN, "Down Arrow"},  {vk::ESCAPE, "ESC"},
    {190, "."},                  {188, ","},                {191, "/"},
    {186, ";"},                  {222, "'"},                {220, "\\"},
    {219, "["},                  {221, "]"},                {189, "-"},
    {187, "="},                  {192, "`"},                {vk::DIVIDE, "/"},
    {vk::MULTIPLY, "*"},         {vk::SUBTRACT, "-"},       {vk::ADD, "+"},
};
// Indexed by the combination's button number, so that must stay within 0 to 3; NameOf handles 0 as
// a key before it gets here.
constexpr std::string_view kButtonNames[] = {"", "LMouse", "RMouse", "MMouse"};

bool IsKeypad(std::uint16_t key) {
  return (key >= vk::NUMPAD0 && key <= vk::NUMPAD0 + 9) || key == vk::DIVIDE || key == vk::MULTIPLY ||
         key == vk::SUBTRACT || key == vk::ADD;
}

// Letters, digits, F1 to F12 and keypad digits are computed, the rest looked up: F1 + 4 gives
// "F5", NUMPAD0 + 7 gives "7". An unlisted key gives an empty text.
std::string KeyName(std::uint16_t key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  if (key >= vk::F1 && key < vk::F1 + 12) return "F" + std::to_string(key - vk::F1 + 1);
  if (key >= vk::NUMPAD0 && key <= vk::NUMPAD0 + 9) return std::string(1, static_cast<char>('0' + key - vk::NUMPAD0));
  for (const TKeyName& k : kKeyNames)
    if (k.Key == key) return std::string(k.Name);
  return {};
}

// The name follows the combination: "Win+" first; then Ctrl, Alt, Shift for
// keys but Ctrl, Shift, Alt for mouse buttons; keypad keys say "KeyPad" when
// alone or with Shift only, "Keypad" otherwise.
std::string NameOf(const hook::THotKeyCombo& c) {
  std::string name;
  if (c.Win) name += "Win+";
  if (c.Ctrl) name += "Ctrl+";
  if (c.Button != 0) {
    if (c.Shift) name += "Shift+";
    if (c.Alt) name += "Alt+";
    return name + std::string(kButtonNames[c.Button]);
  }
  if (c.Alt) name += "Alt+";
  if (c.Shift) name += "Shift+";
  // Win has no say in the spelling: Shift with keypad 5 gives "Shift+KeyPad 5", Ctrl with it
  // "Ctrl+Keypad 5".
  if (IsKeypad(c.Key)) name += (c.Ctrl || c.Alt) ? "Keypad " : "KeyPad ";
  return name + KeyName(c.Key);
}
}  // namespace

const THotKeyNames& HotKeyNames() {
  // Filled on the first call and kept for the program's life, so views into the names stay valid.
  static const THotKeyNames names = [] {
    THotKeyNames t;
    for (int code = 0; code < hook::kHotKeyCodeCount; ++code) t[code] = NameOf(hook::HotKeyCombo(code));
    return t;
  }();
  return names;
}

void DecipherKey(std::int64_t code, std::uint16_t& Key, std::uint8_t& Ctrl, std::uint8_t& Alt, std::uint8_t& Shift,
                 std::uint8_t& Win, std::uint16_t& Button) {
  const hook::THotKeyCombo c = hook::HotKeyCombo(code);
  Key = c.Key;
  Ctrl = c.Ctrl;
  Alt = c.Alt;
  Shift = c.Shift;
  Win = c.Win;
  Button = c.Button;
}

bool IsCtrlKey(std::int64_t code) { return hook::HotKeyCombo(code).Ctrl; }
bool IsAltKey(std::int64_t code) { return hook::HotKeyCombo(code).Alt; }
bool IsShiftKey(std::int64_t code) { return hook::HotKeyCombo(code).Shift; }
bool IsWinKey(std::int64_t code) { return hook::HotKeyCombo(code).Win; }

namespace {
// The macro count of the table, within what the table can hold.
int CountOf(const hook::TGlobData& glob) { return std::clamp(glob.Get(hook::gd::MacroCount), 0, hook::kMaxMacros); }
}  // namespace

bool ThereAreSnipwords(const hook::TGlobData& glob) {
  const int count = CountOf(glob);
  for (int n = 1; n <= count; ++n)
    if (glob.Get(hook::gd::MacroActivation, n) == acSnipword) return true;
  return false;
}

void SetHotKeys(hook::TGlobData& glob, hook::THookLibrary& klx) {
  using namespace hook::gd;
  // Cleared first, so that a code whose macro was disabled, removed or given another key does not
  // stay marked.
  for (int code = 0; code < hook::kHotKeyCodeCount; ++code) glob.Set(HotKeyInUse, code, 0);
  const int count = CountOf(glob);
  for (int n = 1; n <= count; ++n) {
    // The named activations (timed, click, menu, Snipword, title, none) all lie above the hot-key codes.
    const TActivationCode activation = glob.Get(MacroActivation, n);
    // The range test has to come first, because the activation is then used as an index into the
    // in-use flags.
    if (activation <= kLastHotKeyCode && glob.Get(MacroEnabled, n) != 0) glob.Set(HotKeyInUse, activation, 1);
  }
  glob.Set(SnipwordsExist, ThereAreSnipwords(glob) ? 1 : 0);
  klx.KlxUpKeys(glob);
}

// Gives the first matching macro's number; 0 can mean none because macros count from 1.
int CaptureStopMacro(const hook::TGlobData& glob) {
  using namespace hook::gd;
  const int count = CountOf(glob);
  for (int n = 1; n <= count; ++n)
    if (glob.Get(MacroScope, n) == scSystem && glob.Get(MacroScopeText, n).View().starts_with('2')) return n;
  return 0;
}

// Disabled macros count here too, unlike in SetHotKeys. Two macros on code 40, one of them in a
// held scope, add 2 to InUse[40] and set Held[40] to 1. A `skip` of 0 leaves no macro out.
THotKeyUse CountHotKeyUse(const hook::TGlobData& glob, std::initializer_list<std::uint16_t> heldScopes, int skip) {
  using namespace hook::gd;
  THotKeyUse use;
  const int count = CountOf(glob);
  for (int n = 1; n <= count; ++n) {
    const TActivationCode code = glob.Get(MacroActivation, n);
    if (code > kLastHotKeyCode || n == skip) continue;
    ++use.InUse[code];
    const auto scope = static_cast<TScopeCode>(glob.Get(MacroScope, n));
    if (std::find(heldScopes.begin(), heldScopes.end(), scope) != heldScopes.end()) use.Held[code] = 1;
  }
  return use;
}

// Row c describes code c, so the order must not change if a row's position is to serve as its
// code.
std::vector<std::string> HotKeyListItems(const std::array<int, hook::kHotKeyCodeCount>& inUse) {
  const THotKeyNames& names = HotKeyNames();
  std::vector<std::string> items;
  items.reserve(names.size());
  for (std::size_t c = 0; c < names.size(); ++c) {
    const int n = inUse[c];
    std::string& row = items.emplace_back(names[c].View());
    row += n == 0 ? "  (Not in Use)" : n == 1 ? "  (1 macro in use)" : "  (" + std::to_string(n) + " macros in use)";
  }
  return items;
}

// Case is ignored, so "keypad 5" finds "KeyPad 5", and the lowest matching code wins. An empty
// name is turned away first, as it would match a code whose own name is empty.
int HotKeyCodeOfName(std::string_view name) {
  if (name.empty()) return -1;
  const std::string wanted = base::UpperCase1252(name);
  const THotKeyNames& names = HotKeyNames();
  for (std::size_t code = 0; code < names.size(); ++code)
    if (base::UpperCase1252(names[code].View()) == wanted) return static_cast<int>(code);
  return -1;
}

}  // namespace foundation
