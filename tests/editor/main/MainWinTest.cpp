// The editor's main window on the simulated desktop, beside a stand-in for
// LoomRun's main window that records what the editor tells it: start-up, the
// caption, the list, LoomRun's codes and the remove and activate commands.
#include "editor/main/MainWin.h"
#include "editor/script/Scripting.h"
#include "editor/commands/TimeDialogs.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "foundation/CommandCodes.h"
#include "foundation/FileSwitch.h"
#include "foundation/HotKeys.h"
#include "foundation/MacroStore.h"
#include "foundation/Settings.h"
#include "hook/GlobData.h"
#include "hook/HookLibrary.h"
#include "monitor/MainWin.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/MacroFileBytes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHost.h"

namespace editor {
namespace {

using foundation::TMacroRec;
using Told = std::vector<std::pair<platform::WParam, platform::LParam>>;

// A host whose boxes let the desktop run while they are open, as a real
// modal box pumps the program's messages.
class PumpingHost : public forms::TestHost {
 public:
  std::function<void()> DuringBox;
  forms::ModalResult MessageBox(const forms::MessageBoxRequest& box, forms::Form* owner) override {
    if (DuringBox) DuringBox();
    return TestHost::MessageBox(box, owner);
  }
};

TMacroRec Macro(std::string_view nickname, int activation, std::string_view snipword = {}, bool active = true,
                foundation::TScopeCode scope = foundation::scGlobal) {
  TMacroRec r;
  r.Nickname = nickname;
  r.Activation = static_cast<foundation::TActivationCode>(activation);
  r.Snipword = snipword;
  r.Scope = scope;
  r.Active = active ? 1 : 0;
  r.IconName = "MAIN";
  return r;
}

int Key(std::string_view name) { return foundation::HotKeyCodeOfName(name); }

class EditorMainWinTest : public ::testing::Test {
 protected:
  EditorMainWinTest() {
    desktop.Clock().SetDateTime(base::EncodeDateTime(2026, 12, 14, 9, 5, 7));
    WriteMacros({});
    Setting("Misc", "Current File", folder.File("MY MACROS.KLX"));
  }
  void Setting(std::string_view section, std::string_view key, std::string_view value) {
    edit.Profile().WriteString(section, key, value, foundation::kSettingsFile);
  }
  std::string Ini(std::string_view section, std::string_view key) {
    return edit.Profile().GetString(section, key, "-", 255, foundation::kSettingsFile);
  }
  // The file: the five system macros, then `macros` from number 6 on.
  void WriteMacros(const std::vector<TMacroRec>& macros) {
    std::vector<TMacroRec> all;
    for (int i = 0; i < 5; ++i) {
      TMacroRec r = Macro("", 262 + i, {}, true, foundation::scSystem);
      r.Title = std::string(1, static_cast<char>('1' + i));
      all.push_back(r);
    }
    all.insert(all.end(), macros.begin(), macros.end());
    folder.Write("MY MACROS.KLX", testsupport::MacroFileBytes(all));
  }
  TMacroRec Record(int n) {
    const std::string bytes = folder.Read("MY MACROS.KLX");
    return TMacroRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + foundation::MacroRecOffset(n));
  }
  std::size_t Records() { return folder.Read("MY MACROS.KLX").size() / foundation::kMacroRecSize; }
  std::vector<std::string> Args() { return {"LoomEdit", "KLED", "/RH" + std::to_string(player)}; }
  TMainWin& Start(std::vector<std::string> args = {}) {
    editor = std::make_unique<TMainWin>(context, folder.Path(), args.empty() ? Args() : std::move(args));
    EXPECT_EQ(editor->Start(), TMainWin::TStart::Running);
    editor->Show();
    return *editor;
  }
  std::vector<std::string> Column(int col) {
    std::vector<std::string> texts;
    for (int row = 1; row <= editor->List().Rows(); ++row) texts.push_back(editor->List().CellText(col, row));
    return texts;
  }
  // What LoomRun was told since the last call.
  Told Heard() {
    desktop.RunFor(0);
    return std::exchange(told, {});
  }
  static std::pair<platform::WParam, platform::LParam> Code(foundation::TRunCommand c, platform::LParam arg = 0) {
    return {static_cast<platform::WParam>(c), arg};
  }
  // The script editor, when it shows: `look` sees it, then its last line
  // moves up one and Save closes it.
  void MoveTheLastLineUpAndSave(std::function<void(script::TDoScripting&)> look = {}) {
    host.OnModal<script::TDoScripting>([look](script::TDoScripting& d) {
      if (look) look(d);
      const int last = d.Script.Count() - 1;
      d.Script.SetItemIndex(last);
      d.Script.SetSelected(last, true);
      d.ScriptClick();
      d.DoUpClick();
      d.OkButtonClick();
    });
  }
  void FromLoomRun(foundation::TEditorCommand code, platform::LParam arg) {
    run.Windows().PostMessage(editor->Handle(), foundation::kCommandMessage, static_cast<platform::WParam>(code), arg);
    desktop.RunFor(0);
  }

  testsupport::TempFolder folder;
  platform::sim::Desktop desktop{folder.Path()};
  platform::sim::Program& run = desktop.AddProgram("LoomRun");
  platform::sim::Program& edit = desktop.AddProgram("LoomEdit");
  PumpingHost host;
  forms::Context context{edit, host};
  Told told;
  platform::Hwnd player = run.Windows().CreateMessageWindow(
      "TLoomRunMain", [this](platform::Hwnd, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
        if (msg == foundation::kCommandMessage) told.emplace_back(wp, lp);
        return platform::LResult{0};
      });
  // LoomRun's side of the hook library: what the editor pushed.
  std::unique_ptr<hook::THookLibrary> library = hook::THookLibrary::Open(run.Kernel());
  std::unique_ptr<TMainWin> editor;
};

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
  host.ClearMessages();
  EXPECT_TRUE(editor->MacroMenu.Pick("&Help|&Contents"));
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Text, "The help page \"" + folder.File("help/index.html") + "\" could not be opened.");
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

TEST_F(EditorMainWinTest, LoomRunItselfPlaysTheMovedLinesInTheirNewOrder) {
  // The real LoomRun in place of the stand-in, on the same desktop: it reads
  // the record the editor saved and its hot key plays the new order, the
  // end of the repeat moved above the second line.
  run.Windows().DestroyWindow(player);
  library.reset();
  TMacroRec hello = Macro("hello", Key("Ctrl+Alt+H"));
  hello.Script = "one<ENTER><REP3:01:000001:000001:0002:0:00:>two<ENTER><ENDREP>";
  WriteMacros({hello});
  Setting("Misc", "Start Editor", "No");
  forms::TestHost runHost;
  monitor::TMainWin loomRun(run, runHost, folder.Path(), {"LoomRun"});
  ASSERT_EQ(loomRun.Start(), monitor::TMainWin::TStart::Running);
  desktop.RunFor(100);
  Start({"LoomEdit", "KLED", "/RH" + std::to_string(loomRun.Handle())});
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

}  // namespace
}  // namespace editor
