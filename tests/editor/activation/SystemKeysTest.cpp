// "System Hot Keys" on the test host: keys pressed in the five fields, and
// what OK writes (only the changed SYSTEM macros, never a missing one).
#include "editor/activation/SystemKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/editor/activation/ActivationFixture.h"

namespace editor::activation::testing {
namespace {

using foundation::TMacroRec;

// Builds the text of the box shown when a key is refused, with the key's name between the quotes.
// Run's result is compared as one string, so this must match the box to the letter, double spaces
// included.
std::string InUse(std::string_view name) {
  return "Error: The hot key \"" + std::string(name) +
         "\" is already in use by a macro.  If you wish to use this hot key combination, you will first need to "
         "either remove or move the macro which is assigned to it.";
}

// Tests go through Run, which folds what the user sees into one string: each box followed by " |
// ", the five key texts each followed by a comma, and " stays" if the dialog was still open.
// UseFile comes before it, because it fills the macro file and keeps the copy in `file` that later
// checks compare with.
class SystemKeysTest : public ActivationTest {
 protected:
  // The SYSTEM macros go in first, so with the default titles records 1 to 5 line up with commands
  // 1 to 5. The three others follow as possible holders of a key, one for each scope tried.
  void UseFile(std::string_view titles = "12345") {
    std::vector<TMacroRec> macros = SystemMacros(titles);
    macros.push_back(Macro(Code("Ctrl+Alt+G"), foundation::scGlobal));
    macros.push_back(Macro(Code("Ctrl+Alt+W"), foundation::scWindow));
    macros.push_back(Macro(Code("Ctrl+Alt+P"), foundation::scPopupMenu));
    UseMacros(macros);
    file = temp.Read("data/MACROS.KLX");
  }
  // A key pressed in a command's field.
  void Key(TSystemKeys& d, int command, std::string_view name) {
    // Slot 0 is a null filler, so command numbers 1 to 5 index the array as they are; 0 must not
    // be passed.
    foundation::THotKeyEdit* fields[] = {nullptr, &d.ActProg, &d.StartCap, &d.Resume, &d.MenuTop, &d.TermProg};
    // Press is given a key but no field, so the focus decides which field receives it.
    fields[command]->SetFocus();
    Press(Code(name));
  }
  // One show: `act` presses keys and OK; the boxes, the fields and whether
  // the dialog stayed open.
  std::string Run(const std::function<void(TSystemKeys&)>& act, std::uint32_t focus = 0) {
    // Without this, posts of an earlier run in the same test would be counted with those of this
    // one.
    Posts.clear();
    TSystemKeys d(context, *this);
    d.FocusCommand = focus;
    std::string out;
    host.OnModal<TSystemKeys>([&](TSystemKeys& form) {
      act(form);
      for (const std::string& box : TakeBoxes()) out += box + " | ";
      for (forms::Edit* field : {&form.ActProg, &form.StartCap, &form.Resume, &form.MenuTop, &form.TermProg})
        out += field->Text() + ",";
      // Still visible means that OK was refused or not pressed. Cancel then ends the modal show,
      // so ShowModal can return and the test goes on.
      if (form.Dialog()->isVisible()) {
        out += " stays";
        form.CancelButton.Click();
      }
    });
    d.ShowModal();
    changed = d.Changed;
    return out;
  }
  std::string file;
  // Stays -1 until Run stores a count, so a test that never ran the dialog cannot pass for one
  // with 0 changes.
  int changed = -1;
};

// Ctrl+Alt+X is free in the file, so both fields accept it in the last case, and the clash comes
// out when OK compares the commands with one another.
TEST_F(SystemKeysTest, KeysAreTakenUnlessAnExclusiveMacroHoldsThem) {
  UseFile();
  const std::string start = "Ctrl+Shift+F1,Ctrl+Shift+F2,Ctrl+Shift+F3,Ctrl+Shift+F4,Ctrl+Shift+F5,";
  const struct {
    const char* Name;
    std::function<void(TSystemKeys&)> Act;
    std::string Expected;
  } cases[] = {
      {"the editor's own key: its SYSTEM macro holds it", [&](TSystemKeys& d) { Key(d, 1, "Ctrl+Shift+F1"); },
       InUse("Ctrl+Shift+F1") + " | " + start + " stays"},
      {"a global macro's key", [&](TSystemKeys& d) { Key(d, 2, "Ctrl+Alt+G"); },
       InUse("Ctrl+Alt+G") + " | " + start + " stays"},
      {"a popup menu's key", [&](TSystemKeys& d) { Key(d, 2, "Ctrl+Alt+P"); },
       InUse("Ctrl+Alt+P") + " | " + start + " stays"},
      {"a key only a window macro has", [&](TSystemKeys& d) { Key(d, 2, "Ctrl+Alt+W"); },
       "Ctrl+Shift+F1,Ctrl+Alt+W,Ctrl+Shift+F3,Ctrl+Shift+F4,Ctrl+Shift+F5, stays"},
      {"two commands cannot swap their keys in one visit",
       [&](TSystemKeys& d) { Key(d, 1, "Ctrl+Shift+F2"); }, InUse("Ctrl+Shift+F2") + " | " + start + " stays"},
      {"one new key for two commands is refused by OK",
       [&](TSystemKeys& d) { Key(d, 1, "Ctrl+Alt+X"), Key(d, 5, "Ctrl+Alt+X"), d.OkButton.Click(); },
       "Error: The same hot key has been assigned to more than one system command. | "
       "Ctrl+Alt+X,Ctrl+Shift+F2,Ctrl+Shift+F3,Ctrl+Shift+F4,Ctrl+Alt+X, stays"},
  };
  // The cases share one macro file. Each ends in Cancel, so the file must still equal the copy and
  // the next case starts from the same keys.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Run(c.Act), c.Expected);
    EXPECT_EQ(temp.Read("data/MACROS.KLX"), file);
  }
}

TEST_F(SystemKeysTest, OkWritesOnlyTheCommandsThatChanged) {
  UseFile();
  // Unchanged: no record, the menu choice saved and LoomRun told to read it.
  EXPECT_EQ(Run([](TSystemKeys& d) { d.ShowNick.SetChecked(true), d.OkButton.Click(); }),
            "Ctrl+Shift+F1,Ctrl+Shift+F2,Ctrl+Shift+F3,Ctrl+Shift+F4,Ctrl+Shift+F5,");
  EXPECT_EQ(temp.Read("data/MACROS.KLX"), file);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(Posts, std::vector<std::string>{"15/0"});
  EXPECT_NE(Ini().find("System Menu=3"), std::string::npos);

  EXPECT_EQ(Run([&](TSystemKeys& d) { Key(d, 5, "Ctrl+Alt+X"), d.OkButton.Click(); }, 5),
            "Ctrl+Shift+F1,Ctrl+Shift+F2,Ctrl+Shift+F3,Ctrl+Shift+F4,Ctrl+Alt+X,");
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(FileRecord(5).Activation, Code("Ctrl+Alt+X"));
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(FileRecord(n).Activation, Code("Ctrl+Shift+F" + std::to_string(n)));
}

TEST_F(SystemKeysTest, ACommandWithoutItsSystemMacroShowsMissingAndIsNeverWritten) {
  UseFile();
  // The table knows no SYSTEM macro for the capture command.
  glob->Set(hook::gd::MacroScope, 2, std::int16_t{foundation::scWindow});
  // The scope was changed in the table alone; the file still holds record 2 with Ctrl+Shift+F2,
  // which lets the last check show that OK left it untouched.
  EXPECT_EQ(Run([&](TSystemKeys& d) {
              EXPECT_FALSE(d.StartCap.Enabled());
              Key(d, 1, "Ctrl+Alt+X"), d.OkButton.Click();
            }),
            "Ctrl+Alt+X,(missing),Ctrl+Shift+F3,Ctrl+Shift+F4,Ctrl+Shift+F5,");
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(FileRecord(1).Activation, Code("Ctrl+Alt+X"));
  EXPECT_EQ(FileRecord(2).Activation, Code("Ctrl+Shift+F2"));
}

TEST_F(SystemKeysTest, TheOpenerFocusesTheCommandOfItsMacroAndKeepsTheLock) {
  UseFile();
  Selected = 5;  // "5": terminate
  host.OnModal<TSystemKeys>([this](TSystemKeys& d) {
    EXPECT_TRUE(d.TermProg.Focused());
    EXPECT_EQ(d.EntryCommand, 5);
    // No field is named here: the key reaches the terminate field because the opener put the focus
    // there.
    Press(Code("Ctrl+Alt+T"));
    d.OkButton.Click();
  });
  forms::Form main(context);
  DoSystemKeys(main, *this);
  EXPECT_EQ(FileRecord(5).Activation, Code("Ctrl+Alt+T"));
  // The order is part of the check: the lock is taken before the dialog and released last, and the
  // list is refilled before macro 5 is selected in it again.
  EXPECT_EQ(Calls, (std::vector<std::string>{"lock", "entry on", "entry off", "refill", "select 5", "hot keys",
                                             "release 1"}));
}

}  // namespace
}  // namespace editor::activation::testing
