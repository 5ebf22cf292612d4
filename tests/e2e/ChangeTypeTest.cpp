// "Change Macro T&ype" in the real script editor, beside the real LoomRun:
// a hot-key macro moved to a Snipword is saved so, and typing the Snipword
// in a terminal plays the macro.
#include "tests/e2e/E2EFixture.h"

namespace {

class ChangeTypeE2E : public LoomRunE2E {
 protected:
  // A button's accelerator clicks it a moment later: what is typed next waits for that.
  static void Press(const char* chord) {
    Key(chord);
    testing_x11::WaitFor([] { return false; }, 400);
  }
};

TEST_F(ChangeTypeE2E, AHotKeyMacroMovedToASnipwordInTheScriptEditorPlaysWhenTheSnipwordIsTyped) {
  if (!Installed("xterm")) GTEST_SKIP() << "no xterm to type into";
  foundation::TMacroRec word = Macro("Word", "Ctrl+Alt+K", "moved<ENTER>");
  word.SnipCase = 3;
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), word});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow);
  const std::size_t before = Records();
  const platform::Hwnd script = OpenFromEditor(editor, "Ctrl+Alt+K", "alt+s", "^Macro Scripting Editor");
  ASSERT_NE(script, platform::kNoWindow) << "the script editor did not open";
  Press("alt+p");
  Press("alt+y");
  const platform::Hwnd dialog = WindowNamed("^Change Macro Activation$");
  ASSERT_NE(dialog, platform::kNoWindow) << "Change Macro Type opened no dialog";
  Activate(dialog);
  // The key field holds the entry and keeps chords: Tab leaves it first.
  Press("Tab");
  Press("alt+s");
  Type("zq2");
  Shot("change-type-to-snipword");
  Press("Return");
  ASSERT_TRUE(testing_x11::WaitFor([] { return WindowNamed("^Change Macro Activation$", 0) == platform::kNoWindow; },
                                   kWaitMs));
  const platform::Hwnd moved = WindowNamed("^Macro Scripting Editor  \\(Snipword", kWaitMs);
  ASSERT_NE(moved, platform::kNoWindow) << "the editor's caption does not name the Snipword";
  Activate(moved);
  Key("alt+v");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return RecordOf(2).Activation == foundation::acSnipword; }, kWaitMs))
      << "the macro was not saved with its new activation";
  const foundation::TMacroRec rec = RecordOf(2);
  EXPECT_EQ(rec.Snipword.View(), "zq2");
  EXPECT_EQ(rec.Script, "moved<ENTER>");
  EXPECT_EQ(Records(), before) << "moved, not copied";

  const std::string file = home_.File("typed.txt");
  ASSERT_NE(CatTerminal(file), platform::kNoWindow);
  // Without "Use Suffix" a Snipword plays as its last character is typed.
  Type("zq2");
  testing_x11::WaitFor([&] { return ReadText(file).find('\n') != std::string::npos; }, kWaitMs);
  testing_x11::WaitFor([] { return false; }, 500);
  EXPECT_EQ(ReadText(file), "moved\n") << "the Snipword is erased and its macro typed";
}

}  // namespace
