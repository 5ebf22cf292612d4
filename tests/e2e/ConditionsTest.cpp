// A branch built in the real script editor through the real variable,
// condition and keystroke dialogs, saved, and played by the hot key.
#include "E2EFixture.h"

namespace {

class ConditionsE2E : public LoomRunE2E {
 protected:
  static void Pause(int ms) { testing_x11::WaitFor([] { return false; }, ms); }
  // A click at (x, y) of `window`'s client area in its form's units: the
  // dialogs' controls sit where their forms put them, scaled to the font in use.
  static void ClickIn(platform::Hwnd window, int x, int y) {
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--window", QString::number(window), QString::number(At(x)),
                                            QString::number(At(y)), "click", "1"}),
              0);
  }
  static bool Gone(const std::string& pattern) {
    return testing_x11::WaitFor([&] { return WindowNamed(pattern, 0) == platform::kNoWindow; }, 3000);
  }
  // In the script editor: `command` chosen by typing its name into the
  // command list, and "&Add". The dialog titled `dialog` it opens, in front;
  // kNoWindow when it opens none.
  platform::Hwnd AddCommand(platform::Hwnd scripting, const char* command, const std::string& dialog = {}) {
    Activate(scripting);
    Key("alt+m");
    Type(command);
    Key("alt+a");
    if (dialog.empty()) {
      Pause(300);
      return platform::kNoWindow;
    }
    const platform::Hwnd opened = WindowNamed(dialog);
    if (opened != platform::kNoWindow) Activate(opened);
    return opened;
  }
  // `command` added through its dialog titled `title`: `fill` sets the
  // dialog, "&Ok" closes it.
  bool AddThrough(platform::Hwnd scripting, const char* command, const std::string& title,
                  const std::function<void(platform::Hwnd)>& fill) {
    const platform::Hwnd dialog = AddCommand(scripting, command, title);
    if (dialog == platform::kNoWindow) return false;
    fill(dialog);
    Key("alt+o");
    return Gone(title);
  }
  // A "Text Type" line of `text` and Enter, through the keystroke editor.
  bool AddTyping(platform::Hwnd scripting, const char* text) {
    const char* const editor = "^Enter Keystrokes$";
    if (AddCommand(scripting, "Text Type", editor) == platform::kNoWindow) return false;
    // The Enter key as the memo holds it: the button that inserts it is
    // the text editor's own test.
    Type((std::string(text) + "<ENTER>").c_str());
    Key("alt+f");
    Key("u");  // &File, &Update
    return Gone(editor);
  }
};

TEST_F(ConditionsE2E, ABranchBuiltThroughTheDialogsPlaysTheTrueSide) {
  ASSERT_TRUE(Installed("xterm"));
  WriteMacros({Macro("Branch", "Ctrl+Alt+K", "<REM:c>"), Macro("Hello", "Ctrl+Alt+H", kHelloScript)});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";

  const std::string expected =
      "<REM:c><IVAR:01:01:2><IFVAR:2:01:4:1>yes<ENTER><ELSE>no<ENTER><ENDIF>";
  const char* const scripting = "^Macro Scripting Editor";
  // The window manager may hand the focus over a moment after it reports a
  // window active: a round whose keys went astray is closed unsaved and made
  // again. A round that saved is the answer.
  const std::string before = ScriptOf(1);
  for (int attempt = 0; attempt < 3 && ScriptOf(1) == before; ++attempt) {
    const platform::Hwnd script = OpenFromEditor(editor, "ctrl+alt+k", "alt+s", scripting);
    if (script == platform::kNoWindow) continue;
    // Set Integer Variable N1 (the first of the list) to 2.
    bool ok = AddThrough(script, "Set Integer Variable", "^Set Integer Variables$", [](platform::Hwnd d) {
      ClickIn(d, 310, 88);  // the initial value
      Key("ctrl+a");
      Type("2");
    });
    // If Variable N1 > 1: the variable list has the focus.
    ok = ok && AddThrough(script, "If Variable", "^If Variable$", [](platform::Hwnd d) {
      Type("N1");
      ClickIn(d, 136, 108);  // ">"
      ClickIn(d, 274, 58);   // the value
      Key("ctrl+a");
      Type("1");
      Shot("if-variable");
    });
    ok = ok && AddTyping(script, "yes");
    if (ok) AddCommand(script, "Else");
    ok = ok && AddTyping(script, "no");
    if (ok) AddCommand(script, "End If");
    Activate(script);
    Shot("branch-script");
    if (ok) {
      Key("alt+v");
      testing_x11::WaitFor([&] { return ScriptOf(1) == expected; }, 3000);
    }
    // Still open: whatever dialog is left closed, then the editor without saving.
    if (WindowNamed(scripting, 0) != platform::kNoWindow) {
      for (int i = 0; i < 2; ++i) {
        Key("Escape");
        Pause(300);
      }
      if (const platform::Hwnd left = WindowNamed(scripting, 0); left != platform::kNoWindow) {
        Activate(left);
        Key("Escape");
        Pause(300);
        Key("alt+n");
      }
      Gone(scripting);
    }
  }
  ASSERT_EQ(ScriptOf(1), expected);

  // LoomRun read the record again: N1 is 2, so the hot key types the true side.
  const std::string file = home_.File("cat.txt");
  ASSERT_NE(CatTerminal(file), platform::kNoWindow);
  Key("ctrl+alt+k");
  testing_x11::WaitFor([&] { return ReadText(file).size() >= 4; }, kWaitMs);
  Pause(700);
  EXPECT_EQ(ReadText(file), "yes\n");
}

}  // namespace
