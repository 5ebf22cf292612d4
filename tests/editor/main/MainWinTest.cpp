// The editor's main window on the simulated desktop, beside a stand-in for
// LoomRun's main window that records what the editor tells it: start-up, the
// caption, the list, LoomRun's codes and the remove and activate commands.
#include "editor/main/MainWin.h"
#include "editor/activation/ModHotKeys.h"
#include "editor/commands/MediaDialogs.h"
#include "editor/main/ImportExport.h"
#include "editor/main/InfoDialogs.h"
#include "editor/main/TextImport.h"
#include "editor/script/Scripting.h"
#include "editor/commands/TimeDialogs.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "foundation/CommandCodes.h"
#include "foundation/FileSwitch.h"
#include "foundation/HotKeys.h"
#include "foundation/MacroStore.h"
#include "foundation/Settings.h"
#include "foundation/SyncRec.h"
#include "hook/GlobData.h"
#include "hook/HookLibrary.h"
#include "monitor/MainWin.h"
#include "platform/sim/SimDesktop.h"
#include "tests/editor/main/MainWinFixture.h"
#include "tests/support/MacroFileBytes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHost.h"

namespace editor {
namespace {

TEST_F(EditorMainWinTest, OnlyLoomRunsTokenStartsTheEditorAndOnlyOneRuns) {
  const struct {
    std::vector<std::string> Args;
    TMainWin::TStart Start;
  } cases[] = {
      {{"LoomEdit"}, TMainWin::TStart::Refused},
      {{"LoomEdit", "kled"}, TMainWin::TStart::Refused},
      {{"LoomEdit", "/RH5", "KLED"}, TMainWin::TStart::Refused},
      {{"LoomEdit", "KLED"}, TMainWin::TStart::Running},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.back());
    host.ClearMessages();
    TMainWin win(context, folder.Path(), c.Args);
    EXPECT_EQ(win.Start(), c.Start);
    if (c.Start == TMainWin::TStart::Refused) {
      ASSERT_EQ(host.Messages().size(), 1u);
      EXPECT_EQ(host.Messages()[0].Text, "Keyloom Editor can only be invoked via Keyloom");
      EXPECT_EQ(host.Messages()[0].Caption, "");
      EXPECT_EQ(win.Handle(), platform::kNoWindow);
    } else {
      EXPECT_TRUE(host.Messages().empty());
      EXPECT_NE(win.Handle(), platform::kNoWindow);
    }
  }
  // A second copy beside a running one ends quietly.
  Start();
  host.ClearMessages();
  TMainWin second(context, folder.Path(), Args());
  EXPECT_EQ(second.Start(), TMainWin::TStart::AlreadyRunning);
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_EQ(second.Handle(), platform::kNoWindow);
}

TEST_F(EditorMainWinTest, TheCaptionNamesTheMacroFileAndWithShowDateTheMomentItWasSet) {
  Start();
  EXPECT_EQ(editor->Caption(), "Keyloom Editor (MY MACROS)");
  EXPECT_EQ(run.Windows().FindWindow("", "Keyloom Editor (MY MACROS)"), editor->Handle());

  editor.reset();
  Setting("Misc", "Show Date", "Yes");
  Start();
  EXPECT_EQ(editor->Caption(), "Keyloom Editor (MY MACROS)     12/14/2026  9:05:07 AM");
}

TEST_F(EditorMainWinTest, RhNamesLoomRunsWindowOrLoomRunIsFoundByItsClass) {
  const platform::Hwnd other = run.Windows().CreateMessageWindow(
      "Other", [](platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam) { return platform::LResult{0}; });
  const std::string rh = "/rh" + std::to_string(player);
  const struct {
    std::vector<std::string> Args;
  } cases[] = {
      {{"LoomEdit", "KLED"}},
      {{"LoomEdit", "KLED", rh}},
      {{"LoomEdit", "KLED", "/RH" + std::to_string(other)}},  // not LoomRun's
      {{"LoomEdit", "KLED", "/RH77", rh}},
      {{"LoomEdit", "KLED", rh, "/RH"}},  // nothing after it: ignored
      {{"LoomEdit", "KLED", rh, "/RHX"}},
      {{"LoomEdit", "KLED", "/RH99999999999"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.back());
    TMainWin win(context, folder.Path(), c.Args);
    ASSERT_EQ(win.Start(), TMainWin::TStart::Running);
    EXPECT_EQ(win.PlayerWnd, player);
  }
  EXPECT_TRUE(host.Messages().empty());
  // ProcessParam alone reads the argument leniently.
  TMainWin win(context, folder.Path(), {"LoomEdit"});
  win.ProcessParam("/rh123456");
  EXPECT_EQ(win.PlayerWnd, 123456u);
  win.ProcessParam("/RH");
  EXPECT_EQ(win.PlayerWnd, 123456u);
  win.ProcessParam("/R88");
  EXPECT_EQ(win.PlayerWnd, 123456u);

  // Without LoomRun the user is told once.
  run.Windows().DestroyWindow(player);
  TMainWin alone(context, folder.Path(), {"LoomEdit", "KLED", rh});
  ASSERT_EQ(alone.Start(), TMainWin::TStart::Running);
  EXPECT_EQ(alone.PlayerWnd, platform::kNoWindow);
  alone.Show();
  alone.Close();
  alone.Show();
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Caption, "Warning");
}

TEST_F(EditorMainWinTest, LoomRunsQuitLeavesTheSettingsButNoEntryWindowBehind) {
  Start();
  editor->SetSecWind(editor->Handle(), true);
  EXPECT_EQ(library->Table().Get(hook::gd::HotKeyEntrySet), 1);
  Heard();
  const std::string before = folder.Read("KLOOM.INI");
  run.Windows().PostMessage(editor->Handle(), platform::WM_QUIT, 10, 0);
  EXPECT_EQ(editor->Run(), 0);
  EXPECT_EQ(library->Table().Get(hook::gd::HotKeyEntrySet), 0);
  editor.reset();
  EXPECT_EQ(Heard(), (Told{Code(foundation::TRunCommand::ReadGroup, hook::ggWindows),
                           Code(foundation::TRunCommand::EditorClosed)}));
  EXPECT_EQ(folder.Read("KLOOM.INI"), before);
}

TEST_F(EditorMainWinTest, TheUsersCloseSavesTheWindowAndEndsTheProgram) {
  Start();
  editor->SetClientSize(700, 500);
  editor->Close();
  EXPECT_TRUE(edit.Windows().PumpUntil([&] { return edit.Windows().QuitReceived(); }, 1000));
  EXPECT_EQ(Ini("Main Window", "Width"), "700");
  EXPECT_EQ(Ini("Main Window", "Height"), "500");
  EXPECT_NE(Ini("Main Window", "Left"), "-");
  EXPECT_NE(Ini("Main Window", "Top"), "-");
}

TEST_F(EditorMainWinTest, TheAlarmItemStoresTheSchedulersSoundAndTellsLoomRun) {
  folder.Write("alarm.wav", "RIFF");
  const std::string wave = folder.File("alarm.wav");
  Start();
  Heard();
  host.OnModal<commands::TDoSound>([&](commands::TDoSound& d) {
    EXPECT_EQ(d.Caption(), "Scheduler Alarm");
    d.WaveFile.SetChecked(true);
    d.ProgPath.SetText(wave);
    d.WaitFor.SetChecked(true);
    d.OkButton.Click();
  });
  EXPECT_TRUE(editor->MacroMenu.Pick("&Options|Sc&heduler|&Alarm"));
  EXPECT_EQ(Ini("Scheduler", "Use Wave File"), "Yes");
  EXPECT_EQ(Ini("Scheduler", "Wave File"), wave);
  EXPECT_EQ(Ini("Scheduler", "Wave File Wait"), "Yes");
  EXPECT_EQ(Heard(), Told{Code(foundation::TRunCommand::ReadSchedulerSettings)});
}

TEST_F(EditorMainWinTest, TerminatingBothAsksLoomRunToClose) {
  Start();
  Heard();
  EXPECT_TRUE(editor->MacroMenu.Pick("&File|T&erminate Keyloom Editor and Player"));
  EXPECT_EQ(Heard(), Told{Code(foundation::TRunCommand::Terminate)});
}

TEST_F(EditorMainWinTest, TheOptionsToolsAndHelpMenusOpenTheirDialogsAndSwitchTheirSettings) {
  Start();
  const struct {
    const char* Path;
    const char* Caption;
  } dialogs[] = {
      {"&Options|&Appearance", "Appearance"},        {"&Options|&Capture", "Capture Defaults"},
      {"&Options|&E-Mail Defaults", "E-Mail Options"}, {"&Options|&Network", "Network Considerations"},
      {"&Options|Se&ttings", "Settings"},            {"&Options|Snip&words", "Snipword Options"},
      {"&Options|Sc&heduler|&Alarm", "Set Sound"},
      {"&Help|&Tutorial / User Guide", "User Manual Notice"}, {"&Help|&About", "About"},
  };
  for (const auto& d : dialogs) {
    std::string shown;
    host.OnModal(d.Caption, [&](forms::Form& f) {
      shown = f.Caption();
      f.Close();
    });
    EXPECT_TRUE(editor->MacroMenu.Pick(d.Path)) << d.Path;
    EXPECT_FALSE(shown.empty()) << d.Path;
  }

  // The two switches: check mark, setting saved, LoomRun told.
  Heard();
  EXPECT_FALSE(editor->MenuShowDate.Checked());
  EXPECT_TRUE(editor->MacroMenu.Pick("&Options|&Show Date && Time"));
  EXPECT_TRUE(editor->MenuShowDate.Checked());
  EXPECT_EQ(Ini("Misc", "Show Date"), "Yes");
  EXPECT_EQ(editor->Caption(), "Keyloom Editor (MY MACROS)     12/14/2026  9:05:07 AM");
  EXPECT_EQ(Heard(), Told{Code(foundation::TRunCommand::ReadMiscSettings)});
  EXPECT_TRUE(editor->MenuDisableScreenSaver.Checked());
  EXPECT_TRUE(editor->MacroMenu.Pick("&Options|Screen Sa&ver|&Disable if using Timed Macros"));
  EXPECT_FALSE(editor->MenuDisableScreenSaver.Checked());
  EXPECT_EQ(Ini("Misc", "Disable Screen Saver"), "No");
  EXPECT_EQ(Heard(), Told{Code(foundation::TRunCommand::ReadMiscSettings)});

  // File associations only after Yes; no code for LoomRun.
  host.QueueAnswer(forms::mrNo);
  EXPECT_TRUE(editor->MacroMenu.Pick("&Tools|Restore &File Associations"));
  EXPECT_TRUE(desktop.Effects().Of<platform::sim::FileTypesEffect>().empty());
  host.QueueAnswer(forms::mrYes);
  EXPECT_TRUE(editor->MacroMenu.Pick("&Tools|Restore &File Associations"));
  EXPECT_EQ(desktop.Effects().Of<platform::sim::FileTypesEffect>().size(), 1u);
  EXPECT_EQ(Ini("Misc", "File Association Created"), "Yes");
  EXPECT_TRUE(Heard().empty());

  // The mouse locator and the help pages: a missing file is said.
  host.ClearMessages();
  EXPECT_TRUE(editor->MacroMenu.Pick("&Tools|Mouse &Locator"));
  folder.Write("PTRSPOT", "");
  EXPECT_TRUE(editor->MacroMenu.Pick("&Tools|Mouse &Locator"));
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Caption, "Launch Error");
  const auto launched = desktop.Effects().Of<platform::sim::LaunchEffect>();
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0].Request.Args, std::vector<std::string>{"KLP"});
  // An installed Keyloom keeps its programs beside the editor, not in the data folder.
  std::filesystem::remove(folder.File("PTRSPOT"));
  std::filesystem::create_directories(folder.File("bin"));
  folder.Write("bin/PTRSPOT", "");
  desktop.Processes().SetExecutableDir(folder.File("bin"));
  EXPECT_TRUE(editor->MacroMenu.Pick("&Tools|Mouse &Locator"));
  ASSERT_EQ(desktop.Effects().Of<platform::sim::LaunchEffect>().size(), 2u);
  EXPECT_EQ(desktop.Effects().Of<platform::sim::LaunchEffect>()[1].Request.Program, folder.File("bin/PTRSPOT"));
  EXPECT_EQ(host.Messages().size(), 1u);
  host.ClearMessages();
  // The help pages are among the files the installed program ships.
  const std::string shipped = Installed();
  EXPECT_TRUE(editor->MacroMenu.Pick("&Help|&Contents"));
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Text, "The help page \"" + shipped +
                                         "/help/index.html\" could not be opened: the file is not there.  "
                                         "Installing Keyloom again puts it back.");
  host.ClearMessages();
  std::filesystem::create_directory(shipped + "/help");
  folder.Write("share/keyloom-program/help/index.html", "<html></html>");
  EXPECT_TRUE(editor->MacroMenu.Pick("&Help|&Contents"));
  EXPECT_EQ(host.Messages().size(), 0u);
  const auto opened = desktop.Effects().Of<platform::sim::DocumentOpenEffect>();
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back().Target, shipped + "/help/index.html");
}

TEST_F(EditorMainWinTest, TheTimerIntervalKeepsTheSchedulersCheckAndTellsLoomRun) {
  Start();
  const struct {
    const char* Name;
    std::vector<std::string> Typed;  // each followed by OK, or by Cancel
    bool Cancel;
    const char* Shown;  // the interval the dialog opens with
    const char* Kept;
    std::size_t Refusals;
  } rows[] = {
      {"a new interval", {"30"}, false, "10", "30", 0},
      {"out of range, then accepted", {"0", "61", "x", "60"}, false, "30", "60", 3},
      {"cancel keeps the interval", {"5"}, true, "60", "60", 0},
      {"one second", {"1"}, false, "60", "1", 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    host.ClearMessages();
    Heard();
    host.OnModal<commands::TDoDelay>([&](commands::TDoDelay& d) {
      EXPECT_EQ(d.Caption(), "Scheduler Frequency");
      EXPECT_EQ(d.Seconds.Text(), r.Shown);
      for (const std::string& typed : r.Typed) {
        d.Seconds.SetText(typed);
        if (r.Cancel) d.CancelButton.Click();
        else d.OkButton.Click();
      }
      EXPECT_NE(d.ModalResult(), forms::mrNone);
    });
    EXPECT_TRUE(editor->MacroMenu.Pick("&Options|Sc&heduler|&Timer Interval"));
    EXPECT_EQ(Ini("Scheduler", "Timer Seconds"), r.Kept);
    EXPECT_EQ(Heard(), Told{Code(foundation::TRunCommand::ReadSchedulerSettings)});
    ASSERT_EQ(host.Messages().size(), r.Refusals);
    for (const forms::MessageBoxRequest& m : host.Messages()) EXPECT_EQ(m.Text, "Value must be between 1 and 60.");
  }
}

class EditorListTest : public EditorMainWinTest {
 protected:
  EditorListTest() {
    WriteMacros({Macro("zebra", Key("Ctrl+B")), Macro("Apple", acSnip, "BTW"), Macro("mid", Key("Ctrl+A"), {}, false),
                 Macro("apple", foundation::acTimedMacro)});
  }
  static constexpr int acSnip = foundation::acSnipword;
};

TEST_F(EditorListTest, TheListShowsTheMacrosInSortOrderInactiveOnesGrey) {
  // Hot keys by name, Snipwords, timed; the system macros' hot keys sort among the others.
  Start();
  EXPECT_EQ(Column(colNickname),
            (std::vector<std::string>{"mid", "Terminate Keyloom", "Run Keyloom Editor", "Start / Stop Capture",
                                      "Resume Pause", "Menu of Macros for Topmost Window", "zebra", "Apple", "apple"}));
  EXPECT_EQ(editor->List().Rows(), 9);
  const int midRow = editor->List().ReverseSort(8);
  EXPECT_TRUE(editor->List().Inactive(midRow));
  EXPECT_FALSE(editor->List().Inactive(editor->List().ReverseSort(6)));

  editor.reset();
  Setting("Misc", "Primary Sort", "213");
  Start();
  // Equal nicknames regardless of case go by activation: the Snipword first.
  EXPECT_EQ(Column(colNickname),
            (std::vector<std::string>{"Apple", "apple", "Menu of Macros for Topmost Window", "mid", "Resume Pause",
                                      "Run Keyloom Editor", "Start / Stop Capture", "Terminate Keyloom", "zebra"}));
}

TEST_F(EditorListTest, TypingFindsARowAndTheHeaderAndColumnsGoToTheSettings) {
  Start();
  editor->MyGrid.PressKey(Qt::Key_B, "b");
  EXPECT_EQ(editor->List().MacroAt(editor->MyGrid.Row()), 7);  // the Snipword BTW
  editor->MyGrid.PressKey(Qt::Key_Escape, "\x1b");
  for (char c : std::string("ctrl+b")) editor->MyGrid.PressKey(std::toupper(c), std::string(1, c));
  EXPECT_EQ(editor->List().MacroAt(editor->MyGrid.Row()), 6);
  Heard();

  // A right click on the Nickname header sorts by nickname; the selection stays on its macro.
  editor->MyGrid.ClickCell(colNickname, 0, forms::MouseButton::Right);
  EXPECT_EQ(Ini("Misc", "Primary Sort"), "213");
  EXPECT_EQ(editor->List().MacroAt(editor->MyGrid.Row()), 6);
  EXPECT_EQ(Heard(), Told{Code(foundation::TRunCommand::ReadMiscSettings)});
  editor->MyGrid.ClickCell(colNickname, 0, forms::MouseButton::Right);
  EXPECT_TRUE(Heard().empty());

  ASSERT_TRUE(editor->MyGrid.OnColumnSized);
  editor->MyGrid.OnColumnSized(colActivation, 180);
  EXPECT_EQ(Ini("Main Window", "Col 1 Width"), "180");
  EXPECT_EQ(Ini("Main Window", "Col 2 Width"), "239");
  EXPECT_EQ(Heard(), Told{Code(foundation::TRunCommand::ReadMainWindowSettings)});
}

// Every way the highlight moves sets what the commands act on by the row's
// own rules: the typed search as a click or an arrow key does. A system
// macro's row offers none of the commands that would change it, a user
// macro's row all of them, and "Activate" or "Deactivate" as it stands.
TEST_F(EditorMainWinTest, TheTypedSearchChoosesTheRowItFindsWithItsOwnCommands) {
  WriteMacros({Macro("M0", foundation::acNone), Macro("zebra", Key("Ctrl+B"), {}, false)});
  Start();
  const auto shows = [this] {
    TMainWin& e = *editor;
    std::string out = e.List().CellText(colNickname, e.MyGrid.Row()) + ":";
    const std::pair<const char*, bool> commands[] = {
        {"Remove", e.ClearButton.Enabled() && e.MenuClear.Enabled() && e.DeleteSpeed.Enabled()},
        {e.ActivateButton.Caption() == "Acti&vate Macro" ? "Activate" : "Deactivate",
         e.ActivateButton.Enabled() && e.MenuActivate.Enabled()},
        {"Copy", e.CopyButton.Enabled() && e.MenuCopy.Enabled()},
        {"Script", e.ScriptButton.Enabled() && e.MenuScript.Enabled()}};
    for (const auto& [name, on] : commands)
      if (on) out += std::string(" ") + name;
    return out;
  };
  const struct {
    int From;  // the macro chosen before
    const char* Typed;
    const char* Shows;
  } cases[] = {
      {4, "none", "M0: Remove Deactivate Copy Script"},
      {6, "ctrl", "Terminate Keyloom:"},
      {6, "ctrl+b", "zebra: Remove Activate Copy Script"},
      {7, "ctrl+alt+shift+z", "Menu of Macros for Topmost Window:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    editor->SelectMacro(c.From);
    // An arrow key starts a new search.
    editor->MyGrid.PressKey(Qt::Key_Left);
    for (char ch : std::string(c.Typed)) editor->MyGrid.PressKey(std::toupper(ch), std::string(1, ch));
    EXPECT_EQ(shows(), c.Shows);
  }
  // What Remove then asks of is the row found: M0, with its own question.
  editor->MyGrid.PressKey(Qt::Key_Left);
  for (char ch : std::string("none")) editor->MyGrid.PressKey(std::toupper(ch), std::string(1, ch));
  host.ClearMessages();
  host.QueueAnswer(forms::mrNo);
  editor->ClearButton.Click();
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Text, "Are you sure you want to remove this macro?");
}

TEST_F(EditorListTest, LoomRunsCodesChangeWhatTheEditorShows) {
  Start();
  Heard();
  // 20: LoomRun wrote record 6.
  TMacroRec renamed = Macro("renamed", Key("Ctrl+B"));
  std::string bytes = folder.Read("MY MACROS.KLX");
  const foundation::TMacroRecBytes enc = renamed.Encode();
  bytes.replace(foundation::MacroRecOffset(6), enc.size(), reinterpret_cast<const char*>(enc.data()), enc.size());
  folder.Write("MY MACROS.KLX", bytes);
  FromLoomRun(foundation::TEditorCommand::ReadRecord, 6);
  EXPECT_EQ(editor->List().CellText(colNickname, editor->List().ReverseSort(6)), "renamed");
  // Numbers outside the file are ignored.
  for (platform::LParam bad : {0, 10, -1, 501}) {
    FromLoomRun(foundation::TEditorCommand::ReadRecord, bad);
    FromLoomRun(foundation::TEditorCommand::DeactivateMacro, bad);
  }
  EXPECT_TRUE(Heard().empty());

  // 22: a floating menu asked to deactivate macro 6.
  FromLoomRun(foundation::TEditorCommand::DeactivateMacro, 6);
  EXPECT_EQ(Record(6).Active, 0);
  EXPECT_EQ(library->Table().Get(hook::gd::MacroEnabled, 6), 0);
  EXPECT_EQ(Heard(), (Told{Code(foundation::TRunCommand::ReadItem, 6),
                           Code(foundation::TRunCommand::RefreshFloatingMenus),
                           Code(foundation::TRunCommand::ReadGroup, hook::ggHotKeys)}));

  // 21: LoomRun's file lost its last macro.
  WriteMacros({Macro("zebra", Key("Ctrl+B")), Macro("Apple", acSnip, "BTW"), Macro("mid", Key("Ctrl+A"))});
  FromLoomRun(foundation::TEditorCommand::ReloadAll, 0);
  EXPECT_EQ(editor->List().Rows(), 8);
}

// After the file is read anew, the list keeps the macro chosen before, found
// by what it is as a command on it finds it: where it moved, changed under
// its name, or beside a copy of itself while the file is as it was. When it
// is gone (or can no longer be told from its copy) no row is chosen, and no
// command acts on a macro; never the neighbour that took its row. The
// commands follow the row chosen as after a click on it.
TEST_F(EditorListTest, AReloadKeepsTheChosenMacroOrChoosesNone) {
  const auto shows = [&] {
    TMainWin& e = *editor;
    std::string out = e.List().CellText(colNickname, e.MyGrid.Row()) + ":";
    std::string activate = e.ActivateButton.Caption();
    std::erase(activate, '&');
    for (const auto& [name, control] : std::initializer_list<std::pair<std::string, const forms::Control*>>{
             {"Remove", &e.ClearButton},
             {activate.substr(0, activate.find(' ')), &e.ActivateButton},
             {"Copy", &e.CopyButton},
             {"Move", &e.MoveButton},
             {"Script", &e.ScriptButton},
             {"Recapture", &e.RecaptureButton}})
      if (control->Enabled()) out += " " + name;
    if (e.MenuClear.Enabled()) out += " +menu";
    return out;
  };
  const TMacroRec zebra = Macro("zebra", Key("Ctrl+B")), apple = Macro("Apple", acSnip, "BTW"),
                  mid = Macro("mid", Key("Ctrl+A"), {}, false), timed = Macro("apple", foundation::acTimedMacro),
                  twin = Macro("twin", Key("Ctrl+T"));
  const std::vector<TMacroRec> four = {zebra, apple, mid, timed}, twins = {zebra, twin, twin, mid};
  TMacroRec rekeyed = zebra;
  rekeyed.Activation = static_cast<foundation::TActivationCode>(Key("Ctrl+Y"));
  struct Case {
    const char* What;
    std::vector<TMacroRec> Before;
    const char* Chosen;  // by its nickname; the second of two rows alike with "2"
    std::vector<TMacroRec> File;  // what LoomRun leaves in the file
    foundation::TEditorCommand Told;
    std::string Shows;
  };
  const auto reload = foundation::TEditorCommand::ReloadAll;
  const auto categories = static_cast<foundation::TEditorCommand>(4);
  const std::string all = ": Remove Deactivate Copy Move Script Recapture +menu";
  const Case cases[] = {
      {"a macro before it removed", four, "apple", {apple, mid, timed}, reload, "apple" + all},
      {"the macro removed", four, "zebra", {apple, mid, timed}, reload, ":"},
      {"the last macro removed", four, "apple", {zebra, apple, mid}, reload, ":"},
      {"a system macro stays chosen, as one", four, "Terminate Keyloom", {zebra, apple, timed}, reload,
       "Terminate Keyloom: Move"},
      {"changed under its name, to another row", four, "zebra", {rekeyed, apple, mid, timed}, reload, "zebra" + all},
      {"changed and renamed: another macro", four, "zebra", {Macro("zebra2", Key("Ctrl+B")), apple, mid, timed},
       reload, ":"},
      {"the file as it was, of two alike the one chosen", twins, "twin2", twins, reload, "twin" + all},
      {"another macro removed, of two alike neither", twins, "twin2", {twin, twin, mid}, reload, ":"},
      {"the categories read anew", four, "apple", {apple, mid, timed}, categories, "apple" + all},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    WriteMacros(c.Before);
    FromLoomRun(reload, 0);
    const std::vector<std::string> rows = Column(colNickname);
    const std::string chosen = c.Chosen;
    const bool second = chosen.ends_with('2');
    const auto first = std::find(rows.begin(), rows.end(), second ? chosen.substr(0, chosen.size() - 1) : chosen);
    const auto row = second ? std::find(first + 1, rows.end(), *first) : first;
    ASSERT_NE(row, rows.end());
    editor->MyGrid.ClickCell(colNickname, static_cast<int>(row - rows.begin()) + 1);
    const int macro = editor->SelectedMacro();
    WriteMacros(c.File);
    FromLoomRun(c.Told, 0);
    EXPECT_EQ(shows(), c.Shows);
    // Of two alike, the very record chosen.
    if (second && c.Shows != ":") {
      EXPECT_EQ(editor->SelectedMacro(), macro);
    }
  }
}

// With no macro chosen, no command acts on one: those of the menus and
// buttons are off, a drop on a category files nothing, and the choice stays
// none across a reload, a sort and a category shown again, until the user
// chooses a row with the pointer or the keys.
TEST_F(EditorListTest, WithNoMacroChosenNoCommandActsOnOne) {
  Setting("Main Window", "Show Category", "Yes");
  folder.Write("MY MACROS.KLC", "Work\r\n3\r\n");
  Start();
  const auto zebraRow = [&] {
    const std::vector<std::string> rows = Column(colNickname);
    return static_cast<int>(std::find(rows.begin(), rows.end(), "zebra") - rows.begin()) + 1;
  };
  editor->MyGrid.ClickCell(colNickname, zebraRow());
  WriteMacros({Macro("Apple", acSnip, "BTW"), Macro("mid", Key("Ctrl+A"), {}, false),
               Macro("apple", foundation::acTimedMacro)});
  FromLoomRun(foundation::TEditorCommand::ReloadAll, 0);
  const auto none = [&] {
    TMainWin& e = *editor;
    std::string on;
    for (const auto& [name, entry] : std::initializer_list<std::pair<const char*, const forms::MenuEntry*>>{
             {"Remove", &e.MenuClear}, {"Activate", &e.MenuActivate}, {"Script", &e.MenuScript},
             {"Modify", &e.MenuModify}, {"Copy", &e.MenuCopy}, {"Move", &e.MenuMove}, {"Recapture", &e.MenuRecapture},
             {"Info", &e.MenuInfo}, {"Desktop", &e.MenuOnDesktop}, {"Export", &e.MenuExportSingle},
             {"Category", &e.MenuAddCat}})
      if (entry->Enabled()) on += std::string(" ") + name;
    for (const auto& [name, button] : std::initializer_list<std::pair<const char*, const forms::Control*>>{
             {"Remove", &e.ClearButton}, {"Activate", &e.ActivateButton}, {"Script", &e.ScriptButton},
             {"Modify", &e.ModifyButton}, {"Copy", &e.CopyButton}, {"Move", &e.MoveButton},
             {"Recapture", &e.RecaptureButton}})
      if (button->Enabled()) on += std::string(" button ") + name;
    return std::to_string(e.MyGrid.Row()) + ":" + on;
  };
  EXPECT_EQ(none(), "-1:");
  EXPECT_EQ(editor->SelectedMacro(), 0);
  const std::string file = folder.Read("MY MACROS.KLX");
  editor->Categories.CatListDragDrop(2);
  EXPECT_EQ(folder.Read("MY MACROS.KLX"), file);

  // Read anew, sorted anew, all categories shown again: still none.
  WriteMacros({Macro("Apple", acSnip, "BTW"), Macro("apple", foundation::acTimedMacro)});
  FromLoomRun(foundation::TEditorCommand::ReloadAll, 0);
  EXPECT_EQ(none(), "-1:");
  editor->SortApplied();
  EXPECT_EQ(none(), "-1:");
  editor->Categories.CatListClick(0);
  EXPECT_EQ(none(), "-1:");

  // The keys choose from the top; a click chooses its row.
  editor->MyGrid.PressKey(Qt::Key_Down);
  EXPECT_EQ(editor->MyGrid.Row(), 1);
  EXPECT_EQ(editor->SelectedMacro(), editor->List().MacroAt(1));
  EXPECT_TRUE(editor->MenuInfo.Enabled());
  editor->MyGrid.ClickCell(colNickname, 2);
  EXPECT_EQ(editor->MyGrid.Row(), 2);
  EXPECT_EQ(editor->SelectedMacro(), editor->List().MacroAt(2));
}

TEST_F(EditorListTest, ActivateTogglesTheRecordTheTableAndLoomRun) {
  Start();
  editor->SelectMacro(8);
  Heard();
  editor->ActivateButton.Click();
  EXPECT_EQ(Record(8).Active, 1);
  EXPECT_EQ(library->Table().Get(hook::gd::MacroEnabled, 8), 1);
  EXPECT_EQ(library->Table().Get(hook::gd::HotKeyInUse, Key("Ctrl+A")), 1);
  EXPECT_EQ(editor->MenuActivate.Caption(), "Deacti&vate Macro");
  EXPECT_FALSE(editor->List().Inactive(editor->MyGrid.Row()));
  EXPECT_EQ(editor->List().MacroAt(editor->MyGrid.Row()), 8);
  EXPECT_EQ(Heard(), (Told{Code(foundation::TRunCommand::ReadItem, 8),
                           Code(foundation::TRunCommand::ReadGroup, hook::ggHotKeys)}));
  // A timed macro also makes LoomRun recompute its schedule.
  editor->SelectMacro(9);
  editor->MenuActivate.Click();
  EXPECT_EQ(Record(9).Active, 0);
  EXPECT_TRUE(editor->List().Inactive(editor->MyGrid.Row()));
  EXPECT_EQ(editor->MenuActivate.Caption(), "Acti&vate Macro");
  EXPECT_EQ(Heard(), (Told{Code(foundation::TRunCommand::ReadItem, 9), Code(foundation::TRunCommand::RecomputeTimed),
                           Code(foundation::TRunCommand::ReadGroup, hook::ggHotKeys)}));
}

TEST_F(EditorListTest, RemoveAsksThenRenumbersTheMenusWithTheFile) {
  TMacroRec menu = Macro("menu", Key("Ctrl+M"), {}, true, foundation::scPopupMenu);
  menu.MenuCount = 3;
  menu.MenuItems[0] = 7;
  menu.MenuItems[1] = 6;
  menu.MenuItems[2] = 9;
  WriteMacros({Macro("zebra", Key("Ctrl+B")), Macro("Apple", acSnip, "BTW"), Macro("mid", Key("Ctrl+A")),
               Macro("apple", foundation::acTimedMacro), menu});
  Start();
  editor->SelectMacro(7);
  Heard();
  host.QueueAnswer(forms::mrNo);
  editor->ClearButton.Click();
  EXPECT_EQ(Records(), 10u);
  EXPECT_EQ(host.Messages().back().Text, "Are you sure you want to remove the Snipword \"BTW\"?");

  host.ClearMessages();
  host.QueueAnswer(forms::mrYes);
  host.QueueAnswer(forms::mrYes);
  editor->ClearButton.Click();
  ASSERT_EQ(host.Messages().size(), 2u);
  EXPECT_EQ(host.Messages()[1].Text,
            "This macro is contained in a \"Popup or Floating Menu\".  It will be removed from the \"Popup or Floating "
            "Menu\".  Are you sure you want to remove \"BTW\"?");
  ASSERT_EQ(Records(), 9u);
  EXPECT_EQ(Record(7).Nickname.View(), "mid");
  const TMacroRec renumbered = Record(9);
  EXPECT_EQ(renumbered.MenuCount, 2);
  EXPECT_EQ(renumbered.MenuItems[0], 6);
  EXPECT_EQ(renumbered.MenuItems[1], 8);
  EXPECT_EQ(renumbered.MenuItems[2], 0);
  EXPECT_EQ(editor->List().Rows(), 9);
  EXPECT_EQ(Heard(), (Told{Code(foundation::TRunCommand::ReadGroup, hook::ggHotKeys),
                           Code(foundation::TRunCommand::MacroRemoved, 0)}));
}

TEST_F(EditorListTest, ARenumberingWhileTheQuestionIsOpenRefusesTheRemove) {
  Start();
  editor->SelectMacro(7);
  Heard();
  // LoomRun removed macro 6 while the box was open.
  host.DuringBox = [&] {
    host.DuringBox = nullptr;
    WriteMacros({Macro("Apple", acSnip, "BTW"), Macro("mid", Key("Ctrl+A")), Macro("apple", foundation::acTimedMacro)});
    FromLoomRun(foundation::TEditorCommand::ReloadAll, 0);
    EXPECT_EQ(editor->List().Rows(), 9);  // not yet
  };
  host.QueueAnswer(forms::mrYes);
  editor->ClearButton.Click();
  EXPECT_EQ(Records(), 8u);
  EXPECT_EQ(host.Messages().back().Caption, "Error");
  EXPECT_EQ(editor->List().Rows(), 8);  // the deferred reload ran
}

// LoomRun removed "zebra" (macro 6) and the editor has not read the file
// since: the macro chosen in the list is changed where it stands now, and
// the editor then numbers and lists the macros as the file does; one that
// LoomRun changed as well is refused with a message, and the list then
// shows the file as it is.
TEST_F(EditorListTest, ChangesAfterLoomRunsRemovalReachTheChosenMacroOrAreRefused) {
  Start();
  editor->SelectMacro(7);  // "Apple"
  WriteMacros({Macro("Apple", acSnip, "BTW"), Macro("mid", Key("Ctrl+A"), {}, false),
               Macro("apple", foundation::acTimedMacro)});
  host.ClearMessages();
  Heard();
  editor->ActivateButton.Click();
  EXPECT_EQ(Record(6).Nickname.View(), "Apple");
  EXPECT_EQ(Record(6).Active, 0);
  EXPECT_EQ(Record(7).Nickname.View(), "mid");
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_EQ(editor->List().Rows(), 8);
  EXPECT_EQ(editor->SelectedMacro(), 6);
  EXPECT_TRUE(editor->List().Inactive(editor->MyGrid.Row()));
  EXPECT_EQ(library->Table().Get(hook::gd::MacroCount), 8);
  EXPECT_EQ(library->Table().Get(hook::gd::MacroEnabled, 6), 0);
  EXPECT_EQ(library->Table().Get(hook::gd::MacroActivation, 7), Key("Ctrl+A"));
  // LoomRun reads the record where the file holds it.
  const Told told = Heard();
  EXPECT_NE(std::find(told.begin(), told.end(), Code(foundation::TRunCommand::ReadRecord, 6)), told.end());

  editor->SelectMacro(8);  // "apple", which LoomRun gives a hot key meanwhile
  WriteMacros({Macro("Apple", acSnip, "BTW", false), Macro("mid", Key("Ctrl+A"), {}, false),
               Macro("apple", Key("Ctrl+Q"))});
  const std::string theirs = folder.Read("MY MACROS.KLX");
  editor->ActivateButton.Click();
  EXPECT_EQ(folder.Read("MY MACROS.KLX"), theirs);
  ASSERT_FALSE(host.Messages().empty());
  EXPECT_EQ(host.Messages().back().Text,
            "The macro \"apple\" has been changed by another program since it was read here.  Nothing has been "
            "changed.");
  EXPECT_EQ(host.Messages().back().Caption, "Error");
  EXPECT_EQ(editor->List().Rows(), 8);
}

// The file ends with a piece of a macro (another program cut it short). A
// change the editor makes is refused with one box, whose text says it all:
// no second box from reading the file again, no offer to keep a change as
// a new macro the file would not take either. While the box is up the list,
// and LoomRun, count only the macros the file holds.
TEST_F(EditorListTest, EachChangeADamagedFileRefusesIsSaidInOneBox) {
  const auto damage = [&] { std::ofstream(folder.File("MY MACROS.KLX"), std::ios::binary | std::ios::app) << "cut"; };
  damage();
  Start();
  EXPECT_TRUE(host.Messages().empty()) << "LoomRun runs: it said so when it read the file";
  const std::vector<std::string> names = Column(colNickname);
  EXPECT_NE(std::find(names.begin(), names.end(), "Run Keyloom Editor"), names.end()) << "the system macros unnamed";
  const std::string bytes = folder.Read("MY MACROS.KLX");
  const int whole = static_cast<int>(Records());
  host.DuringBox = [&] {
    EXPECT_EQ(editor->MacroCount(), whole);
    EXPECT_EQ(library->Table().Get(hook::gd::MacroCount), whole);
    EXPECT_LE(editor->List().Rows(), whole);
  };
  struct Change {
    const char* Name;
    std::function<void()> Make;
  } changes[] = {
      {"deactivate", [&] { editor->ActivateButton.Click(); }},
      {"save in the script editor",
       [&] {
         MoveTheLastLineUpAndSave();
         editor->ScriptButton.Click();
       }},
      {"remove",
       [&] {
         host.QueueAnswer(forms::mrYes);
         editor->ClearButton.Click();
       }},
      {"add", [&] {
         editor->CurMacro = Macro("new", Key("Ctrl+Q"));
         EXPECT_FALSE(editor->AppendNewMacro());
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.Name);
    editor->SelectMacro(6);
    host.ClearMessages();
    c.Make();
    std::vector<std::string> errors;
    for (const forms::MessageBoxRequest& m : host.Messages())
      if (m.Caption != "Delete") errors.push_back(m.Caption + ": " + m.Text);
    EXPECT_EQ(errors, std::vector<std::string>{"Error: " + std::string(foundation::kDamagedFileText)});
    EXPECT_EQ(folder.Read("MY MACROS.KLX"), bytes);
    EXPECT_EQ(editor->List().Rows(), whole);
  }
  host.DuringBox = nullptr;

  // A reading LoomRun asks for says nothing unless LoomRun leaves the saying
  // to the editor; and then only for a state of the file not yet said.
  editor->SelectMacro(6);
  host.ClearMessages();
  FromLoomRun(foundation::TEditorCommand::ReloadAll, 0);
  damage();
  FromLoomRun(foundation::TEditorCommand::ReloadAll, 0);
  EXPECT_TRUE(host.Messages().empty());
  FromLoomRun(foundation::TEditorCommand::ReloadAll, foundation::kReloadTellsDamage);
  FromLoomRun(foundation::TEditorCommand::ReloadAll, foundation::kReloadTellsDamage);
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Text, foundation::kPartialRecordText);

  // Without LoomRun the editor is the one to say it, at its start.
  editor.reset();
  run.Windows().DestroyWindow(player);
  host.ClearMessages();
  Start({"LoomEdit", "KLED"});
  EXPECT_EQ(std::count_if(host.Messages().begin(), host.Messages().end(),
                          [](const forms::MessageBoxRequest& m) { return m.Text == foundation::kPartialRecordText; }),
            1);
}

// Another program removed or changed the macro the list still shows, and
// the editor has not read the file since: every command that opens it says
// so with the words a save of it would meet, opens nothing, and the list
// then shows the file as it is. Never the macro that now stands at its
// number.
TEST_F(EditorListTest, AMacroTheFileNoLongerHoldsOpensNothingAndTheListShowsTheFile) {
  struct Opener {
    const char* Name;
    std::function<void(TMainWin&)> Open;
  };
  const Opener openers[] = {
      {"Scripting Editor", [](TMainWin& e) { e.ScriptButton.Click(); }},
      {"Modify Directly", [](TMainWin& e) { e.ModifyButton.Click(); }},
      {"Copy Macro", [](TMainWin& e) { e.CopyButton.Click(); }},
      {"Change Activation", [](TMainWin& e) { e.MoveButton.Click(); }},
      {"Quick Info", [](TMainWin& e) { e.DoInfo(e.MyGrid.Row()); }},
  };
  const TMacroRec zebra = Macro("zebra", Key("Ctrl+B")), mid = Macro("mid", Key("Ctrl+A"), {}, false),
                  apple = Macro("apple", foundation::acTimedMacro);
  TMacroRec changed = Macro("Apple", acSnip, "BTW");
  changed.Script = "<REM:theirs>";
  struct Theirs {
    const char* Name;
    std::vector<TMacroRec> Macros;
    std::string Box;
  };
  const Theirs theirs[] = {
      {"removed it", {zebra, mid, apple},
       "The macro \"Apple\" has been removed by another program.  Nothing has been changed."},
      {"changed it", {zebra, changed, mid, apple},
       "The macro \"Apple\" has been changed by another program since it was read here.  Nothing has been changed."},
  };
  for (const Theirs& t : theirs)
    for (const Opener& o : openers) {
      SCOPED_TRACE(std::string(o.Name) + " after the other program " + t.Name);
      WriteMacros({zebra, Macro("Apple", acSnip, "BTW"), mid, apple});
      Start();
      editor->SelectMacro(7);
      WriteMacros(t.Macros);
      const std::string left = folder.Read("MY MACROS.KLX");
      std::vector<std::string> opened;
      host.OnAnyModal([&](forms::Form& f) {
        opened.push_back(f.Caption());
        f.SetModalResult(forms::mrCancel);
      });
      host.ClearMessages();
      o.Open(*editor);
      EXPECT_EQ(opened, std::vector<std::string>{});
      std::vector<std::string> boxes;
      for (const forms::MessageBoxRequest& m : host.Messages()) boxes.push_back(m.Caption + ": " + m.Text);
      EXPECT_EQ(boxes, std::vector<std::string>{"Error: " + t.Box});
      EXPECT_EQ(folder.Read("MY MACROS.KLX"), left);
      // The list shows the file: a changed macro chosen as it is now, none
      // for one removed.
      EXPECT_EQ(editor->List().Rows(), static_cast<int>(5 + t.Macros.size()));
      const std::vector<std::string> names = Column(colNickname);
      EXPECT_EQ(std::count(names.begin(), names.end(), "Apple"), t.Macros.size() == 4 ? 1 : 0);
      EXPECT_EQ(editor->SelectedMacro(), t.Macros.size() == 4 ? 7 : 0);
      host.OnAnyModal(nullptr);
      editor.reset();
    }
}

// The real LoomRun in place of the stand-in player, on the same desktop and
// the file as it stands, starting no editor of its own: the test starts it.
class EditorWithLoomRunTest : public EditorMainWinTest {
 protected:
  std::unique_ptr<monitor::TMainWin> StartLoomRun() {
    run.Windows().DestroyWindow(player);
    library.reset();
    Setting("Misc", "Start Editor", "No");
    auto loomRun =
        std::make_unique<monitor::TMainWin>(run, runHost, folder.Path(), std::vector<std::string>{"LoomRun"});
    if (loomRun->Start() != monitor::TMainWin::TStart::Running) return nullptr;
    return loomRun;
  }
  forms::TestHost runHost;
};

// A macro open in the script editor while another program moved the
// macros: a reordered copy put over the file, or the other pair on a shared
// file removing an earlier macro; neither tells this pair. The save lands on
// the macro where the file holds it; then the editor's list, LoomRun and the
// hook library all hold what the file holds, and each hot key plays its own
// macro, the real LoomRun playing on the same desktop.
class EditorBesideLoomRunTest : public EditorWithLoomRunTest {
 protected:
  void SaveAfterTheFileMoved(const std::vector<TMacroRec>& theirs) {
    WriteMacros({beta, mid, gamma});
    const auto loomRun = StartLoomRun();
    ASSERT_TRUE(loomRun);
    desktop.RunFor(100);
    Start({"LoomEdit", "KLED", "/RH" + std::to_string(loomRun->Handle())});
    editor->SelectMacro(8);
    MoveTheLastLineUpAndSave([&](script::TDoScripting&) {
      std::vector<TMacroRec> all;
      for (int n = 1; n <= 5; ++n) all.push_back(Record(n));
      all.insert(all.end(), theirs.begin(), theirs.end());
      folder.Write("copy.KLX", testsupport::MacroFileBytes(all));
      std::filesystem::rename(folder.File("copy.KLX"), folder.File("MY MACROS.KLX"));
    });
    editor->ScriptButton.Click();
    desktop.RunFor(100);

    const auto gammaIn =
        std::find_if(theirs.begin(), theirs.end(), [](const TMacroRec& r) { return r.Nickname == "gamma"; });
    const int gammaAt = 6 + static_cast<int>(gammaIn - theirs.begin());
    ASSERT_EQ(Records(), 5 + theirs.size());
    EXPECT_EQ(Record(gammaAt).Script, "gamma<ENTER><REM:g>");
    for (std::size_t i = 0; i < theirs.size(); ++i) {
      if (theirs[i].Nickname != "gamma") {
        EXPECT_EQ(Record(static_cast<int>(6 + i)).Encode(), theirs[i].Encode());
      }
    }
    EXPECT_TRUE(host.Messages().empty());
    // The editor lists the file, the saved macro chosen.
    EXPECT_EQ(editor->List().Rows(), static_cast<int>(Records()));
    EXPECT_EQ(editor->SelectedMacro(), gammaAt);
    // The hook library's table is the file's.
    const auto shared = hook::TGlobTable::Open(run.Kernel());
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->Get(hook::gd::MacroCount), static_cast<std::int32_t>(Records()));
    for (int n = 6; n <= static_cast<int>(Records()); ++n)
      EXPECT_EQ(shared->Get(hook::gd::MacroActivation, n), Record(n).Activation) << "macro " << n;

    platform::WindowSpec spec;
    spec.Title = "Untitled - Notepad";
    spec.Visible = true;
    spec.Bounds = {100, 50, 600, 450};
    const platform::Hwnd notepad = desktop.CreateWindow(desktop.AddProcess("notepad.exe"), spec);
    desktop.RunFor(100);
    namespace vk = platform::vk;
    for (const std::uint8_t key : {'G', 'B', 'M'}) {
      for (std::uint8_t k : {std::uint8_t{vk::CONTROL}, std::uint8_t{vk::MENU}, key}) desktop.UserKey(k, true);
      for (std::uint8_t k : {key, std::uint8_t{vk::MENU}, std::uint8_t{vk::CONTROL}}) desktop.UserKey(k, false);
      desktop.RunFor(1000);
    }
    const bool betaKept = theirs.size() == 3;
    EXPECT_EQ(desktop.Windows().Received(notepad).Text, std::string("gamma\r") + (betaKept ? "beta" : "") + "mid");
    editor.reset();
  }
  TMacroRec Scripted(std::string_view nickname, std::string_view key, std::string script) {
    TMacroRec r = Macro(nickname, Key(key));
    r.Script = std::move(script);
    return r;
  }
  const TMacroRec beta = Scripted("beta", "Ctrl+Alt+B", "beta"), mid = Scripted("mid", "Ctrl+Alt+M", "mid"),
                  gamma = Scripted("gamma", "Ctrl+Alt+G", "<REM:g>gamma<ENTER>");
};

TEST_F(EditorBesideLoomRunTest, ASaveAfterAReorderedCopyWasPutOverTheFileLeavesBothProgramsWithTheFile) {
  SaveAfterTheFileMoved({gamma, mid, beta});
}

TEST_F(EditorBesideLoomRunTest, ASaveAfterTheOtherPairRemovedAnEarlierMacroLeavesBothProgramsWithTheFile) {
  SaveAfterTheFileMoved({mid, gamma});
}

// Two macros alike (imported twice), macros 6 and 7: once LoomRun changed
// or removed one of them without the editor having read the file since,
// neither copy is removed or switched by the editor, and the box says why.
TEST_F(EditorMainWinTest, OfTwoMacrosAlikeTheEditorChangesNeitherOnceLoomRunChangedOne) {
  const TMacroRec twin = Macro("Twin", Key("Ctrl+T"));
  TMacroRec theirs = twin;
  theirs.Script = "<TYPE:theirs>";
  struct Case {
    const char* Name;
    std::vector<TMacroRec> Theirs;
    std::function<void(TMainWin&)> Command;
  };
  const auto remove = [this](TMainWin& e) {
    host.QueueAnswer(forms::mrYes);
    e.ClearButton.Click();
  };
  const auto deactivate = [](TMainWin& e) { e.ActivateButton.Click(); };
  const Case cases[] = {
      {"remove after LoomRun removed one", {twin, Macro("after", Key("Ctrl+Z"))}, remove},
      {"remove after LoomRun changed the other", {twin, theirs, Macro("after", Key("Ctrl+Z"))}, remove},
      {"deactivate after LoomRun removed one", {twin, Macro("after", Key("Ctrl+Z"))}, deactivate},
      {"deactivate after LoomRun changed the other", {twin, theirs, Macro("after", Key("Ctrl+Z"))}, deactivate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteMacros({twin, twin, Macro("after", Key("Ctrl+Z"))});
    Start();
    editor->SelectMacro(6);
    const int row = editor->MyGrid.Row();
    WriteMacros(c.Theirs);
    const std::string left = folder.Read("MY MACROS.KLX");
    host.ClearMessages();
    c.Command(*editor);
    EXPECT_EQ(folder.Read("MY MACROS.KLX"), left);
    ASSERT_FALSE(host.Messages().empty());
    EXPECT_EQ(host.Messages().back().Text,
              "The macro file has been changed by another program, and the macro \"Twin\" can no longer be told apart "
              "from an identical copy of it.  Nothing has been changed.");
    // The list shows the file as it is, the copy that is left chosen.
    EXPECT_EQ(editor->List().Rows(), static_cast<int>(5 + c.Theirs.size()));
    EXPECT_EQ(editor->SelectedMacro(), 6);
    EXPECT_EQ(editor->MyGrid.Row(), row);
    editor.reset();
  }
}

// A switched-off copy of a global hot-key macro (the work kept beside
// LoomRun's version) holds no key: both editors open the original with
// Global chosen and free. A copy switched on holds the key as before.
TEST_F(EditorMainWinTest, ASwitchedOffCopyLeavesTheOriginalItsGlobalScope) {
  const TMacroRec apple = Macro("Apple", Key("Ctrl+N"));
  TMacroRec copy = apple;
  copy.Nickname = "Apple kept";
  for (const std::uint8_t copyActive : {0, 1}) {
    copy.Active = copyActive;
    WriteMacros({apple, copy});
    Start();
    struct Seen {
      int Shared = -1;
      bool GlobalChosen = false, GlobalFree = false;
    };
    const auto look = [](auto& d, Seen& seen) {
      seen.Shared = d.KeyShared;
      seen.GlobalChosen = d.Global.Checked();
      seen.GlobalFree = d.Global.Enabled();
      d.CancelButton.Click();
    };
    Seen script, direct;
    host.OnModal<script::TDoScripting>([&](script::TDoScripting& d) { look(d, script); });
    host.OnModal<activation::TModHotKeys>([&](activation::TModHotKeys& d) { look(d, direct); });
    editor->SelectMacro(6);
    editor->ScriptButton.Click();
    editor->SelectMacro(6);
    editor->ModifyButton.Click();
    for (const Seen* seen : {&script, &direct}) {
      SCOPED_TRACE(testing::Message() << "copy active " << int{copyActive} << ", "
                                      << (seen == &script ? "script editor" : "direct editor"));
      EXPECT_EQ(seen->Shared, copyActive);
      EXPECT_EQ(seen->GlobalChosen, copyActive == 0);
      EXPECT_EQ(seen->GlobalFree, copyActive == 0);
    }
    editor.reset();
  }
}

// LoomRun changed the macro open in the script editor meanwhile: switched it
// off (the save keeps it off), changed it (the save is refused) or removed it
// (refused). What the user made is then offered as a new macro, which starts
// switched off beside a version of LoomRun's; with none kept, no macro is
// chosen, the one chosen being gone.
TEST_F(EditorMainWinTest, ASaveAfterLoomRunsChangeKeepsItsSwitchOrOffersTheWorkAsANewMacro) {
  const TMacroRec zebra = Macro("zebra", Key("Ctrl+B")), mid = Macro("mid", Key("Ctrl+O"));
  TMacroRec apple = Macro("Apple", Key("Ctrl+N"));
  apple.Script = "<REM:a><REM:b>";
  TMacroRec off = apple, changed = apple;
  off.Active = 0;
  changed.Script = "<REM:theirs>";
  const std::string removedText = "The macro \"Apple\" has been removed by another program.";
  const std::string changedText = "The macro \"Apple\" has been changed by another program since it was read here.";
  struct Case {
    const char* Name;
    std::vector<TMacroRec> Theirs;
    foundation::TEditorCommand Told;
    forms::ModalResult Answer;
    std::string Box;  // empty: none
    int Kept;         // the new macro's number (0: none)
    std::uint8_t KeptActive;
  };
  const Case cases[] = {
      {"switched off", {zebra, off, mid}, foundation::TEditorCommand::ReadItem, forms::mrNone, "", 0, 0},
      {"removed, kept", {zebra, mid}, foundation::TEditorCommand::ReloadAll, forms::mrYes,
       removedText + std::string(kKeepAsNewText), 8, 1},
      {"removed, not kept", {zebra, mid}, foundation::TEditorCommand::ReloadAll, forms::mrNo,
       removedText + std::string(kKeepAsNewText), 0, 0},
      {"changed, kept", {zebra, changed, mid}, foundation::TEditorCommand::ReadRecord, forms::mrYes,
       changedText + std::string(kKeepAsNewOffText), 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteMacros({zebra, apple, mid});
    Start();
    editor->SelectMacro(7);
    const int row = editor->MyGrid.Row();
    ASSERT_NE(row, 1);
    ASSERT_NE(row, editor->List().Rows());
    host.ClearMessages();
    MoveTheLastLineUpAndSave([&](script::TDoScripting&) {
      WriteMacros(c.Theirs);
      FromLoomRun(c.Told, 7);
    });
    if (c.Answer != forms::mrNone) host.QueueAnswer(c.Answer);
    editor->ScriptButton.Click();

    std::vector<std::string> boxes;
    for (const forms::MessageBoxRequest& m : host.Messages()) boxes.push_back(m.Text);
    EXPECT_EQ(boxes, c.Box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Box});
    if (c.Box.empty()) {
      // Saved where it was, and still off.
      EXPECT_EQ(Records(), 8u);
      EXPECT_EQ(Record(7).Script, "<REM:b><REM:a>");
      EXPECT_EQ(Record(7).Active, 0);
      EXPECT_TRUE(editor->List().Inactive(editor->MyGrid.Row()));
      EXPECT_EQ(editor->SelectedMacro(), 7);
      editor.reset();
      continue;
    }
    // LoomRun's version is untouched, and the work is a macro of its own.
    ASSERT_EQ(Records(), 5 + c.Theirs.size() + (c.Kept != 0 ? 1u : 0u));
    for (std::size_t i = 0; i < c.Theirs.size(); ++i)
      EXPECT_EQ(Record(static_cast<int>(6 + i)).Encode(), c.Theirs[i].Encode()) << "record " << 6 + i;
    if (c.Kept != 0) {
      EXPECT_EQ(Record(c.Kept).Nickname.View(), "Apple");
      EXPECT_EQ(Record(c.Kept).Script, "<REM:b><REM:a>");
      EXPECT_EQ(Record(c.Kept).Active, c.KeptActive);
      EXPECT_EQ(editor->SelectedMacro(), c.Kept);
    } else {
      EXPECT_EQ(editor->MyGrid.Row(), -1);
    }
    EXPECT_EQ(editor->List().Rows(), static_cast<int>(Records()));
    editor.reset();
  }
}

TEST_F(EditorListTest, AStoreThatCannotWriteLeavesFileTableAndLoomRunAsTheyWere) {
  Start();
  editor->SelectMacro(6);
  Heard();
  // Where the file was, something that is no file.
  const std::string bytes = folder.Read("MY MACROS.KLX");
  std::filesystem::remove(folder.File("MY MACROS.KLX"));
  std::filesystem::create_directory(folder.File("MY MACROS.KLX"));
  editor->ActivateButton.Click();
  EXPECT_EQ(library->Table().Get(hook::gd::MacroEnabled, 6), 1);
  EXPECT_EQ(editor->MenuActivate.Caption(), "Deacti&vate Macro");
  editor->ClearButton.Click();
  EXPECT_EQ(editor->List().Rows(), 9);
  EXPECT_EQ(host.Messages().back().Text, foundation::kSavingFailedText);
  EXPECT_TRUE(Heard().empty());

  // A failed append gives the count back.
  editor->NewMacro();
  editor->CurMacro.Activation = static_cast<foundation::TActivationCode>(Key("Ctrl+Q"));
  EXPECT_FALSE(editor->AppendNewMacro());
  EXPECT_EQ(library->Table().Get(hook::gd::MacroCount), 9);
  EXPECT_EQ(editor->Glob().Get(hook::gd::MacroCount), 9);
}

TEST_F(EditorListTest, OpenNewAndRecentFilesSwitchTheListAndTellLoomRun) {
  // Codes 2, 3 and 15 of what LoomRun was told.
  const auto switchCodes = [&] {
    Told codes;
    for (const auto& c : Heard())
      if (c.first == 2 || c.first == 3 || c.first == 15) codes.push_back(c);
    return codes;
  };
  Start();
  Heard();
  std::vector<std::string> offered;
  host.OnOpenFile([&](const forms::FileDialog& d) -> std::optional<std::string> {
    offered.push_back(d.Title + " " + d.Filter);
    return folder.File(offered.size() == 1 ? "OTHER.TXT" : "NEW.KLX");
  });
  host.OnSaveFile([&](const forms::FileDialog& d) -> std::optional<std::string> {
    offered.push_back(d.Title + " " + d.Filter);
    return folder.File("NEW.KLX");
  });
  EXPECT_TRUE(editor->MacroMenu.Pick("&File|&Open File"));
  EXPECT_EQ(host.Messages().back().Text, "Invalid file type selected.");
  EXPECT_EQ(Ini("Misc", "Current File"), folder.File("MY MACROS.KLX"));

  EXPECT_TRUE(editor->MacroMenu.Pick("&File|&New File"));
  EXPECT_EQ(offered, (std::vector<std::string>{"Open Keyloom File Keyloom (*.KLX)|*.KLX",
                                               "New Keyloom File Keyloom (*.KLX)|*.KLX"}));
  EXPECT_EQ(editor->Caption(), "Keyloom Editor (NEW)");
  EXPECT_EQ(editor->List().Rows(), 5);  // the system macros of a new file
  EXPECT_EQ(folder.Read("NEW.KLX").size(), 5 * foundation::kMacroRecSize);
  EXPECT_EQ(Ini("Misc", "Current File"), folder.File("NEW.KLX"));
  EXPECT_EQ(switchCodes(), (Told{Code(foundation::TRunCommand::ReloadAll),
                                 Code(foundation::TRunCommand::ReadMiscSettings)}));
  EXPECT_TRUE(editor->MenuLastFile1.Visible());
  EXPECT_FALSE(editor->MenuLastFile2.Visible());

  // Back through the recent file.
  EXPECT_TRUE(editor->MacroMenu.Pick("&File|" + editor->MenuLastFile1.Caption()));
  EXPECT_EQ(editor->Caption(), "Keyloom Editor (MY MACROS)");
  EXPECT_EQ(editor->List().Rows(), 9);
  EXPECT_EQ(switchCodes(), (Told{Code(foundation::TRunCommand::ReloadAll),
                                 Code(foundation::TRunCommand::ReadMiscSettings)}));
  EXPECT_EQ(editor->MenuLastFile1.Caption(), foundation::LastFileCaption(1, folder.File("NEW.KLX")));

  // A recent file that is gone is refused.
  std::filesystem::remove(folder.File("NEW.KLX"));
  EXPECT_TRUE(editor->MacroMenu.Pick("&File|" + editor->MenuLastFile1.Caption()));
  EXPECT_EQ(host.Messages().back().Text, "File does not exist.");
  EXPECT_EQ(editor->Caption(), "Keyloom Editor (MY MACROS)");
}

// The file dialogs of macro files open where the user's macro files are:
// the current file's folder, then the folder last chosen in one of them;
// never the folder the editor was started from.
TEST_F(EditorListTest, MacroFileDialogsOpenInTheMacroFilesFolder) {
  std::filesystem::create_directories(folder.File("kept"));
  WriteMacros({Macro("one", Key("Ctrl+A"))});
  Start();
  std::vector<std::string> offered;  // title: folder
  std::string answer;
  const auto respond = [&](const forms::FileDialog& d) -> std::optional<std::string> {
    offered.push_back(d.Title + ": " + d.InitialDir);
    if (answer.empty()) return std::nullopt;
    return answer;
  };
  host.OnOpenFile(respond);
  host.OnSaveFile(respond);
  host.OnModal<TMyExport>([&](TMyExport& d) {
    d.ListBox1.SetSelected(0, true);
    d.SaveFile.Click();
    d.SetModalResult(forms::mrCancel);
  });
  host.OnModal<TMyImport>([&](TMyImport& d) {
    d.OpenFile.Click();
    d.SetModalResult(forms::mrCancel);
  });
  const struct {
    const char* Pick;
    std::string Answer;
  } steps[] = {
      {"&File|&Open File", ""},
      {"&File|&New File", ""},
      {"&File|E&xport Macros", folder.File("kept/OUT.KLX")},
      {"&File|&Import Macros", ""},
      {"&File|&Open File", ""},
  };
  for (const auto& step : steps) {
    answer = step.Answer;
    EXPECT_TRUE(editor->MacroMenu.Pick(step.Pick)) << step.Pick;
  }
  EXPECT_EQ(offered, (std::vector<std::string>{
                         "Open Keyloom File: " + folder.Path(), "New Keyloom File: " + folder.Path(),
                         "Save Macro File: " + folder.Path(), "Import Keyloom Files: " + folder.File("kept"),
                         "Open Keyloom File: " + folder.File("kept")}));
  EXPECT_EQ(folder.Read("kept/OUT.KLX").size(), foundation::kMacroRecSize);
}

// The y of a category entry in the pane's list box, in its pixels.
int EntryY(const forms::ListBox& list, int index) {
  for (int y = 0; y < 400; ++y)
    if (list.ItemAtPos(5, y) == index) return y;
  ADD_FAILURE() << "no entry " << index;
  return -1;
}

std::vector<std::string> Entries(const forms::ListBox& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.Item(i));
  return names;
}

TEST_F(EditorListTest, TheCategoryPaneFiltersTheListAndTakesARowDroppedOnAnEntry) {
  TMacroRec zebra = Macro("zebra", Key("Ctrl+B"));
  zebra.Category = 2;
  WriteMacros({zebra, Macro("Apple", acSnip, "BTW"), Macro("mid", Key("Ctrl+A")), Macro("apple", foundation::acTimedMacro)});
  folder.Write("MY MACROS.KLC", "Home\r\n2\r\nWork\r\n3\r\n");
  Setting("Main Window", "Show Category", "Yes");
  Start();
  ASSERT_TRUE(editor->CatPanel.Visible());
  EXPECT_EQ(editor->MyGrid.Left(), editor->CatPanel.Width() + 1);
  EXPECT_EQ(Entries(editor->CatList),
            (std::vector<std::string>{" *All Categories* ", " *Unassigned* ", "Home", "Work"}));
  const auto choose = [&](int entry) {
    editor->CatList.SetItemIndex(entry);
    editor->CatList.OnClick();
  };
  choose(2);
  EXPECT_EQ(Column(colNickname), std::vector<std::string>{"zebra"});
  choose(1);
  EXPECT_EQ(editor->List().Rows(), 8);
  EXPECT_TRUE(editor->MenuAddCat.Enabled());

  // "mid" dropped on "Work": filed there, the sound (shipped with the
  // program) played, LoomRun told, and the unassigned list no longer shows it.
  const std::string shipped = Installed();
  editor->SelectMacro(8);
  Heard();
  ASSERT_TRUE(forms::DropOn(editor->CatList, editor->MyGrid, 5, EntryY(editor->CatList, 3)));
  EXPECT_EQ(Record(8).Category, 3);
  EXPECT_EQ(editor->List().Rows(), 7);
  EXPECT_EQ(editor->List().ReverseSort(8), -1);
  const auto sounds = desktop.Effects().Of<platform::sim::SoundEffect>();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].File, shipped + "/FLOOP.WAV");
  EXPECT_EQ(Heard(), Told{Code(foundation::TRunCommand::ReadRecord, 8)});
  // Below the last entry nothing takes the row.
  EXPECT_FALSE(forms::DropOn(editor->CatList, editor->MyGrid, 5, 399));

  // A category made in the pane shows at once; LoomRun's code 4 reloads the
  // file's categories and shows every macro again.
  host.OnModal<TDoCategory>([](TDoCategory& d) {
    d.CatName.SetText("Play");
    d.OkButtonClick();
  });
  editor->CatNew.Click();
  EXPECT_EQ(Entries(editor->CatList).back(), "Play");
  EXPECT_EQ(folder.Read("MY MACROS.KLC"), "Home\r\n2\r\nWork\r\n3\r\nPlay\r\n4\r\n");
  folder.Write("MY MACROS.KLC", "Home\r\n2\r\n");
  FromLoomRun(static_cast<foundation::TEditorCommand>(4), 0);
  EXPECT_EQ(Entries(editor->CatList), (std::vector<std::string>{" *All Categories* ", " *Unassigned* ", "Home"}));
  EXPECT_EQ(editor->List().Rows(), 9);

  // The appearance dialog hides the pane: the filter goes with it.
  choose(2);
  editor->Program().Settings.ShowCategory = false;
  editor->AppearanceApplied(true);
  EXPECT_FALSE(editor->CatPanel.Visible());
  EXPECT_EQ(editor->MyGrid.Left(), 1);
  EXPECT_EQ(editor->List().Rows(), 9);
  EXPECT_FALSE(editor->MenuAddCat.Enabled());
}

TEST_F(EditorListTest, TheRowsAreAsHighAsTheListsFontsNeed) {
  // Rows, header and icon column grow with the two fonts of the settings.
  const auto heights = [&](const char* size, const char* titleSize) {
    editor.reset();
    Setting("Grid Font", "Size", size);
    Setting("Grid Title Font", "Size", titleSize);
    Start();
    return std::tuple{editor->MyGrid.RowHeights(1), editor->MyGrid.RowHeights(0), editor->MyGrid.ColWidths(colIcon)};
  };
  const auto [row, header, icon] = heights("10", "10");
  const auto [bigRow, bigHeader, bigIcon] = heights("24", "10");
  EXPECT_GT(bigRow, row * 3 / 2);
  EXPECT_EQ(bigHeader, header);
  EXPECT_EQ(bigIcon, bigRow);
  EXPECT_GT(std::get<1>(heights("10", "24")), header * 3 / 2);
  // The icon column also holds its title, in the title's font.
  EXPECT_GT(std::get<2>(heights("8", "24")), std::get<2>(heights("8", "8")));
}

TEST_F(EditorListTest, LoomRunsNewCurrentFileComesWithItsCategoriesAndTheOldOneAmongTheRecent) {
  folder.Write("MY MACROS.KLC", "Home\r\n2\r\n");
  Start();
  const std::string old = folder.File("MY MACROS.KLX");
  folder.Write("OTHER.KLX", folder.Read("MY MACROS.KLX"));
  folder.Write("OTHER.KLC", "Games\r\n5\r\n");
  Setting("Misc", "Current File", folder.File("OTHER.KLX"));
  FromLoomRun(foundation::TEditorCommand::ReopenFile, 0);
  EXPECT_EQ(editor->Caption(), "Keyloom Editor (OTHER)");
  EXPECT_EQ(Entries(editor->CatList), (std::vector<std::string>{" *All Categories* ", " *Unassigned* ", "Games"}));
  EXPECT_TRUE(editor->MenuLastFile1.Visible());
  EXPECT_EQ(editor->MenuLastFile1.Caption(), foundation::LastFileCaption(1, old));
  EXPECT_EQ(editor->List().Rows(), 9);
  // Back through the recent file: its own categories again.
  EXPECT_TRUE(editor->MacroMenu.Pick("&File|" + editor->MenuLastFile1.Caption()));
  EXPECT_EQ(Entries(editor->CatList), (std::vector<std::string>{" *All Categories* ", " *Unassigned* ", "Home"}));
}

TEST_F(EditorListTest, SpeedButtonsTakeTheLetteredButtonsPlaceAndDoWhatTheirMenuItemsDo) {
  Start();  // "Use Speed" is on in fresh settings
  EXPECT_TRUE(editor->SpeedPanel.Visible());
  EXPECT_FALSE(editor->LetterPanel.Visible());
  EXPECT_EQ(editor->MyGrid.Top(), 35);
  editor->SelectMacro(8);
  editor->ActivateSpeed.Click();
  EXPECT_EQ(Record(8).Active, 1);
  EXPECT_EQ(editor->ActivateSpeed.Hint(), "Deactivate Macro");
  // System macros are changed only through their own dialog; commands still to come are off.
  editor->SelectMacro(1);
  EXPECT_FALSE(editor->DeleteSpeed.Enabled());
  EXPECT_FALSE(editor->CaptureSpeed.Enabled());
  EXPECT_TRUE(editor->AddSpeed.Enabled());
  EXPECT_TRUE(editor->SortSpeed.Enabled());

  editor.reset();
  Setting("Main Window", "Use Speed", "No");
  Start();
  EXPECT_FALSE(editor->SpeedPanel.Visible());
  EXPECT_TRUE(editor->LetterPanel.Visible());
  EXPECT_EQ(editor->MyGrid.Top(), 1);
}

TEST_F(EditorListTest, QuickInfoShowsTheRowsMacroAndKeepsAGuardedScriptHidden) {
  TMacroRec guarded = Macro("guarded", Key("Ctrl+G"));
  guarded.Script = "<PASSP:abc>secret text";
  TMacroRec open = Macro("open", Key("Ctrl+O"));
  open.Script = "plain text";
  WriteMacros({guarded, open});
  Start();
  struct Shown {
    std::string Nickname, Script;
    bool Hidden = false;
  };
  std::vector<Shown> shown;
  host.OnModal<TQuickInfo>([&](TQuickInfo& d) {
    shown.push_back({d.Line2.Caption(), d.Line6.Text(), d.ShowScript.Visible()});
    d.OkButtonClick();
  });
  editor->MyGrid.ClickCell(colNickname, editor->List().ReverseSort(6), forms::MouseButton::Right);
  editor->SelectMacro(7);
  EXPECT_TRUE(editor->MacroMenu.Pick("&Macro|&Quick Info"));
  // A right click on the header shows nothing.
  editor->MyGrid.ClickCell(colNickname, 0, forms::MouseButton::Right);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].Nickname, "guarded");
  EXPECT_EQ(shown[0].Script, "");
  EXPECT_TRUE(shown[0].Hidden);
  EXPECT_EQ(shown[1].Nickname, "open");
  EXPECT_EQ(shown[1].Script, "plain text");
  EXPECT_FALSE(shown[1].Hidden);
}

TEST_F(EditorListTest, ImportTextFileAddsItsItemsAndAlwaysGivesTheLockBack) {
  Setting("Network", "Network Mode", "Yes");
  Start();
  const auto lockFree = [&] {
    const std::string bytes = folder.Read("MY MACROS.KLN");
    const auto rec = foundation::TSyncRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return rec && rec->State == foundation::ssFree;
  };
  struct Case {
    const char* Name;
    forms::ModalResult Notice;
    std::optional<std::string> File;  // the text file's bytes; none: the dialog is cancelled
    std::vector<std::string> Added;   // nickname, activation text, script of each new record
    std::vector<std::string> Boxes;   // after the notice
  };
  const std::vector<Case> cases = {
      {"the notice cancelled", forms::mrCancel, "<ITEM NAME>x\r\nX\r\nx", {}, {}},
      {"the file dialog cancelled", forms::mrOk, std::nullopt, {}, {}},
      {"not an abbreviation file", forms::mrOk, "\r\n<ITEM NAME>x\r\nX\r\nx", {}, {std::string(kImportFormatText)}},
      {"a hot key and a Snipword", forms::mrOk,
       "<ITEM NAME>ctrl+q\r\nQuit\r\nbye\r\n<ITEM NAME>adr\r\nAddress\r\n1 Main St\r\nTown\r\n",
       {"Quit|Ctrl+Q|bye", "Address|adr|1 Main St\r\nTown"}, {}},
      {"a hot key the file uses already", forms::mrOk, "<ITEM NAME>Ctrl+B\r\nDup\r\ntext",
       {},
       {"A Global Hot Key for Ctrl+B already exists.  This macro will not be imported."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::size_t before = Records();
    folder.Write("ITEMS.TXT", c.File.value_or(""));
    int dialogs = 0;
    host.OnOpenFile([&](const forms::FileDialog& d) -> std::optional<std::string> {
      ++dialogs;
      EXPECT_EQ(d.Title + " " + d.Filter, "Text File Import Text File (*.TXT)|*.TXT");
      if (!c.File) return std::nullopt;
      return folder.File("ITEMS.TXT");
    });
    host.ClearMessages();
    host.QueueAnswer(c.Notice);
    EXPECT_TRUE(editor->MacroMenu.Pick("&File|&Import Text File"));
    ASSERT_FALSE(host.Messages().empty());
    EXPECT_EQ(host.Messages()[0].Caption, "Notice");
    std::vector<std::string> boxes;
    for (std::size_t i = 1; i < host.Messages().size(); ++i) boxes.push_back(host.Messages()[i].Text);
    EXPECT_EQ(boxes, c.Boxes);
    EXPECT_EQ(dialogs, c.Notice == forms::mrOk ? 1 : 0);
    std::vector<std::string> added;
    for (std::size_t n = before + 1; n <= Records(); ++n) {
      const TMacroRec r = Record(static_cast<int>(n));
      added.push_back(std::string(r.Nickname.View()) + "|" + ActivationText(r.Activation, r.Snipword.View()) + "|" +
                      r.Script);
    }
    EXPECT_EQ(added, c.Added);
    EXPECT_EQ(editor->List().Rows(), static_cast<int>(Records()));
    EXPECT_TRUE(lockFree());
  }
}

TEST_F(EditorListTest, ExportAsPlayableWritesTheScriptOfTheSelectedMacro) {
  TMacroRec hello = Macro("hello", Key("Ctrl+H"));
  hello.Script = "Hello<ENTER>";
  WriteMacros({hello});
  Start();
  editor->SelectMacro(6);
  std::string name = "OUT.TXT";
  host.OnSaveFile([&](const forms::FileDialog& d) -> std::optional<std::string> {
    EXPECT_EQ(d.Title, "Export As Playable Macro");
    return folder.File(name);
  });
  EXPECT_TRUE(editor->MacroMenu.Pick("&Macro|&Export As Playable Macro"));
  EXPECT_EQ(host.Messages().back().Text, "Invalid file type selected.");
  EXPECT_FALSE(std::filesystem::exists(folder.File(name)));
  name = "OUT.QLX";
  EXPECT_TRUE(editor->MacroMenu.Pick("&Macro|&Export As Playable Macro"));
  EXPECT_EQ(folder.Read("OUT.QLX"), "Hello<ENTER>");
}

TEST_F(EditorListTest, ADeactivationHeldUpByAnotherUsersLockWaitsForTheLock) {
  Setting("Network", "Network Mode", "Yes");
  Start();
  const auto holdLock = [&](std::int16_t state) {
    const std::string bytes = folder.Read("MY MACROS.KLN");
    auto rec = foundation::TSyncRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(rec);
    rec->State = state;
    rec->Heartbeat = desktop.Now();
    const auto enc = rec->Encode();
    folder.Write("MY MACROS.KLN", std::string(enc.begin(), enc.end()));
  };
  Heard();
  host.ClearMessages();
  holdLock(foundation::ssInUse);
  FromLoomRun(foundation::TEditorCommand::DeactivateMacro, 6);
  desktop.RunFor(4000);
  EXPECT_EQ(Record(6).Active, 1);
  EXPECT_TRUE(host.Messages().empty());
  holdLock(foundation::ssFree);
  desktop.RunFor(2000);
  EXPECT_EQ(Record(6).Active, 0);
  EXPECT_EQ(library->Table().Get(hook::gd::MacroEnabled, 6), 0);
  EXPECT_EQ(Heard(), (Told{Code(foundation::TRunCommand::ReadItem, 6),
                           Code(foundation::TRunCommand::RefreshFloatingMenus),
                           Code(foundation::TRunCommand::ReadGroup, hook::ggHotKeys)}));

  // A lock that stays held, its holder alive: the user is told, once.
  holdLock(foundation::ssInUse);
  FromLoomRun(foundation::TEditorCommand::DeactivateMacro, 7);
  for (int s = 0; s < 120; s += 2) {
    holdLock(foundation::ssInUse);
    desktop.RunFor(2000);
  }
  EXPECT_EQ(Record(7).Active, 1);
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Caption, "Macro Deactivate Error");
  EXPECT_NE(host.Messages()[0].Text.find("\"Apple\""), std::string::npos);
}

TEST_F(EditorMainWinTest, TheScriptingEditorWritesTheMovedLinesAndTellsLoomRun) {
  TMacroRec hello = Macro("hello", Key("Ctrl+H"));
  hello.Script = "<REM:a><REM:b>typed<ENTER>";
  WriteMacros({hello, Macro("menu", Key("Ctrl+M"), {}, true, foundation::scPopupMenu)});
  Start();
  editor->SelectMacro(6);
  Heard();
  MoveTheLastLineUpAndSave(
      [](script::TDoScripting& d) { EXPECT_EQ(d.Caption(), "Macro Scripting Editor  (Hot Key: Ctrl+H)"); });
  editor->ScriptButton.Click();
  TMacroRec expected = hello;
  expected.Script = "<REM:a>typed<ENTER><REM:b>";
  expected.LastModified = desktop.Clock().Now();
  // A record without Snipword options gets the settings' ones.
  expected.SnipCase = 3;
  expected.SnipKeep = 1;
  EXPECT_EQ(Record(6).Encode(), expected.Encode());
  const Told told = Heard();
  EXPECT_NE(std::find(told.begin(), told.end(), Code(foundation::TRunCommand::ReadRecord, 6)), told.end())
      << "LoomRun reads the record";
  EXPECT_NE(std::find(told.begin(), told.end(), Code(foundation::TRunCommand::ReadScriptPageSettings)), told.end());
  // A menu keeps no script: the command is not offered for it.
  editor->SelectMacro(7);
  EXPECT_FALSE(editor->ScriptButton.Enabled());
}

TEST_F(EditorWithLoomRunTest, LoomRunItselfPlaysTheMovedLinesInTheirNewOrder) {
  // The real LoomRun in place of the stand-in, on the same desktop: it reads
  // the record the editor saved and its hot key plays the new order, the
  // end of the repeat moved above the second line.
  TMacroRec hello = Macro("hello", Key("Ctrl+Alt+H"));
  hello.Script = "one<ENTER><REP3:01:000001:000001:0002:0:00:>two<ENTER><ENDREP>";
  WriteMacros({hello});
  const auto loomRun = StartLoomRun();
  ASSERT_TRUE(loomRun);
  desktop.RunFor(100);
  Start({"LoomEdit", "KLED", "/RH" + std::to_string(loomRun->Handle())});
  editor->SelectMacro(6);
  MoveTheLastLineUpAndSave();
  editor->ScriptButton.Click();
  ASSERT_EQ(Record(6).Script, "one<ENTER><REP3:01:000001:000001:0002:0:00:><ENDREP>two<ENTER>");

  platform::WindowSpec spec;
  spec.Title = "Untitled - Notepad";
  spec.Visible = true;
  spec.Bounds = {100, 50, 600, 450};
  const platform::Hwnd notepad = desktop.CreateWindow(desktop.AddProcess("notepad.exe"), spec);
  desktop.RunFor(100);
  namespace vk = platform::vk;
  using Keys = std::initializer_list<std::uint8_t>;
  for (std::uint8_t key : Keys{vk::CONTROL, vk::MENU, 'H'}) desktop.UserKey(key, true);
  for (std::uint8_t key : Keys{'H', vk::MENU, vk::CONTROL}) desktop.UserKey(key, false);
  desktop.RunFor(1000);
  EXPECT_EQ(desktop.Windows().Received(notepad).Text, "one\rtwo\r");
}

// The real LoomRun plays a macro whose "<MACDEL:" removes the macro chosen in
// the editor's list (or another): LoomRun tells code 6, then code 8 for each
// macro it read again, then 21, each 8 while the editor's store still holds
// the records where they were. A macro above the chosen one going keeps the
// choice, as the editor's own Remove of it does; the chosen one going leaves
// no row chosen and no command on a macro (the editor's own Remove, which the
// user asked for, chooses the row it stood in); the category shown stays.
TEST_F(EditorWithLoomRunTest, LoomRunsRemovalKeepsTheChosenMacroOrLeavesNoneChosen) {
  // Jay sorts in row 8 with the system macros' Ctrl+Alt+Shift keys after it;
  // after the removal Twin holds Jay's number.
  std::vector<TMacroRec> macros;
  for (const char* key : {"Alt+A", "Alt+B", "Alt+C", "Alt+D", "Alt+E", "Alt+F", "Alt+G"})
    macros.push_back(Macro(std::string("on ") + key, Key(key)));
  macros.push_back(Macro("Jay", Key("Alt+J")));
  macros.push_back(Macro("Twin", Key("Ctrl+T")));
  macros.push_back(Macro("Twin", Key("Ctrl+T")));
  TMacroRec killer = Macro("Killer", Key("Ctrl+Alt+X"));
  killer.Script = "<MACDEL:Jay>";
  killer.ScriptLength = static_cast<std::uint16_t>(killer.Script.size());
  macros.push_back(killer);
  TMacroRec kay = Macro("Kay", Key("Ctrl+K"));
  kay.Category = 3;
  macros.push_back(kay);
  // The same file with Jay (and the categories' Jay) in Work.
  std::vector<TMacroRec> filed = macros;
  filed[7].Category = 3;

  struct Case {
    const char* Name;
    const std::vector<TMacroRec>* File;
    int Chosen;     // the macro chosen, by number
    int Category;   // the categories pane's entry chosen, 0 for all
    const char* Ends;  // the row, its nickname and commands, the category shown
    const char* LoomRunEnds;  // where LoomRun's removal ends
  };
  const Case cases[] = {
      {"the chosen macro, system rows after it", &macros, 13, 0, "row 8 Terminate Keyloom:, category -1",
       "row -1 :, category -1"},
      {"a macro above the chosen one", &macros, 17, 0, "row 14 Kay: Remove Activate Copy Script Modify, category -1",
       "row 14 Kay: Remove Activate Copy Script Modify, category -1"},
      {"the chosen macro in a category", &filed, 13, 3, "row 1 Kay: Remove Activate Copy Script Modify, category 3",
       "row -1 :, category 3"},
  };
  const auto ends = [this] {
    TMainWin& e = *editor;
    std::string out = "row " + std::to_string(e.MyGrid.Row()) + " " + e.List().CellText(colNickname, e.MyGrid.Row()) + ":";
    const std::pair<const char*, const forms::Button*> commands[] = {
        {"Remove", &e.ClearButton}, {"Activate", &e.ActivateButton}, {"Copy", &e.CopyButton},
        {"Script", &e.ScriptButton}, {"Modify", &e.ModifyButton}};
    for (const auto& [name, button] : commands)
      if (button->Enabled()) out += std::string(" ") + name;
    return out + ", category " + std::to_string(e.Categories.CurCategory);
  };
  const auto begin = [this](const Case& c, std::vector<std::string> args) {
    WriteMacros(*c.File);
    folder.Write("MY MACROS.KLC", "Home\r\n2\r\nWork\r\n3\r\n");
    Start(std::move(args));
    editor->Categories.CatListClick(c.Category);
    editor->SelectMacro(c.Chosen);
  };
  Setting("Main Window", "Show Category", "Yes");

  // The editor's own Remove, LoomRun's stand-in beside it.
  std::vector<std::string> own;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    begin(c, Args());
    if (c.Chosen == 13) {
      host.QueueAnswer(forms::mrYes);
      editor->ClearButton.Click();
    } else {
      // Jay goes while another macro is chosen: chosen, removed, the other chosen again.
      editor->SelectMacro(13);
      host.QueueAnswer(forms::mrYes);
      editor->ClearButton.Click();
      editor->SelectMacro(16);
    }
    ASSERT_EQ(Records(), c.File->size() + 4);
    own.push_back(ends());
    editor.reset();
  }

  // The real LoomRun plays Killer by its hot key.
  const auto loomRun = StartLoomRun();
  ASSERT_TRUE(loomRun);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.Name);
    begin(c, {"LoomEdit", "KLED", "/RH" + std::to_string(loomRun->Handle())});
    // LoomRun reads the case's file too.
    editor->PostToPlayer(foundation::TRunCommand::ReloadAll);
    desktop.RunFor(100);
    namespace vk = platform::vk;
    using Keys = std::initializer_list<std::uint8_t>;
    for (std::uint8_t key : Keys{vk::CONTROL, vk::MENU, 'X'}) desktop.UserKey(key, true);
    for (std::uint8_t key : Keys{'X', vk::MENU, vk::CONTROL}) desktop.UserKey(key, false);
    desktop.RunFor(2000);
    ASSERT_EQ(Records(), c.File->size() + 4) << "LoomRun removed nothing";
    EXPECT_EQ(own[i], c.Ends);
    EXPECT_EQ(ends(), c.LoomRunEnds);
    EXPECT_EQ(editor->CatList.ItemIndex(), c.Category);
    editor.reset();
  }
}

TEST_F(EditorWithLoomRunTest, LoomRunsEndKeepsWhatTheEditorSavedAtItsClose) {
  // LoomRun starts first and ends last, saving every section from what it
  // read at its start; the user's answer to the sample question and the
  // editor's size, saved when the editor closed, still stand after it.
  Setting("Misc", "First Time", "Yes");
  const auto loomRun = StartLoomRun();
  ASSERT_TRUE(loomRun);
  desktop.RunFor(100);
  host.QueueAnswer(forms::mrNo);
  Start({"LoomEdit", "KLED", "/RH" + std::to_string(loomRun->Handle())});
  editor->SetClientSize(700, 500);
  editor->Close();
  ASSERT_TRUE(edit.Windows().PumpUntil([&] { return edit.Windows().QuitReceived(); }, 1000));
  ASSERT_EQ(Ini("Misc", "First Time"), "No");
  ASSERT_EQ(Ini("Main Window", "Width"), "700");
  loomRun->Close();
  EXPECT_EQ(Ini("Misc", "First Time"), "No");
  EXPECT_EQ(Ini("Main Window", "Width"), "700");
  EXPECT_EQ(Ini("Main Window", "Height"), "500");
}

}  // namespace
}  // namespace editor

namespace editor {
namespace {

// The first run asks once whether to load the sample file: Yes copies the
// shipped sample into the data folder as a new private file (a copy the user
// has there already is kept as it is), switches to it and tells LoomRun; No
// keeps the file; "First Time" is cleared either way, and a sample file that
// is missing is told, not made.
TEST_F(EditorMainWinTest, TheFirstRunOffersTheSampleFileOnce) {
  const std::string shipped = testsupport::MacroFileBytes({Macro("Sample", Key("Ctrl+Alt+S"))});
  const std::string own = testsupport::MacroFileBytes({Macro("My Sample", Key("Ctrl+Alt+M")), Macro("Sample", Key("Ctrl+Alt+S"))});
  struct Case {
    const char* Name;
    bool Shipped;
    const std::string* Own;  // the user's copy in the data folder before, if any
    forms::ModalResult Answer;
    const char* CaptionAfter;
    const char* Box;  // the box after the question, if any
    // The user's copy afterwards begins with these macros (the load adds the
    // system macros behind them), if there is one; made by the editor or not.
    const std::string* OwnAfter;
    bool Made;
  };
  const Case cases[] = {
      {"no", true, nullptr, forms::mrNo, "Keyloom Editor (MY MACROS)", nullptr, nullptr, false},
      {"yes", true, nullptr, forms::mrYes, "Keyloom Editor (Samples)", nullptr, &shipped, true},
      {"yes with the user's copy there", true, &own, forms::mrYes, "Keyloom Editor (Samples)", nullptr, &own, false},
      {"yes, only the user's copy", false, &own, forms::mrYes, "Keyloom Editor (Samples)", nullptr, &own, false},
      {"yes without a sample file", false, nullptr, forms::mrYes, "Keyloom Editor (MY MACROS)", "could not be found.",
       nullptr, false},
  };
  const std::string programData = Installed();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    editor.reset();
    host.ClearMessages();
    Setting("Misc", "First Time", "Yes");
    Setting("Misc", "Current File", folder.File("MY MACROS.KLX"));
    std::filesystem::remove(folder.File("Samples.Klx"));
    std::filesystem::remove(programData + "/Samples.Klx");
    if (c.Shipped) folder.Write("share/keyloom-program/Samples.Klx", shipped);
    if (c.Own) folder.Write("Samples.Klx", *c.Own);
    host.QueueAnswer(c.Answer);
    Start();
    Told codes;
    for (const auto& told : Heard())
      if (told.first == 2 || told.first == 3 || told.first == 15) codes.push_back(told);
    ASSERT_FALSE(host.Messages().empty());
    EXPECT_EQ(host.Messages().front().Caption, " Sample File");
    EXPECT_TRUE(host.Messages().front().Text.starts_with("This appears to be your first time using Keyloom."));
    EXPECT_EQ(editor->Caption(), c.CaptionAfter);
    EXPECT_FALSE(editor->Program().Settings.FirstTime);
    if (c.Box) {
      ASSERT_EQ(host.Messages().size(), 2u);
      EXPECT_NE(host.Messages().back().Text.find(c.Box), std::string::npos) << host.Messages().back().Text;
    }
    EXPECT_EQ(std::filesystem::exists(folder.File("Samples.Klx")), c.OwnAfter != nullptr);
    if (c.OwnAfter) {
      EXPECT_TRUE(folder.Read("Samples.Klx").starts_with(*c.OwnAfter));
    }
    if (c.Made) {
      EXPECT_EQ(std::filesystem::status(folder.File("Samples.Klx")).permissions(),
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    if (c.Shipped) {
      EXPECT_EQ(folder.Read("share/keyloom-program/Samples.Klx"), shipped);
    }
    if (c.OwnAfter) {
      EXPECT_EQ(Ini("Misc", "Current File"), folder.File("Samples.Klx"));
      EXPECT_EQ(Ini("Misc", "First Time"), "No");
      EXPECT_EQ(codes, (Told{Code(foundation::TRunCommand::ReloadAll), Code(foundation::TRunCommand::RecomputeTimed),
                             Code(foundation::TRunCommand::ReadMiscSettings)}));
    } else {
      EXPECT_EQ(codes, Told{});
    }
    // The list shows the sample's macros only once it is the file, the
    // user's own where the user had a copy.
    const std::vector<std::string> names = Column(colNickname);
    EXPECT_EQ(std::find(names.begin(), names.end(), "Sample") != names.end(), c.OwnAfter != nullptr);
    EXPECT_EQ(std::find(names.begin(), names.end(), "My Sample") != names.end(), c.OwnAfter == &own);
    // Shown again, the window asks nothing more.
    const std::size_t boxes = host.Messages().size();
    editor->Show();
    EXPECT_EQ(host.Messages().size(), boxes);
  }
}

}  // namespace
}  // namespace editor
