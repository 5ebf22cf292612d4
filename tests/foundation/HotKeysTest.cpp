#include "foundation/HotKeys.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "foundation/MacroRec.h"
#include "platform/sim/SimDesktop.h"

namespace foundation {
namespace {

struct CodeCase {
  int Code;
  const char* Name;
  std::uint16_t Key;
  const char* Mods;  // C Ctrl, A Alt, S Shift, W Win
  std::uint16_t Button;
};

TEST(HotKeys, CodesDecodeToTheirKeyModifiersButtonAndName) {
  const CodeCase cases[] = {
      {0, "Ctrl+A", 65, "C", 0},
      {47, "Ctrl+F12", 123, "C", 0},
      {89, "Alt+F6", 117, "A", 0},
      {218, "Alt+Shift+0", 48, "AS", 0},
      {287, "Ctrl+Alt+Shift+F12", 123, "CAS", 0},
      {288, "F1", 112, "", 0},
      {311, "Shift+F12", 123, "S", 0},
      {318, "Ctrl+Alt+Shift+Enter", 13, "CAS", 0},
      {320, "Shift+Tab", 9, "S", 0},
      {349, "Alt+Shift+Delete", 46, "AS", 0},
      {364, "Ctrl+.", 190, "C", 0},
      {429, "Ctrl+Alt+Shift+`", 192, "CAS", 0},
      {430, "KeyPad /", 111, "", 0},
      {432, "Alt+Keypad /", 111, "A", 0},
      {433, "Shift+KeyPad /", 111, "S", 0},
      {461, "Ctrl+Alt+Shift+Keypad +", 107, "CAS", 0},
      {462, "Insert", 45, "", 0},
      {471, "Down Arrow", 40, "", 0},
      {472, "Ctrl+Page Up", 33, "C", 0},
      {513, "Ctrl+Alt+Shift+Down Arrow", 40, "CAS", 0},
      {514, "KeyPad 0", 96, "", 0},
      {515, "Ctrl+Keypad 0", 96, "C", 0},
      {553, "Ctrl+Alt+Keypad 9", 105, "CA", 0},
      {554, "Win+A", 65, "W", 0},
      {607, "Win+Ctrl+F", 70, "CW", 0},
      {697, "Win+Alt+F12", 123, "AW", 0},
      {698, "ESC", 27, "", 0},
      {699, "LMouse", 0, "", 1},
      {703, "Ctrl+Shift+LMouse", 0, "CS", 1},
      {712, "Shift+Alt+RMouse", 0, "AS", 2},
      {715, "Ctrl+MMouse", 0, "C", 3},
      {720, "Win+Space", 32, "W", 0},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.Code);
    EXPECT_EQ(HotKeyNames()[c.Code].Str(), c.Name);
    std::uint16_t key = 1, button = 9;
    std::uint8_t ctrl = 9, alt = 9, shift = 9, win = 9;
    DecipherKey(c.Code, key, ctrl, alt, shift, win, button);
    const std::string mods = c.Mods;
    EXPECT_EQ(key, c.Key);
    EXPECT_EQ(ctrl, mods.find('C') != std::string::npos);
    EXPECT_EQ(alt, mods.find('A') != std::string::npos);
    EXPECT_EQ(shift, mods.find('S') != std::string::npos);
    EXPECT_EQ(win, mods.find('W') != std::string::npos);
    EXPECT_EQ(button, c.Button);
    EXPECT_EQ(IsCtrlKey(c.Code), ctrl == 1);
    EXPECT_EQ(IsWinKey(c.Code), win == 1);
  }

  // A code from a message that lies outside the table decodes to nothing.
  std::uint16_t key = 1, button = 9;
  std::uint8_t ctrl = 9, alt = 9, shift = 9, win = 9;
  DecipherKey(721, key, ctrl, alt, shift, win, button);
  EXPECT_EQ(key + ctrl + alt + shift + win + button, 0);
}

TEST(HotKeys, NamesAreDistinctAndTheDesktopsOwnCodesAreTheOnesNamed) {
  std::set<std::string> names;
  for (const THotKeyName& n : HotKeyNames()) {
    EXPECT_FALSE(n.Empty());
    names.insert(n.Str());
  }
  EXPECT_EQ(names.size(), HotKeyNames().size());
  std::string reserved;
  for (std::uint32_t code : kDesktopHotKeyCodes) reserved += HotKeyNames()[code].Str() + ";";
  EXPECT_EQ(reserved, "Alt+F6;Ctrl+Alt+F6;Alt+Shift+F6;Win+F1;Win+D;Win+E;Win+F;Win+M;Win+R;Win+Ctrl+F;");
}

TEST(HotKeys, SetHotKeysMarksTheCodesOfActiveMacrosAndPushesThem) {
  platform::sim::Desktop desktop;
  auto& edit = desktop.AddProgram("LoomEdit");
  auto klx = hook::THookLibrary::Open(edit.Kernel());
  ASSERT_NE(klx, nullptr);
  using namespace hook::gd;
  auto glob = std::make_unique<hook::TGlobData>();
  struct Macro {
    std::uint16_t Activation;
    std::uint8_t Active;
  };
  const Macro macros[] = {
      {144, 1},            // Ctrl+Alt+A
      {144, 1},            // the same key twice marks it once
      {5, 0},              // inactive
      {acTimedMacro, 1},   // never marks a code
      {acSnipword, 0},     // an inactive Snipword macro still counts as a Snipword
      {720, 2},            // any non-zero active byte is active
      {721, 1},            // not a hot-key code
  };
  int n = 0;
  for (const Macro& m : macros) {
    ++n;
    glob->Set(MacroActivation, n, m.Activation);
    glob->Set(MacroEnabled, n, m.Active);
  }
  glob->Set(MacroCount, n);
  glob->Set(HotKeyInUse, 7, 1);  // stale from an earlier build
  SetHotKeys(*glob, *klx);

  hook::TGlobData library;
  klx->KlxGetGlob(library);
  std::set<int> marked;
  for (int code = 0; code < hook::kHotKeyCodeCount; ++code)
    if (library.Get(HotKeyInUse, code) != 0) marked.insert(code);
  EXPECT_EQ(marked, (std::set<int>{144, 720}));
  EXPECT_EQ(library.Get(HotKeyInUse, 144), 1);
  EXPECT_EQ(library.Get(SnipwordsExist), 1);
  EXPECT_EQ(library.Get(MacroCount), 0) << "only the hot keys are pushed";

  // A count beyond the table reads only its 500 macros; without a Snipword macro the flag clears.
  glob->Set(MacroActivation, 5, 30000);
  glob->Set(MacroCount, 100000);
  SetHotKeys(*glob, *klx);
  klx->KlxGetGlob(library);
  EXPECT_EQ(library.Get(SnipwordsExist), 0);
  EXPECT_EQ(library.Get(HotKeyInUse, 144), 1);
}

// The activation dialogs' key list: every macro with a hot key counts,
// whatever its scope or state; only the scopes asked for hold the key.
TEST(HotKeys, KeyListCountsEveryMacroOnACodeAndHoldsTheAskedScopes) {
  using namespace hook::gd;
  auto glob = std::make_unique<hook::TGlobData>();
  struct Macro {
    std::uint16_t Activation;
    std::uint16_t Scope;
    std::uint8_t Active;
  };
  const Macro macros[] = {
      {0, scProgram, 0},     // Ctrl+A, inactive and program-bound: counted, not held
      {0, scGlobal, 1},      // Ctrl+A again
      {47, scPopupMenu, 1},  // Ctrl+F12
      {47, scProgram, 1},    // skipped below: the macro being edited
      {720, scSystem, 1},    // Win+Space
      {acSnipword, scGlobal, 1},
      {acNone, scGlobal, 1},
  };
  int n = 0;
  for (const Macro& m : macros) {
    ++n;
    glob->Set(MacroActivation, n, m.Activation);
    glob->Set(MacroScope, n, static_cast<std::int16_t>(m.Scope));
    glob->Set(MacroEnabled, n, m.Active);
  }
  glob->Set(MacroCount, n);

  const THotKeyUse use = CountHotKeyUse(*glob, {scGlobal, scPopupMenu}, 4);
  const std::vector<std::string> rows = HotKeyListItems(use.InUse);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(hook::kHotKeyCodeCount));
  EXPECT_EQ(rows[0], "Ctrl+A  (2 macros in use)");
  EXPECT_EQ(rows[47], "Ctrl+F12  (1 macro in use)");
  EXPECT_EQ(rows[720], "Win+Space  (1 macro in use)");
  EXPECT_EQ(rows[1], "Ctrl+B  (Not in Use)");
  EXPECT_EQ(std::accumulate(use.InUse.begin(), use.InUse.end(), 0), 4) << "special activations are no codes";
  std::set<int> held;
  for (int code = 0; code < hook::kHotKeyCodeCount; ++code)
    if (use.Held[static_cast<std::size_t>(code)] != 0) held.insert(code);
  EXPECT_EQ(held, (std::set<int>{0, 47})) << "system scope was not asked for";

  // Counts of two and more digits are written whole.
  std::array<int, hook::kHotKeyCodeCount> many{};
  many[5] = 123;
  EXPECT_EQ(HotKeyListItems(many)[5], "Ctrl+F  (123 macros in use)");
}

}  // namespace
}  // namespace foundation
