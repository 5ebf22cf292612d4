// Capture on a real desktop: Add Macro's "&Capture Macro" records what is
// typed into a terminal through LoomRun's hook engine, the stop key ends it,
// and the new macro's hot key types the same again.
#include "E2EFixture.h"

namespace {

class CaptureE2E : public LoomRunE2E {
 protected:
  CaptureE2E() { WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), StopCaptureMacro()}); }
  static void Settle(int ms = 300) {
    testing_x11::WaitFor([] { return false; }, ms);
  }
};

TEST_F(CaptureE2E, WhatIsTypedDuringACaptureBecomesTheNewMacrosScript) {
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const std::string file = home_.File("typed.txt");
  const platform::Hwnd term = CatTerminal(file);
  ASSERT_NE(term, platform::kNoWindow) << "no terminal";
  const std::size_t before = Records();

  const platform::Hwnd add = OpenAddMacro(editor);
  ASSERT_NE(add, platform::kNoWindow) << "no Add Macro dialog holding the key entry";
  Key("ctrl+alt+y");
  Settle();
  // Out of the key field first: there Alt and a letter (or a click) would be the hot key.
  Key("Tab");
  Settle();
  Key("alt+c");
  const platform::Hwnd capture = WindowNamed("^Capture Macro$");
  ASSERT_NE(capture, platform::kNoWindow) << "no capture dialog";
  Activate(capture);
  Type("typed");
  Shot("capture-dialog");
  Key("Return");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Records() == before + 1; }, kWaitMs)) << "no new record";

  // Recording: what is typed into the terminal, then the stop key.
  Activate(term);
  const platform::Hwnd done = TypeAndStopCapture("loom");
  ASSERT_NE(done, platform::kNoWindow) << "no completion box";
  Shot("capture-complete");
  const foundation::TMacroRec made = RecordOf(static_cast<int>(before + 1));
  EXPECT_EQ(Untimed(made.Script), "<SPEED:00001>loom<ENTER>");
  EXPECT_EQ(std::string(made.Nickname.View()), "typed");
  EXPECT_EQ(made.Activation, HotKeyCode("Ctrl+Alt+Y"));
  EXPECT_EQ(made.Active, 1);
  Activate(done);
  Key("Return");

  // The new hot key types it again into the terminal.
  ExpectHotKeyTypesAgain(term, file, "loom");
}

// "Recapt&ure Macro" with keystrokes only: the selected macro's script is
// replaced by what is typed, no record is added, and its key types it.
TEST_F(CaptureE2E, RecapturingWithKeysOnlyReplacesTheSelectedMacrosScript) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), StopCaptureMacro(), Macro("Again", "Ctrl+Alt+Y", "old")});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const std::string file = home_.File("typed.txt");
  const platform::Hwnd term = CatTerminal(file);
  ASSERT_NE(term, platform::kNoWindow) << "no terminal";
  const std::size_t before = Records();

  const platform::Hwnd capture = OpenFromEditor(editor, "Ctrl+Alt+Y", "alt+u", "^Capture Macro$");
  ASSERT_NE(capture, platform::kNoWindow) << "Recapture opened no capture dialog";
  Key("alt+m");  // "Capture &Mouse" off: keystrokes only
  Settle();
  Shot("recapture-dialog");
  Key("alt+s");
  // The recording has begun once the editor steps aside: it minimises itself
  // as it switches the capture on.
  ASSERT_TRUE(testing_x11::WaitFor([&] { return desktop_->Windows().IsIconic(editor); }, kWaitMs))
      << "the editor never stepped aside for the recording";
  Activate(term);
  const platform::Hwnd done = TypeAndStopCapture("word");
  ASSERT_NE(done, platform::kNoWindow) << "no completion box";
  EXPECT_EQ(Records(), before) << "a recapture adds no macro";
  EXPECT_EQ(Untimed(RecordOf(3).Script), "<SPEED:00001>word<ENTER>");
  Activate(done);
  Key("Return");

  ExpectHotKeyTypesAgain(term, file, "word");
}

}  // namespace
