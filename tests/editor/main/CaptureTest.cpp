// Capture on the simulated desktop: the editor beside a stand-in LoomRun,
// whose hook engine's messages (a character each, then the stop key) the
// tests post themselves; the test host answers Add Macro and "Capture Macro".
#include "editor/activation/CaptureKeys.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "MainWinFixture.h"
#include "editor/activation/AddMacro.h"
#include "foundation/NetLock.h"

namespace editor {
namespace {

using activation::TAddNewHotKey;
using activation::TCaptureKeys;
namespace gd = hook::gd;

// A capture is driven from both ends: responders registered on the host answer the dialogs, and
// Typed and Stop post to the editor's window what the hook engine would. The tests then compare
// the macro records, the lock, the message boxes and the table shared with LoomRun. The order is
// Start, AddByCapture or Recapture, the checks of the recording state, Typed, Stop, and the checks
// of the result.
class EditorCaptureTest : public EditorMainWinTest {
 protected:
  EditorCaptureTest() {
    Setting("Network", "Network Mode", "Yes");
    // 6 a Snipword, 7 a key held for one window, 8 the same key global.
    WriteMacros({Macro("btw", foundation::acSnipword, "BTW"),
                 Macro("keyed", Key("Ctrl+Alt+K"), {}, true, foundation::scWindow), Macro("global", Key("Ctrl+Alt+K"))});
    // A hook of 0 would make the capture dialog refuse to start, as the third case of the cancel
    // test shows.
    KeyboardHook(7);
  }
  // Publishes the program last on top through the table shared with LoomRun; a window's macro
  // takes its title from there, so "GEDIT" ends up in the Title of macro 7.
  void TopProgram(std::string_view program) {
    hook::TGlobData g;
    g.Set(gd::TopProgram, base::ShortString<250>(program));
    library->KlxUpProg(g);
  }
  // What the hook engine posts: the text a character at a time (with a
  // zero among them, which is no character), then the stop key.
  void Typed(std::string_view text, platform::WParam macro) {
    // The cast keeps a character above 127 from being sign-extended into a negative message
    // parameter where char is signed.
    for (const char c : text) run.Windows().PostMessage(editor->Handle(), platform::WM_USER + 3, macro, static_cast<std::uint8_t>(c));
    run.Windows().PostMessage(editor->Handle(), platform::WM_USER + 3, macro, 0);
    desktop.RunFor(0);
  }
  void Stop(platform::WParam macro) {
    run.Windows().PostMessage(editor->Handle(), platform::WM_USER + 4, macro, 0);
    desktop.RunFor(0);
  }
  // Add Macro on Ctrl+Alt+Y and its "&Capture Macro"; `capture` answers the capture dialog.
  void AddByCapture(std::function<void(TCaptureKeys&)> capture) {
    // Both responders must be in place before the menu pick: the pick runs the Add Macro dialog
    // modally, and its Capture button opens the capture dialog from inside the first responder.
    host.OnModal<TAddNewHotKey>([](TAddNewHotKey& d) {
      d.KeyList.SetItemIndex(Key("Ctrl+Alt+Y"));
      d.KeyListClick();
      d.CaptureKeyButton.Click();
    });
    host.OnModal<TCaptureKeys>(std::move(capture));
    EXPECT_TRUE(editor->MacroMenu.Pick("&Macro|&Add Macro"));
  }
  void Recapture(int macro, std::function<void(TCaptureKeys&)> capture) {
    host.OnModal<TCaptureKeys>(std::move(capture));
    editor->SelectMacro(macro);
    EXPECT_TRUE(editor->MacroMenu.Pick("&Macro|Re&capture Macro"));
  }
  // Gives an empty string when no box was shown, so a case that expects "" also proves that
  // nothing was said.
  std::string LastBox() { return host.Messages().empty() ? "" : host.Messages().back().Caption + ": " + host.Messages().back().Text; }
};

TEST_F(EditorCaptureTest, AddMacrosCaptureAppendsOnceHoldsTheLockAndStoresWhatWasTyped) {
  Start();
  const std::string overflow = folder.File("KL0.TXT");
  struct Case {
    const char* Name;
    bool Timed;
    forms::RadioButton TCaptureKeys::*Speed;
    std::string Text;
    std::string Script;  // empty: "<TFILE:" of the overflow file
  };
  // The speed prefix is stored only in the timed case, ahead of the text: half speed gives
  // <SPEED:00002>. Up to 5000 characters stay in the record; one more puts the text in the
  // overflow file.
  const Case cases[] = {
      {"keys", false, &TCaptureKeys::ActualSpeed, "hello<ENTER>", "hello<ENTER>"},
      {"timed at half speed", true, &TCaptureKeys::HalfSpeed, "ab", "<SPEED:00002>ab"},
      {"exactly 5000 characters", false, &TCaptureKeys::ActualSpeed, std::string(5000, 'x'), std::string(5000, 'x')},
      {"5001 characters", false, &TCaptureKeys::ActualSpeed, std::string(5001, 'y'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const int n = static_cast<int>(Records()) + 1;
    host.ClearMessages();
    AddByCapture([&c](TCaptureKeys& d) {
      EXPECT_EQ(d.HotLabel2.Caption(), "Press " + std::string(foundation::HotKeyNames()[263].View()) + " to end capture");
      EXPECT_EQ(d.HotLabel3.Caption(), "Or Press Ctrl+Alt+Y to end capture");
      EXPECT_EQ(d.ProgList.Item(0), "***Last Active Window***");
      d.NickName.SetText("cap");
      d.DoTime.SetChecked(c.Timed);
      (d.*c.Speed).SetChecked(true);
      d.StartButton.Click();
    });
    // Recording: the macro is in the file and counted once, the lock held.
    ASSERT_EQ(static_cast<int>(Records()), n);
    EXPECT_EQ(editor->Glob().Get(gd::MacroCount), n);
    EXPECT_FALSE(LockFree());
    EXPECT_TRUE(editor->Minimized());
    // Kept by reference so that the same name reads the state after the end too: CaptureOn is 1
    // here and 0 after Stop.
    const hook::TGlobTable& table = library->Table();
    EXPECT_EQ(table.Get(gd::CaptureOn), 1);
    EXPECT_EQ(table.Get(gd::CaptureWindowSet), 1);
    EXPECT_EQ(table.Get(gd::CaptureWindow), editor->Handle());
    EXPECT_EQ(table.Get(gd::CaptureMacro), n);
    // The macro's own key ends the capture as well, so its key code goes into the table; a macro
    // without a key, like the Snipword recaptured below, has OwnKey 0.
    EXPECT_EQ(table.Get(gd::OwnKey), 1);
    EXPECT_EQ(table.Get(gd::OwnKeyCode), 'Y');
    EXPECT_EQ(table.Get(gd::CaptureTime), c.Timed ? 1 : 0);

    // The end names another macro: the one started is written all the same.
    Typed(c.Text, static_cast<platform::WParam>(n));
    Stop(3);
    const TMacroRec made = Record(n);
    if (c.Script.empty()) {
      EXPECT_EQ(made.Script, "<TFILE:" + overflow + ">");
      // The overflow file holds all 5001 characters, not just the one that did not fit, and the
      // script is only the reference to it.
      EXPECT_EQ(folder.Read("KL0.TXT"), c.Text);
      struct stat st {};
      ASSERT_EQ(::stat(overflow.c_str(), &st), 0);
      // The mask drops the file type bits; 0600 leaves the captured text readable and writable by
      // its owner alone.
      EXPECT_EQ(st.st_mode & 0777, 0600u);
    } else {
      EXPECT_EQ(made.Script, c.Script);
    }
    EXPECT_EQ(std::string(made.Nickname.View()), "cap");
    EXPECT_EQ(made.Activation, Key("Ctrl+Alt+Y"));
    EXPECT_EQ(made.Active, 1);
    // Macro 3 is the one the end message named, and it must not receive the text.
    EXPECT_EQ(Record(3).Script, "");
    EXPECT_EQ(LastBox(), "Capture: Keyloom capture is complete for Ctrl+Alt+Y.");
    EXPECT_TRUE(LockFree());
    EXPECT_FALSE(editor->Minimized());
    EXPECT_EQ(table.Get(gd::CaptureOn), 0);
    EXPECT_EQ(table.Get(gd::CaptureWindowSet), 0);
    EXPECT_EQ(editor->Glob().Get(gd::MacroCount), n);
    EXPECT_FALSE(std::filesystem::exists(folder.File("TempCap.Txt")));

    // Late characters and a second end change nothing.
    const std::string bytes = folder.Read("MY MACROS.KLX");
    const std::size_t boxes = host.Messages().size();
    Typed("late", static_cast<platform::WParam>(n));
    Stop(static_cast<platform::WParam>(n));
    EXPECT_EQ(folder.Read("MY MACROS.KLX"), bytes);
    EXPECT_EQ(host.Messages().size(), boxes);
    // The next case registers its own answers, and those of this case must not meet its dialogs.
    host.ClearModalResponders();
  }
}

TEST_F(EditorCaptureTest, CancelOrARefusedStartLeavesTheFileAsItWasAndTheLockFree) {
  Start();
  struct Case {
    const char* Name;
    bool Add;                // Add Macro, else Recapture of macro 8
    std::uint32_t Hook;      // LoomRun's keyboard hook
    bool PlayerGone;
    std::string Box;
  };
  const Case cases[] = {
      {"Add Macro, cancelled", true, 7, false, ""},
      {"Recapture, cancelled", false, 7, false, ""},
      {"no keyboard hook", true, 0, false, "Error: " + std::string(activation::kNotRecordingText)},
      {"LoomRun gone", false, 7, true, "Error: " + std::string(activation::kNotRecordingText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    KeyboardHook(c.Hook);
    // Nothing in the loop brings the player's window back, so this case has to stay last.
    if (c.PlayerGone) run.Windows().DestroyWindow(player);
    const std::string bytes = folder.Read("MY MACROS.KLX");
    host.ClearMessages();
    const auto answer = [&c](TCaptureKeys& d) {
      d.NickName.SetText("changed");
      if (c.Hook == 0 || c.PlayerGone) d.StartButton.Click();
      // A refused Start leaves the dialog open with no result, so Cancel is still needed to end
      // it.
      EXPECT_EQ(d.ModalResult(), forms::mrNone);
      d.CancelButton.Click();
    };
    if (c.Add) AddByCapture(answer);
    else Recapture(8, answer);
    EXPECT_EQ(folder.Read("MY MACROS.KLX"), bytes);
    EXPECT_TRUE(LockFree());
    EXPECT_EQ(LastBox(), c.Box);
    EXPECT_FALSE(editor->Minimized());
    EXPECT_EQ(library->Table().Get(gd::CaptureWindowSet), 0);
    EXPECT_EQ(library->Table().Get(gd::CaptureOn), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.File("TempCap.Txt")));
    host.ClearModalResponders();
  }
}

TEST_F(EditorCaptureTest, RecaptureReplacesTheScriptAndTakesTheScopeChosen) {
  Start();
  struct Case {
    const char* Name;
    int Macro;
    bool Program;  // "&Program" chosen
    std::string Top;
    std::string Labels;  // HotKeyLabel | HotLabel3 | Global enabled
    int OwnKey;
    std::string Scope;  // scope | title | topmost after the end
    std::string Box;
  };
  // Macro 6 has no key of its own, so it shows no key label and OwnKey is 0. Macro 7 shares its
  // key with the global macro 8, so global is not the choice shown, and it ends as scope 3 with
  // the title GEDIT. Macro 8 asks for program scope, but no program is known, so it stays at scope
  // 1 with an empty title.
  const Case cases[] = {
      {"a Snipword", 6, false, "GEDIT", "Snipword: BTW |  | global", 0, "1 |  | 0",
       "Capture: Keyloom capture is complete for Snipword: BTW."},
      {"a window's key that a global macro holds", 7, false, "GEDIT",
       "Ctrl+Alt+K | Or Press Ctrl+Alt+K to end capture | program", 1, "3 | GEDIT | 1",
       "Capture: Keyloom capture is complete for Ctrl+Alt+K."},
      {"program scope with no program known", 8, true, "", "Ctrl+Alt+K | Or Press Ctrl+Alt+K to end capture | global",
       1, "1 |  | 0", "Capture: Keyloom capture is complete for Ctrl+Alt+K."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TopProgram(c.Top);
    host.ClearMessages();
    Recapture(c.Macro, [&c](TCaptureKeys& d) {
      // Read before anything is changed, so these are the dialog's opening values; a global button
      // that is checked but disabled counts as program.
      EXPECT_EQ(d.HotKeyLabel.Caption() + " | " + d.HotLabel3.Caption() + " | " +
                    (d.GlobalButton.Enabled() && d.GlobalButton.Checked() ? "global" : "program"),
                c.Labels);
      if (c.Program) d.ProgramButton.SetChecked(true);
      d.StartButton.Click();
    });
    EXPECT_EQ(library->Table().Get(gd::OwnKey), c.OwnKey);
    EXPECT_FALSE(LockFree());
    Typed("again", static_cast<platform::WParam>(c.Macro));
    Stop(static_cast<platform::WParam>(c.Macro));
    const TMacroRec r = Record(c.Macro);
    // "Captur&e At" is on by default: the actual speed comes first.
    EXPECT_EQ(r.Script, "<SPEED:00001>again");
    EXPECT_EQ(std::to_string(r.Scope) + " | " + std::string(r.Title.View()) + " | " + std::to_string(r.TopmostOnly),
              c.Scope);
    EXPECT_EQ(LastBox(), c.Box);
    // Two boxes come up in this case: the notice about the missing program first and the
    // completion last, which is why front is read here.
    if (c.Top.empty() && c.Program) {
      EXPECT_EQ(host.Messages().front().Text, activation::kNoTopProgramText);
    }
    EXPECT_TRUE(LockFree());
    host.ClearModalResponders();
  }
}

TEST_F(EditorCaptureTest, AnEditorEndedDuringACaptureLeavesLoomRunNoCaptureWindow) {
  Start();
  AddByCapture([](TCaptureKeys& d) { d.StartButton.Click(); });
  // Without a running capture the zeros checked below would hold for no reason.
  ASSERT_EQ(library->Table().Get(gd::CaptureOn), 1);
  editor.reset();
  EXPECT_EQ(library->Table().Get(gd::CaptureWindowSet), 0);
  EXPECT_EQ(library->Table().Get(gd::CaptureOn), 0);
}

// One capture at a time: while LoomRun's own capture records into the
// capture file, Recapture is refused before its dialog, and Add Macro's
// capture at its Start; the file and the macros stay as they were.
TEST_F(EditorCaptureTest, WhileLoomRunsCaptureRecordsNoCaptureOfTheEditorStarts) {
  Start();
  hook::TGlobData on;
  on.Set(gd::CaptureOn, std::uint8_t{1});
  library->KlxUpCaptureOn(on);
  const std::string recording = "keys of the tray capture";
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // first attempt.
  std::ofstream(folder.File("TempCap.Txt"), std::ios::binary) << recording;
  const std::string bytes = folder.Read("MY MACROS.KLX");
  const std::string refusal = "Error: " + std::string(activation::kCaptureRunningText);
  for (const bool add : {false, true}) {
    SCOPED_TRACE(add ? "Add Macro" : "Recapture");
    host.ClearMessages();
    bool shown = false;
    const auto answer = [&](TCaptureKeys& d) {
      shown = true;
      d.StartButton.Click();
      EXPECT_EQ(d.ModalResult(), forms::mrNone);
      d.CancelButton.Click();
    };
    if (add) AddByCapture(answer);
    else Recapture(8, answer);
    EXPECT_EQ(shown, add);
    EXPECT_EQ(LastBox(), refusal);
    EXPECT_EQ(folder.Read("MY MACROS.KLX"), bytes);
    EXPECT_EQ(folder.Read("TempCap.Txt"), recording);
    EXPECT_TRUE(LockFree());
    EXPECT_FALSE(editor->Minimized());
    EXPECT_EQ(library->Table().Get(gd::CaptureWindowSet), 0);
    // Recapture never ran its responder, which still refers to this round's shown, so it has to go
    // before the round ends.
    host.ClearModalResponders();
  }
}

}  // namespace
}  // namespace editor
