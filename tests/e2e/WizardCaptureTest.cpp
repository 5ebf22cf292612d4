// The Quick Wizard's captures on a real desktop beside the real LoomRun.
// The sweepstakes entry: the wizard starts the real ENTRYAID, what is typed
// into a window is recorded into the wizard's own window through LoomRun's
// hook engine, ENTRYAID's "&Done" ends it, and the new macro's script holds
// the typing between the pause and the closing space. Capture by example:
// the window chosen on the wizard's last page comes to the front, what is
// typed there until the stop key becomes the new macro, and its key types it
// again.
#include "E2EFixture.h"

namespace {

class WizardCaptureE2E : public LoomRunE2E {
 protected:
  static void Settle(int ms = 400) {
    testing_x11::WaitFor([] { return false; }, ms);
  }
  // The wizard's "&Next >".
  static void Next() {
    Key("alt+n");
    Settle();
  }
  static void Press(const char* chord) {
    Key(chord);
    Settle();
  }
};

TEST_F(WizardCaptureE2E, AnEntryTypedIntoAWindowBecomesTheNewMacrosScript) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript)});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const platform::Hwnd term = CatTerminal(home_.File("typed.txt"));
  ASSERT_NE(term, platform::kNoWindow) << "no terminal";
  const std::size_t before = Records();

  // "&Wizards", "&Web Sweepstakes" (another item shares its letter).
  Activate(editor);
  Key("alt+w");
  Settle();
  Key("w");
  Settle();
  const std::string caption = "^Quick Wizard: Enter On-Line Sweepstakes$";
  if (WindowNamed(caption, 500) == platform::kNoWindow) Key("Return");
  const platform::Hwnd wizard = WindowNamed(caption);
  ASSERT_NE(wizard, platform::kNoWindow) << "no sweepstakes wizard";
  Activate(wizard);
  Next();  // the instructions of page 71
  Next();
  Shot("sweepstakes-instructions");
  Next();  // leaving page 72 starts the capture and ENTRYAID
  const platform::Hwnd aid = WindowNamed("^Keyloom Sweepstakes Entry$");
  ASSERT_NE(aid, platform::kNoWindow) << "ENTRYAID did not come";
  Shot("sweepstakes-capturing");

  Activate(term);
  Type("entry");
  Settle(500);
  Activate(aid);
  Key("alt+d");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return WindowNamed("^Keyloom Sweepstakes Entry$", 0) == platform::kNoWindow; },
                                   kWaitMs))
      << "ENTRYAID stayed";
  Settle(1000);

  // The activation tail: a hot key of its own, global, a nickname, Finish.
  Activate(wizard);
  Shot("sweepstakes-after-capture");
  Key("alt+h");
  Next();
  Key("ctrl+alt+y");
  Settle();
  Key("Tab");
  Settle();
  Next();
  Key("alt+a");  // "Play back in &all programs"
  Next();
  Type("sweeps");
  Next();  // page 73
  Key("alt+f");  // "&Finish"
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Records() == before + 1; }, kWaitMs)) << "no new record";
  const foundation::TMacroRec made = RecordOf(static_cast<int>(before + 1));
  EXPECT_EQ(made.Script.rfind("<SPKEY:0050>entry", 0), 0u) << made.Script;
  EXPECT_TRUE(made.Script.ends_with("<SPACE>")) << made.Script;
  EXPECT_EQ(std::string(made.Nickname.View()), "sweeps");
  EXPECT_EQ(made.Activation, HotKeyCode("Ctrl+Alt+Y"));
  EXPECT_FALSE(std::filesystem::exists(home_.File("TempCap.Txt")));
}

TEST_F(WizardCaptureE2E, CaptureByExampleRecordsTheChosenWindowUntilTheStopKey) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), StopCaptureMacro()});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const std::string file = home_.File("typed.txt");
  const platform::Hwnd term = CatTerminal(file);
  ASSERT_NE(term, platform::kNoWindow) << "no terminal";
  const std::size_t before = Records();

  // "&Quick Wizards", "&Wizards", then "&Capture A Macro": the first item of
  // its letter, which others share, so Enter runs it.
  Activate(editor);
  for (const char* chord : {"alt+q", "alt+w", "c"}) Press(chord);
  Key("Return");
  const platform::Hwnd wizard = WindowNamed("^Quick Wizard: Capture A Macro$");
  ASSERT_NE(wizard, platform::kNoWindow) << "no capture wizard";
  Activate(wizard);
  Next();             // the welcome
  Next();             // 59: no menus opened with Alt
  Press("alt+o");     // 60: no mouse
  Next();
  Next();             // 61: the speed as it stands
  Press("ctrl+alt+y");  // page 3: the key field has the focus
  Press("Tab");       // the field takes Alt+N too: Tab leaves it
  Next();
  Type("example");    // page 10: the nickname
  Settle();
  Next();
  // Page 62: no window chosen yet, so the wizard says so and gives the list
  // of the windows' titles (sorted) the focus; the terminal's title typed
  // finds it.
  ASSERT_TRUE(AnsweredRefusal(wizard, "alt+n")) << "no refusal for the empty choice";
  Type("Keyloom E2E Cat");
  Settle();
  Shot("capture-by-example-window");
  Next();
  Shot("capture-by-example-stop-key");
  Key("alt+f");  // 63: "&Finish" starts the recording
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Records() == before + 1; }, kWaitMs)) << "no new record";
  // The chosen window comes to the front and takes what is typed.
  ASSERT_TRUE(testing_x11::WaitFor([&] { return desktop_->Windows().GetForegroundWindow() == term; }, kWaitMs))
      << "the terminal did not come to the front";
  Settle(500);
  const platform::Hwnd done = TypeAndStopCapture("loom");
  ASSERT_NE(done, platform::kNoWindow) << "no completion box";
  Shot("capture-by-example-complete");
  const foundation::TMacroRec made = RecordOf(static_cast<int>(before + 1));
  // The speed of page 61, then the keys.
  const std::string keys = Untimed(made.Script);
  EXPECT_TRUE(keys.starts_with("<SPEED:") && keys.substr(keys.find('>') + 1) == "loom<ENTER>") << made.Script;
  EXPECT_EQ(std::string(made.Nickname.View()), "example");
  EXPECT_EQ(made.Activation, HotKeyCode("Ctrl+Alt+Y"));
  EXPECT_EQ(Records(), before + 1) << "the macro is appended once";
  Activate(done);
  Key("Return");

  // Its key types the same into the terminal.
  ExpectHotKeyTypesAgain(term, file, "loom");
}

}  // namespace
