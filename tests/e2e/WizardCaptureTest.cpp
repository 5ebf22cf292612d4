// The Quick Wizard's sweepstakes entry on a real desktop: the wizard starts
// the real ENTRYAID beside the real LoomRun, what is typed into a window is
// recorded into the wizard's own window through LoomRun's hook engine,
// ENTRYAID's "&Done" ends it, and the new macro's script holds the typing
// between the pause and the closing space.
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

}  // namespace
