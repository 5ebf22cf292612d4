// The Scripting Wizard on a real desktop: LoomRun starts the editor, the
// script editor opens a macro, the palette (Alt+Z) adds a text line through
// its dialog with xdotool, the macro is saved, and LoomRun plays the new
// line into an xterm.
#include "E2EFixture.h"

namespace {

class ScriptWizardE2E : public LoomRunE2E {
 protected:
  // A moment for a window to take what came before the next key.
  static void Pause(int ms = 400) { testing_x11::WaitFor([] { return false; }, ms); }
  static bool Gone(const std::string& pattern) {
    return testing_x11::WaitFor([&] { return WindowNamed(pattern, 0) == platform::kNoWindow; }, 5000);
  }
  // The window titled `pattern` in front, or kNoWindow when none came.
  platform::Hwnd Front(const std::string& pattern) {
    const platform::Hwnd w = WindowNamed(pattern, 5000);
    if (w != platform::kNoWindow) Activate(w);
    Pause();
    return w;
  }
};

TEST_F(ScriptWizardE2E, ThePaletteAddsATextLineThatTheSavedMacroPlays) {
  ASSERT_TRUE(Installed("xdotool") && Installed("xterm")) << "the test drives the desktop with xdotool and xterm";
  // LoomRun's readiness is its hold on Ctrl+Alt+H.
  WriteMacros({Macro("Built", "Ctrl+Alt+K", "<REM:first>"), Macro("Hello", "Ctrl+Alt+H", kHelloScript)});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const char* const scripting = "^Macro Scripting Editor";
  const platform::Hwnd script = OpenFromEditor(editor, "ctrl+alt+k", "alt+s", scripting);
  ASSERT_NE(script, platform::kNoWindow) << "no script editor";
  Pause();
  Shot("script-editor");

  Key("alt+z");
  const platform::Hwnd wizard = Front("^Scripting Wizard$");
  ASSERT_NE(wizard, platform::kNoWindow) << "no palette";
  Shot("script-wizard");
  // "&Enter Text, Symbols, Keystrokes": a word and the Enter key's button,
  // then File > Update.
  Key("alt+e");
  ASSERT_NE(Front("^Enter Keystrokes$"), platform::kNoWindow) << "no text dialog";
  Type("palette");
  Pause();
  Key("alt+n");
  Pause();
  Key("alt+f");
  Pause();
  Key("u");
  ASSERT_TRUE(Gone("^Enter Keystrokes$"));
  // "Continue with wizard?" No: the palette closes.
  ASSERT_NE(Front("^Added$"), platform::kNoWindow) << "no Added question";
  Key("alt+n");
  ASSERT_TRUE(Gone("^Scripting Wizard$"));

  Activate(script);
  Pause();
  Key("alt+v");
  const std::string expected = "<REM:first>palette<ENTER>";
  testing_x11::WaitFor([&] { return ScriptOf(1) == expected; }, kWaitMs);
  ASSERT_EQ(ScriptOf(1), expected);
  EXPECT_TRUE(Gone(scripting));

  const std::string file = home_.File("cat.txt");
  ASSERT_NE(CatTerminal(file), platform::kNoWindow);
  Key("ctrl+alt+k");
  testing_x11::WaitFor([&] { return ReadText(file) == "palette\n"; }, kWaitMs);
  EXPECT_EQ(ReadText(file), "palette\n");
}

}  // namespace
