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
  // The top left corner of a window's inside, on the screen.
  static QPoint Origin(platform::Hwnd window) {
    QPoint at;
    for (const QString& line : QString::fromStdString(Output("xwininfo", {"-id", QString::number(window)})).split('\n')) {
      const QString l = line.trimmed();
      if (l.startsWith("Absolute upper-left X:")) at.setX(l.section(':', 1).trimmed().toInt());
      if (l.startsWith("Absolute upper-left Y:")) at.setY(l.section(':', 1).trimmed().toInt());
    }
    return at;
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

// The system hot key's capture first shows "Start Capture" (Prompt on
// Capture, as at first) and records from the moment the box has closed: the
// click on its Ok with the mouse is not in the macro, the next click and keys
// are.
TEST_F(CaptureE2E, TheClickOnStartCapturesOkIsNotRecorded) {
  ASSERT_GT(StartReady(), 0);
  ASSERT_TRUE(WaitHeld(XK_k, true)) << "LoomRun never took the stop key";
  const std::string file = home_.File("typed.txt");
  const platform::Hwnd term = CatTerminal(file);
  ASSERT_NE(term, platform::kNoWindow) << "no terminal";
  const std::size_t before = Records();

  Key("ctrl+alt+k");
  const platform::Hwnd box = WindowNamed("^Start Capture$");
  ASSERT_NE(box, platform::kNoWindow) << "no Start Capture box";
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Records() == before + 1; }, kWaitMs)) << "no capture record";
  // Its Ok, in the middle, with the pointer, once the box has come to rest.
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Centred(box); }, kWaitMs)) << "the box never came to rest";
  Shot("start-capture");
  Click(Origin(box) + QPoint(At(96 + 20), At(106 + 10)));
  ASSERT_TRUE(testing_x11::WaitFor([] { return WindowNamed("^Start Capture$", 0) == platform::kNoWindow; }, kWaitMs))
      << "the click did not close the box";

  // A click into the terminal, recorded as a click at its screen point, then keys.
  Activate(term);
  const QPoint click = Origin(term) + QPoint(40, 40);
  Click(click);
  Type("after");
  Key("Return");
  Key("ctrl+alt+k");
  const platform::Hwnd complete = WindowNamed("^Capture Complete$");
  ASSERT_NE(complete, platform::kNoWindow) << "no Capture Complete";
  // Its key field has the focus: the new macro's hot key, then out of the field and Ok.
  Activate(complete);
  Key("ctrl+alt+y");
  Settle();
  Key("Tab");
  Settle();
  Key("Return");
  const int made = static_cast<int>(before + 1);
  ASSERT_TRUE(testing_x11::WaitFor([&] { return RecordOf(made).Activation == HotKeyCode("Ctrl+Alt+Y"); }, kWaitMs))
      << "Capture Complete kept no hot key";
  char point[32];
  std::snprintf(point, sizeof point, "<MMS:%05d,%05d>", click.x(), click.y());
  EXPECT_EQ(Untimed(RecordOf(made).Script), "<SPEED:00001>" + std::string(point) + "<LCLK>after<ENTER>");
}

}  // namespace
