// The Quick Wizard's two capture kinds through the main window on the
// simulated desktop, beside a stand-in LoomRun whose hook engine's messages
// the tests post themselves: capture by example (kind 7) appends its macro
// once and records it under the lock; the sweepstakes entry (kind 18)
// records into the wizard's own window until ENTRYAID says it is done, and
// its typing becomes the script. Cancel and starts that cannot record leave
// the macro file, the lock and LoomRun's capture as they were.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "MainWinFixture.h"
#include "editor/activation/CaptureKeys.h"
#include "editor/wizard/QuickWiz.h"

namespace editor {
namespace {

using wizard::TQuickWiz;
namespace gd = hook::gd;

class WizardCaptureTest : public EditorMainWinTest {
 protected:
  WizardCaptureTest() {
    KeyboardHook(7);
    // In network mode, so that the lock shows in the file.
    Setting("Network", "Network Mode", "Yes");
    WriteMacros({Macro("btw", foundation::acSnipword, "BTW")});
    platform::WindowSpec spec;
    spec.Title = "Untitled - Notepad";
    spec.Visible = true;
    spec.Bounds = {0, 0, 300, 200};
    notepad = desktop.CreateWindow(desktop.AddProcess("notepad.exe"), spec);
    desktop.Processes().SetExecutableDir(folder.File("bin"));
    std::filesystem::create_directories(folder.File("bin"));
    PlanAid(true, false);
  }
  // ENTRYAID beside the editor (or not), starting (or failing to).
  void PlanAid(bool present, bool fails) {
    if (present) folder.Write("bin/ENTRYAID", "#!/bin/sh\n");
    else std::filesystem::remove(folder.File("bin/ENTRYAID"));
    platform::sim::LaunchPlan aid;
    aid.Fails = fails;
    aid.Start = [this](const platform::LaunchRequest& r) {
      aidArgs = r.Args;
      entryAid = &desktop.AddProgram("ENTRYAID");
      return entryAid->Pid();
    };
    desktop.Processes().PlanLaunch(folder.File("bin/ENTRYAID"), aid);
  }
  // The wizard of `kind` from the main window; `drive` works its pages.
  void Wizard(int kind, std::function<void(TQuickWiz&)> drive) {
    host.OnModal<TQuickWiz>([drive = std::move(drive)](TQuickWiz& w) {
      drive(w);
      if (w.ModalResult() == forms::mrNone) w.CancelButton.Click();
    });
    editor->DoQuickWiz(kind);
    host.ClearModalResponders();
  }
  static void Next(TQuickWiz& w, int times = 1) {
    for (int i = 0; i < times; ++i) w.NextButtonClick();
  }
  static void Choose(TQuickWiz& w, const char* name) {
    if (auto* box = dynamic_cast<forms::CheckBox*>(w.Find(name))) box->SetChecked(true);
    else w.Get<forms::RadioButton>(name).SetChecked(true);
  }
  // What the hook engine posts while the user types: a character each.
  void Typed(platform::Hwnd to, std::string_view text) {
    for (const char c : text) run.Windows().PostMessage(to, platform::WM_USER + 3, 1000, static_cast<std::uint8_t>(c));
    desktop.RunFor(0);
  }
  void Done(platform::Hwnd to, platform::sim::Program& from) {
    from.Windows().PostMessage(to, platform::WM_USER + 4, 0, 0);
    desktop.RunFor(0);
  }
  std::string LastBox() { return host.Messages().empty() ? "" : host.Messages().back().Caption + ": " + host.Messages().back().Text; }
  // LoomRun records nothing and no capture window is left with it.
  void ExpectNoCapture() {
    EXPECT_EQ(library->Table().Get(gd::CaptureOn), 0);
    EXPECT_EQ(library->Table().Get(gd::CaptureWindowSet), 0);
    EXPECT_FALSE(editor->Minimized());
    EXPECT_TRUE(editor->Visible());
    EXPECT_FALSE(std::filesystem::exists(folder.File("TempCap.Txt")));
  }
  // Kind 18 from page 1 to page 72's Next, which starts the capture.
  static void ToTheSweep(TQuickWiz& w) { Next(w, 3); }
  // Kind 18 after the capture: a hot key of its own, global, nicknamed, then Finish.
  void FinishEntry(TQuickWiz& w, std::string_view key) {
    ASSERT_EQ(w.CurPage, 2);
    Choose(w, "P2HotKey");
    Next(w);
    w.Get<forms::ListBox>("P3KeyList").SetItemIndex(Key(key));
    Next(w);
    Choose(w, "P7Global");
    Next(w);
    w.Get<forms::Edit>("P10Nick").SetText("entry");
    Next(w);
    ASSERT_EQ(w.CurPage, 73) << LastBox();
    Next(w);
  }

  std::vector<std::string> aidArgs;
  platform::sim::Program* entryAid = nullptr;
  platform::Hwnd notepad = platform::kNoWindow;
};

TEST_F(WizardCaptureTest, TheEntryTypedBecomesTheScriptOrItsOverflowFile) {
  Start();
  struct Case {
    const char* Name;
    std::string Typed;
    bool Overflow;
    const char* Key;
  };
  const Case cases[] = {
      {"a short entry", "Jane<TAB>Doe<TAB> ", false, "Ctrl+Alt+E"},
      {"4980 characters stay in the script", std::string(4980, 'a'), false, "Ctrl+Alt+F"},
      {"4981 characters go to an overflow file", std::string(4981, 'b'), true, "Ctrl+Alt+G"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const int n = static_cast<int>(Records()) + 1;
    host.ClearMessages();
    Wizard(18, [&](TQuickWiz& w) {
      ToTheSweep(w);
      // Recording into the wizard's own window, the editor out of the way.
      ASSERT_TRUE(w.Capturing);
      ASSERT_NE(w.Handle(), platform::kNoWindow);
      const hook::TGlobTable& table = library->Table();
      EXPECT_EQ(table.Get(gd::CaptureOn), 1);
      EXPECT_EQ(table.Get(gd::CaptureWindowSet), 1);
      EXPECT_EQ(table.Get(gd::CaptureWindow), w.Handle());
      EXPECT_EQ(table.Get(gd::CaptureMacro), 1000);
      EXPECT_EQ(table.Get(gd::CaptureKeys), 1);
      EXPECT_EQ(table.Get(gd::CaptureMouse), 0);
      EXPECT_EQ(table.Get(gd::CaptureTime), 0);
      EXPECT_EQ(table.Get(gd::OwnKey), 0);
      EXPECT_TRUE(editor->Minimized());
      EXPECT_EQ(aidArgs, (std::vector<std::string>{"KLW", std::to_string(w.Handle())}));
      // A late character after the end is not the entry's.
      Typed(w.Handle(), c.Typed);
      Done(w.Handle(), *entryAid);
      Typed(w.Handle(), "late");
      EXPECT_FALSE(w.Capturing);
      EXPECT_EQ(table.Get(gd::CaptureOn), 0);
      EXPECT_EQ(table.Get(gd::CaptureWindowSet), 0);
      EXPECT_FALSE(editor->Minimized());
      FinishEntry(w, c.Key);
    });
    ASSERT_EQ(static_cast<int>(Records()), n);
    EXPECT_TRUE(LockFree());
    const TMacroRec made = Record(n);
    EXPECT_EQ(std::string(made.Nickname.View()), "entry");
    EXPECT_EQ(made.Activation, Key(c.Key));
    if (c.Overflow) {
      EXPECT_EQ(made.Script, "<SPKEY:0050><TFILE:" + folder.File("KL0.TXT") + "><SPACE>");
      EXPECT_EQ(folder.Read("KL0.TXT"), c.Typed);
    } else {
      EXPECT_EQ(made.Script, "<SPKEY:0050>" + c.Typed + "<SPACE>");
    }
    ExpectNoCapture();
    EXPECT_EQ(LastBox(), "");
  }
}

TEST_F(WizardCaptureTest, AnEntryThatCannotStartOrIsCancelledLeavesEverythingAsItWas) {
  Start();
  struct Case {
    const char* Name;
    std::uint32_t Hook;
    enum { Present, Missing, Fails } Aid;
    bool CancelDuring;  // closed while capturing, else cancelled after the end
    std::string Box;
  };
  const std::string launchFailed =
      "Launch Error: \"" + folder.File("bin/ENTRYAID") + "\" failed to launch.  The entry form was not captured.";
  const Case cases[] = {
      {"no keyboard hook", 0, Case::Present, false, "Error: " + std::string(activation::kNotRecordingText)},
      {"no ENTRYAID beside the editor", 7, Case::Missing, false, launchFailed},
      {"ENTRYAID does not start", 7, Case::Fails, false, launchFailed},
      {"closed while capturing", 7, Case::Present, true, ""},
      {"cancelled after the capture", 7, Case::Present, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KeyboardHook(c.Hook);
    PlanAid(c.Aid != Case::Missing, c.Aid == Case::Fails);
    const std::string bytes = folder.Read("MY MACROS.KLX");
    host.ClearMessages();
    Wizard(18, [&](TQuickWiz& w) {
      ToTheSweep(w);
      if (!w.Capturing) {
        // Refused: the wizard stays on the page with nothing switched on.
        EXPECT_EQ(w.CurPage, 72);
        EXPECT_EQ(LastBox(), c.Box);
        ExpectNoCapture();
        return;
      }
      Typed(w.Handle(), "secret");
      if (!c.CancelDuring) Done(w.Handle(), run);
    });
    EXPECT_EQ(folder.Read("MY MACROS.KLX"), bytes);
    EXPECT_TRUE(LockFree());
    EXPECT_EQ(LastBox(), c.Box);
    ExpectNoCapture();
  }
}

TEST_F(WizardCaptureTest, CaptureByExampleAppendsItsMacroOnceAndRecordsItUnderTheLock) {
  Start();
  const int n = static_cast<int>(Records()) + 1;
  const int stop = 263;  // the hot key of system macro 2, which ends captures
  Wizard(7, [&](TQuickWiz& w) {
    Next(w);  // 59, preset from the capture settings
    EXPECT_TRUE(w.Chosen("P2HotKey") && w.Chosen("P7Global"));
    Choose(w, "P59Yes");
    Choose(w, "P59AltKey");
    Next(w);
    Choose(w, "P60No");
    Next(w);
    Choose(w, "P61Two");
    Next(w);
    w.Get<forms::ListBox>("P3KeyList").SetItemIndex(Key("Ctrl+Alt+Y"));
    Next(w);
    w.Get<forms::Edit>("P10Nick").SetText("by example");
    Next(w);
    ASSERT_EQ(w.CurPage, 62);
    const std::vector<std::string> windows = w.Items("P62ProgList");
    const auto row = std::find(windows.begin(), windows.end(), "Untitled - Notepad");
    ASSERT_NE(row, windows.end());
    w.Get<forms::ListBox>("P62ProgList").SetItemIndex(static_cast<int>(row - windows.begin()));
    Next(w);
    ASSERT_EQ(w.CurPage, 63);
    Next(w);
  });
  // Recording: the macro is in the file and counted once, the lock held.
  ASSERT_EQ(static_cast<int>(Records()), n);
  EXPECT_EQ(editor->Glob().Get(gd::MacroCount), n);
  EXPECT_FALSE(LockFree());
  const hook::TGlobTable& table = library->Table();
  EXPECT_EQ(table.Get(gd::CaptureOn), 1);
  EXPECT_EQ(table.Get(gd::CaptureWindow), editor->Handle());
  EXPECT_EQ(table.Get(gd::CaptureMacro), n);
  EXPECT_EQ(table.Get(gd::CaptureKeys), 1);
  EXPECT_EQ(table.Get(gd::CaptureDoubleAlt), 1);
  EXPECT_EQ(table.Get(gd::CaptureMouse), 0);
  EXPECT_EQ(table.Get(gd::CaptureTime), 1);
  EXPECT_EQ(table.Get(gd::OwnKey), 1);
  EXPECT_EQ(table.Get(gd::OwnKeyCode), 'Y');
  std::uint16_t vk = 0, kind = 0;
  std::uint8_t ctrl = 0, alt = 0, shift = 0, win = 0;
  foundation::DecipherKey(stop, vk, ctrl, alt, shift, win, kind);
  EXPECT_EQ(table.Get(gd::StopKeyCode), vk);
  EXPECT_EQ(edit.Windows().GetForegroundWindow(), notepad);

  Typed(editor->Handle(), "hi");
  Done(editor->Handle(), run);
  const TMacroRec made = Record(n);
  EXPECT_EQ(made.Script, "<SPEED:00.50>hi");
  EXPECT_EQ(std::string(made.Nickname.View()), "by example");
  EXPECT_EQ(made.Activation, Key("Ctrl+Alt+Y"));
  EXPECT_EQ(made.Scope, foundation::scGlobal);
  EXPECT_EQ(editor->Glob().Get(gd::MacroCount), n);
  EXPECT_TRUE(LockFree());
  ExpectNoCapture();
}

TEST_F(WizardCaptureTest, CaptureByExampleThatCannotRecordOrIsCancelledAppendsNothing) {
  Start();
  for (const std::uint32_t hook : {0u, 7u}) {
    SCOPED_TRACE(hook == 0 ? "no keyboard hook" : "cancelled");
    KeyboardHook(hook);
    const std::string bytes = folder.Read("MY MACROS.KLX");
    host.ClearMessages();
    Wizard(7, [&](TQuickWiz& w) {
      Next(w, 4);
      w.Get<forms::ListBox>("P3KeyList").SetItemIndex(Key("Ctrl+Alt+Y"));
      Next(w);
      w.Get<forms::Edit>("P10Nick").SetText("never");
      Next(w);
      w.Get<forms::ListBox>("P62ProgList").SetItemIndex(0);
      Next(w);
      ASSERT_EQ(w.CurPage, 63);
      if (hook != 0) return;
      Next(w);
      // Finish refused: the wizard stays open on its last page.
      EXPECT_EQ(w.ModalResult(), forms::mrNone);
      EXPECT_EQ(LastBox(), "Error: " + std::string(activation::kNotRecordingText));
    });
    EXPECT_EQ(folder.Read("MY MACROS.KLX"), bytes);
    EXPECT_TRUE(LockFree());
    ExpectNoCapture();
  }
}

}  // namespace
}  // namespace editor
