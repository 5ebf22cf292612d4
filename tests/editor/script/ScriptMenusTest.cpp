// The script editor's Commands menu, its printing and its test run, and the
// Properties page's schedule and scope pickers, on the test host: where a
// menu insert puts its line for each "Insert Method", that every menu item
// opens its own kind's dialog, the test-run file and the player started on
// it, the scope window or program a picker gives, and the printed pages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "editor/commands/Pickers.h"
#include "editor/commands/ScheduleDialog.h"
#include "editor/main/ScheduleText.h"
#include "editor/script/CommandsMenu.h"
#include "editor/script/Scripting.h"
#include "editor/script/TestRun.h"
#include "foundation/CommandCodes.h"
#include "foundation/HotKeys.h"
#include "foundation/Settings.h"
#include "tests/editor/main/LinkFixture.h"
#include "tests/editor/script/ScriptMacros.h"

namespace editor::script {
namespace {

using foundation::TMacroRec;

// The list control is set up completely before ScriptClick runs, so the handler sees the index and
// the selection already agreeing. Exactly one line ends up selected, even if others were before.
void Highlight(TDoScripting& d, int line) {
  d.Script.SetItemIndex(line);
  for (int i = 0; i < d.Script.Count(); ++i) d.Script.SetSelected(i, i == line);
  d.ScriptClick();
}

// The text of each page of a PDF file.
std::vector<std::string> PdfPages(const std::string& pdf) {
  std::vector<std::string> pages;
  // pdftotext writes to its standard output, which the pipe reads; its error output is dropped. If
  // no pipe can be opened the result is an empty list, which the caller's check on the page count
  // then reports.
  FILE* pipe = ::popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r");
  if (!pipe) return pages;
  std::string text;
  char buffer[4096];
  // fread may return fewer bytes than asked and adds no terminating zero, so each piece is
  // appended by its length n.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  ::pclose(pipe);
  // pdftotext ends a page with a form feed. The text up to each one becomes a page, so
  // "one\ftwo\f" gives two, and anything after the last form feed is left out.
  std::size_t from = 0;
  for (std::size_t ff; (ff = text.find('\f', from)) != std::string::npos; from = ff + 1)
    pages.push_back(text.substr(from, ff - from));
  return pages;
}

class ScriptMenusTest : public LinkFixture {
 protected:
  // A fixed clock keeps results that depend on the current time the same on each run.
  ScriptMenusTest() { desktop.Clock().SetDateTime(base::EncodeDateTime(2026, 12, 14, 10, 0)); }

  // Shows the editor on `cur` as an opener does and lets `user` act; a
  // window still open afterwards is left without saving.
  void Show(TMacroRec& cur, const std::function<void(TDoScripting&)>& user) {
    // Messages of an earlier window are cleared first, so Boxes() after this call tells of this
    // window alone, even when a test calls Show twice.
    host.ClearMessages();
    TDoScripting d(context, *this, cur);
    d.MacroType = MacroTypeOf(cur.Activation);
    // Each kind is reported as having a dialog, so no menu pick is turned away for the lack of
    // one.
    d.HasBridge = [](int) { return true; };
    // This takes the place of the command dialogs. It notes which kind was asked for, then answers
    // as the user would: an empty BridgeToken is Cancel and gives nothing, anything else is parsed
    // and its first line returned as the line the dialog made.
    d.RunBridge = [this](const commands::BridgeCall& call) -> std::optional<ScriptLine> {
      // A call that carries a line is a modification and is logged with a minus sign, so a test
      // expecting the plain kind also proves that a new line was asked for.
      Bridged.push_back(call.Line ? -call.Kind : call.Kind);
      if (BridgeToken.empty()) return std::nullopt;
      ScriptList made;
      BuildTheScript(made, BridgeToken, true);
      return made.Lines.front();
    };
    // The handler has to be registered before ShowModal, because the user's actions run while that
    // call is still in progress.
    host.OnModal<TDoScripting>([&](TDoScripting& w) {
      user(w);
      // The test may have closed the window itself with OK. Only a window still showing is
      // cancelled, and the answer No is queued beforehand when Changed is set, since closing then
      // asks whether to save.
      if (w.Dialog()->isVisible()) {
        if (w.Changed) host.QueueAnswer(forms::mrNo);
        w.CancelButtonClick();
      }
    });
    d.ShowModal();
  }

  std::vector<int> Bridged;  // kinds of the bridges run, negative for a modified line
  std::string BridgeToken = "<REM:n>";
};

TEST_F(ScriptMenusTest, AMenuInsertGoesWhereInsertMethodSaysAndMovesTheHighlight) {
  struct Row {
    int Method;
    int Highlighted;  // -1: none
    bool Ok;
    std::string Script;
    int CurLine;
  };
  // Six lines a … f; the dialog adds n.
  const std::vector<Row> rows = {
      {3, -1, true, R("abcdefn"), 6},  {3, 4, true, R("abcdefn"), 6},  {1, 4, true, R("abcdnef"), 4},
      {1, -1, true, R("nabcdef"), 0},  {2, 4, true, R("abcdenf"), 5},  {2, -1, true, R("anbcdef"), 1},
      {0, 4, true, R("abcdefn"), 6},   {7, 4, true, R("abcdefn"), 6},  {2, 4, false, R("abcdef"), 5},
      {1, 4, false, R("abcdef"), 4},   {3, -1, false, R("abcdef"), 5}, {-1, 2, false, R("abcdef"), 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("Insert Method " + std::to_string(row.Method) + ", line " + std::to_string(row.Highlighted) +
                 (row.Ok ? ", OK" : ", Cancel"));
    // Both the setting and the dialog's answer must be in place before the window opens, as the
    // menu marks are checked at once.
    ctx.Settings.InsertMethod = row.Method;
    BridgeToken = row.Ok ? "<REM:n>" : "";
    TMacroRec cur = Macro(foundation::acNone, R("abcdef"));
    Show(cur, [&](TDoScripting& d) {
      // Each mark is compared with one exact value, so for 0, 7 and -1 all three items must be
      // unmarked.
      EXPECT_EQ(d.MenuInsBefore.Checked(), row.Method == 1);
      EXPECT_EQ(d.MenuInsAfter.Checked(), row.Method == 2);
      EXPECT_EQ(d.MenuInsAtEnd.Checked(), row.Method == 3);
      if (row.Highlighted >= 0) Highlight(d, row.Highlighted);
      EXPECT_TRUE(d.MainMenu1.Pick("C&ommands|Te&xt / Mouse|Enter a Comment or &Remark"));
      // The highlight is read straight after the pick, before OK closes the window; the script
      // itself can be compared only after OK has written it to the macro.
      EXPECT_EQ(d.Lines.CurLine, row.CurLine);
      EXPECT_EQ(d.Changed == 1, row.Ok) << "an added line is asked about on closing";
      d.OkButtonClick();
    });
    EXPECT_EQ(cur.Script, row.Script);
  }
}

TEST_F(ScriptMenusTest, TheInsertionItemsSetInsertMethodWhichTheWindowSavesOnClosing) {
  TMacroRec cur = Macro(foundation::acNone, R("ab"));
  // Starting from 3 makes both picks real changes, so the marks seen afterwards cannot be left
  // over from the start.
  ctx.Settings.InsertMethod = 3;
  Show(cur, [](TDoScripting& d) {
    // The three marks work as one group: choosing an item sets its own mark and clears the one
    // that was set before.
    EXPECT_TRUE(d.MainMenu1.Pick("C&ommands|&Insertion|Insert &Before Highlighted Command"));
    EXPECT_TRUE(d.MenuInsBefore.Checked());
    EXPECT_FALSE(d.MenuInsAtEnd.Checked());
    EXPECT_TRUE(d.MainMenu1.Pick("C&ommands|&Insertion|Insert &After Highlighted Command"));
    EXPECT_TRUE(d.MenuInsAfter.Checked());
    EXPECT_FALSE(d.MenuInsBefore.Checked());
  });
  // The last pick, After, is 2. It is looked for in the settings and in the INI text once the
  // window has closed, because closing is what saves it.
  EXPECT_EQ(ctx.Settings.InsertMethod, 2);
  EXPECT_NE(Ini().find("Insert Method=2"), std::string::npos);
}

TEST_F(ScriptMenusTest, EveryCommandsItemOpensItsKindsDialogForANewLineAndNotOnThePropertiesPage) {
  TMacroRec cur = Macro(foundation::acNone, "");
  Show(cur, [&](TDoScripting& d) {
    // Walking the menu's own table means that a command added there is tested without touching
    // this loop. Path, caption and kind come from the same row.
    for (const CommandMenuRow& row : CommandMenuRows()) {
      SCOPED_TRACE(std::string(row.Name));
      Bridged.clear();
      EXPECT_TRUE(d.MainMenu1.Pick("C&ommands|" + std::string(row.Path) + "|" + std::string(row.Caption)));
      // The log must hold exactly one entry and a positive one: one dialog opened, of this row's
      // kind, for a new line. The clear before the pick is what makes that comparison possible.
      EXPECT_EQ(Bridged, std::vector<int>{row.Kind});
    }
    // Without dial-up on the desktop its item only says so.
    desktop.Devices().DialUp.Available = false;
    // The log still holds the kind of the last table row, so it is emptied before checking that no
    // dialog opens.
    Bridged.clear();
    // The pick itself succeeds, so the item stays usable without dial-up; what differs is that a
    // warning comes in place of the dialog.
    EXPECT_TRUE(d.MainMenu1.Pick("C&ommands|System / Wind&ows|&Dial-Up Networking"));
    EXPECT_TRUE(Bridged.empty());
    // A failed ASSERT leaves just this lambda, so Show still gets to close the window.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("Warning: Dial-Up Connections cannot be performed", 0), 0u);
    d.MainPage.SetActivePage(d.ScriptProperties);
    // The page's change handler is called here by hand after the page is set, so that the menu
    // state belongs to the Properties page before the pick is tried.
    d.MainPageChange();
    Bridged.clear();
    // Pick returning false means the item could not be chosen at all, which is stronger than an
    // empty log.
    EXPECT_FALSE(d.MainMenu1.Pick("C&ommands|Te&xt / Mouse|Enter a Comment or &Remark"));
    EXPECT_TRUE(Bridged.empty());
  });
}

TEST_F(ScriptMenusTest, TestRunWritesTheWholeScriptPrivatelyAndStartsThePlayerOnIt) {
  // More than a macro holds: the test run takes it all.
  std::string script;
  while (script.size() <= 6000) script += "<REM:a line of the test run>";
  // The loop stops at 215 remarks of 28 characters, 6020 in all, since 214 make 5992 and that is
  // still not above 6000. The macro itself starts with a single line, so the long script exists in
  // the window alone.
  TMacroRec cur = Macro(foundation::acNone, R("x"));
  const auto before = cur.Encode();
  const std::string file = ctx.InProgDir(kTestRunFile);
  // The directory set here is where the player is looked for, so it has to agree with the path the
  // launch plan is registered under.
  desktop.Processes().SetExecutableDir("/opt/keyloom");
  std::vector<platform::LaunchRequest> started;
  platform::sim::LaunchPlan player;
  // The launch is kept for inspection and answered with a made-up process number, so no real
  // program runs.
  player.Start = [&](const platform::LaunchRequest& r) {
    started.push_back(r);
    return std::uint32_t{4242};
  };
  desktop.Processes().PlanLaunch("/opt/keyloom/LoomRun", player);
  Show(cur, [&](TDoScripting& d) {
    // The lines are replaced directly, without an edit, which keeps cur at its one remark.
    d.Lines = {};
    BuildTheScript(d.Lines, script, true);
    d.TestRunClick();
    // The player is not started within the click. The simulated time has to run on before there is
    // a launch to look at.
    desktop.RunFor(kTestRunLeaveMs);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].Args, (std::vector<std::string>{"/QLX", file}));
    EXPECT_EQ(temp.Read("data/KLTEMP.QLX"), script);
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits. 0600 lets the owner read and write and gives group and
    // others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The next run replaces it, and an old file of wider mode lends it nothing.
    PlayerSays(foundation::smOver);
    ::chmod(file.c_str(), 0644);
    d.TestRunClick();
    desktop.RunFor(kTestRunLeaveMs);
    EXPECT_EQ(started.size(), 2u);
    // The file was widened to 0644 between the runs, so finding 0600 again shows that the second
    // run did not simply write into the old file and keep its mode.
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Without this word the run would still be in progress and the editor would refuse to close.
    PlayerSays(foundation::smOver);
    EXPECT_EQ(d.Saved, 0);
    EXPECT_TRUE(Boxes().empty());
  });
  // This can be checked only after Show has returned, because the file goes when the editor
  // closes.
  EXPECT_FALSE(std::filesystem::exists(file)) << "removed when the editor closes";
  // The encoded record is compared as a whole, so a test run may not alter any stored part of the
  // macro, not even its script.
  EXPECT_EQ(cur.Encode(), before);
}

TEST_F(ScriptMenusTest, ATestRunThatCannotWriteOrStartSaysSo) {
  TMacroRec cur = Macro(foundation::acNone, R("x"));
  desktop.Processes().SetExecutableDir("/opt/keyloom");
  platform::sim::LaunchPlan missing;
  // The plan makes the launch itself fail. The file has been written by then, so this covers the
  // failure that comes after the editor has stepped aside.
  missing.Fails = true;
  desktop.Processes().PlanLaunch("/opt/keyloom/LoomRun", missing);
  Show(cur, [&](TDoScripting& d) {
    d.TestRunClick();
    desktop.RunFor(kTestRunLeaveMs);
    EXPECT_FALSE(d.SteppedAside()) << "back for the box";
  });
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Error: Keyloom could not be started to run the macro.");

  // A directory now stands at the file's own path, and it is not empty, so it can neither be
  // opened for writing nor be replaced by a file.
  std::filesystem::create_directories(ctx.InProgDir("KLTEMP.QLX/inside"));
  Show(cur, [&](TDoScripting& d) {
    d.TestRunClick();
    // Here the failure comes before any waiting, so the editor must still be in place right after
    // the click.
    EXPECT_FALSE(d.SteppedAside());
    desktop.RunFor(kTestRunLeaveMs);
  });
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].rfind("Error: The test run file ", 0), 0u) << Boxes()[0];
  // The one launch counted is the failed one from the first half; the second half must not add
  // another.
  EXPECT_TRUE(desktop.Effects().LaunchEffects().size() == 1) << "no player without its file";
}

// A test run never plays into the editor: the script editor takes no input
// from the click on, stays where it is for the double-click time, then steps
// aside (minimised with the window it was opened over) before LoomRun is
// started; it starts no second run and does not close meanwhile. It comes
// back, enabled and with the focus where it was, when LoomRun says the play
// is over; when it says the file did not play before ours began (a refusal
// while ours plays is another file's); when another macro played, once that
// one is over, saying so; when LoomRun never takes the file up; and when
// LoomRun ends during the play or while the other macro plays.
TEST_F(ScriptMenusTest, ATestRunStepsAsideUntilLoomRunIsDoneWithIt) {
  using foundation::smAnotherPlays, foundation::smBegins, foundation::smNotPlayed, foundation::smOver;
  // Said is sent word by word in its order, then the window may go, then Then milliseconds pass.
  // Back tells whether the editor must have returned by that point, and Boxes defaults to none
  // because most rows expect no message.
  struct Row {
    const char* Name;
    std::vector<foundation::TSingleMacroPlay> Said;
    std::int64_t Then;  // ms waited after the words
    bool PlayerEnds;    // LoomRun's window goes meanwhile
    bool Back;
    std::vector<std::string> Boxes = {};
  };
  // The pairs differ in one thing each. smNotPlayed alone brings the editor back, but after
  // smBegins it does not. Waiting kTestRunTakeUpMs with no word at all ends the run, while twice
  // that time after smBegins does not. The notice about another macro is expected when the editor
  // stays away and when it returns after that macro, but not when LoomRun itself goes.
  const std::vector<Row> rows = {
      {"played", {smBegins, smOver}, 0, false, true},
      {"refused", {smNotPlayed}, 0, false, true},
      {"another file refused while ours plays", {smBegins, smNotPlayed}, 0, false, false},
      {"a long play", {smBegins}, 2 * kTestRunTakeUpMs, false, false},
      {"never taken up", {}, kTestRunTakeUpMs, false, true},
      {"LoomRun ended during the play", {smBegins}, 1500, true, true},
      {"another macro plays long",
       {smAnotherPlays},
       2 * kTestRunTakeUpMs,
       false,
       false,
       {"Notice: " + std::string(kAnotherPlaysText)}},
      // Words on another file meanwhile are not ours.
      {"another macro played",
       {smAnotherPlays, smBegins, smOver, smNotPlayed},
       0,
       false,
       true,
       {"Notice: " + std::string(kAnotherPlaysText)}},
      {"LoomRun ended while another macro played", {smAnotherPlays}, 1500, true, true},
  };
  desktop.Processes().SetExecutableDir("/opt/keyloom");
  int starts = 0;
  platform::sim::LaunchPlan player;
  player.Start = [&](const platform::LaunchRequest&) {
    ++starts;
    return std::uint32_t{4242};
  };
  desktop.Processes().PlanLaunch("/opt/keyloom/LoomRun", player);
  // The player's window belongs to a program of its own, so destroying it looks to the editor like
  // LoomRun ending.
  platform::sim::Program& loomRun = desktop.AddProgram("LoomRun");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    platform::WindowSpec spec;
    spec.ClassName = std::string(foundation::kPlayerWindowClass);
    spec.Title = "Keyloom Player";
    // A new window is made for each row, since some rows destroy theirs during the play.
    const platform::Hwnd playerWindow = loomRun.Windows().CreateWindow(spec, {});
    starts = 0;
    host.ClearMessages();
    // The owner stands for the window the editor was opened over. Show is not used here because it
    // has no such owner, and this test must see it minimised and restored.
    forms::Form owner(context);
    owner.Show();
    TMacroRec cur = Macro(foundation::acNone, R("ab"));
    TDoScripting d(owner, *this, cur);
    d.MacroType = MacroTypeOf(cur.Activation);
    host.OnModal<TDoScripting>([&](TDoScripting& w) {
      // The focus is put on a known control before the click, so its return can be checked at the
      // end.
      w.TestRun.SetFocus();
      w.TestRunClick();
      EXPECT_FALSE(w.Dialog()->isEnabled()) << "keys and clicks reach no control";
      EXPECT_FALSE(owner.Minimized()) << "a double click's second click lands on the editor";
      // The two waits straddle the limit: 50 ms before the double-click time the editor is still
      // in place, and 50 ms after it the editor has stepped aside.
      desktop.RunFor(forms::DoubleClickTime() - 50);
      EXPECT_FALSE(w.SteppedAside());
      desktop.RunFor(100);
      EXPECT_TRUE(w.SteppedAside());
      EXPECT_TRUE(owner.Minimized());
      EXPECT_FALSE(w.Dialog()->isEnabled());
      desktop.RunFor(kTestRunLeaveMs);
      EXPECT_EQ(starts, 1);
      // Both handlers are called directly, past the disabled window, so it is their own refusal
      // that is tested and not just the blocked input.
      w.TestRunClick();
      w.CancelButtonClick();
      desktop.RunFor(kTestRunLeaveMs);
      EXPECT_EQ(starts, 1) << "no second run meanwhile";
      EXPECT_TRUE(w.Dialog()->isVisible()) << "no close meanwhile";
      EXPECT_EQ(temp.Read("data/KLTEMP.QLX"), R("ab")) << "the file stays while LoomRun may read it";

      for (foundation::TSingleMacroPlay word : row.Said) PlayerSays(word);
      // The window goes before the time runs on, which gives the editor the row's 1500 ms to
      // notice that LoomRun has ended.
      if (row.PlayerEnds) loomRun.Windows().DestroyWindow(playerWindow);
      desktop.RunFor(row.Then);
      EXPECT_EQ(w.SteppedAside(), !row.Back);
      EXPECT_EQ(owner.Minimized(), !row.Back);
      EXPECT_EQ(w.Dialog()->isEnabled(), row.Back);
      // Rows in which the editor is still away cannot start another run. For the others a second
      // start proves that the earlier run left nothing behind that blocks it.
      if (row.Back) {
        EXPECT_EQ(w.Dialog()->focusWidget(), w.TestRun.Widget()) << "the focus is where it was";
        w.TestRunClick();
        desktop.RunFor(kTestRunLeaveMs);
        EXPECT_EQ(starts, 2) << "the next run starts";
      }
      // The run ends, whatever it waits for.
      PlayerSays(smOver);
      PlayerSays(smNotPlayed);
      w.CancelButtonClick();
    });
    d.ShowModal();
    // The whole list is compared, so an unexpected extra box fails a row as much as a missing one.
    EXPECT_EQ(Boxes(), row.Boxes);
    EXPECT_EQ(d.Saved, 0);
    EXPECT_FALSE(std::filesystem::exists(ctx.InProgDir(kTestRunFile)));
    // Rows with PlayerEnds have already destroyed this window; the others must do it here, or the
    // next row would find two player windows.
    if (!row.PlayerEnds) loomRun.Windows().DestroyWindow(playerWindow);
  }
}

// The run plays into the window the user worked in before the editor: the
// front one of the shown windows that are neither the editor's nor
// LoomRun's, remembered at the click. Where the focus went meanwhile (a
// double click's second click landing on another window) does not count; a
// window that is gone by then, or minimised, is not brought back.
TEST_F(ScriptMenusTest, ATestRunPlaysIntoTheWindowTheUserWorkedInBefore) {
  desktop.Processes().SetExecutableDir("/opt/keyloom");
  platform::Hwnd frontAtStart = platform::kNoWindow;
  platform::sim::LaunchPlan player;
  // The front window is read at the moment of the launch, because that is the window the play
  // would go into. Reading it later would show whatever came to the front afterwards.
  player.Start = [&](const platform::LaunchRequest&) {
    frontAtStart = program.Windows().GetForegroundWindow();
    return std::uint32_t{4242};
  };
  desktop.Processes().PlanLaunch("/opt/keyloom/LoomRun", player);
  platform::sim::Program& apps = desktop.AddProgram("xterm");
  platform::sim::Program& loomRun = desktop.AddProgram("LoomRun");
  // The windows are created visible, as a hidden one could not be the window the user worked in.
  // The class can be given so that the same helper also makes LoomRun's windows.
  const auto window = [](platform::sim::Program& p, const char* title, std::string className = "XTerm") {
    platform::WindowSpec spec;
    spec.Title = title;
    spec.ClassName = std::move(className);
    spec.Visible = true;
    return p.Windows().CreateWindow(spec, {});
  };
  // This window is shown as well, so it is a candidate that must be passed over for belonging to
  // the player.
  const platform::Hwnd playerWindow = window(loomRun, "Keyloom Player", std::string(foundation::kPlayerWindowClass));
  struct Windows {
    platform::Hwnd A, B, C;
  };
  // Before runs ahead of the editor's opening, Meanwhile between the click and the moment the
  // editor steps aside. Front is a pointer to a member because the windows are made anew for each
  // row, after this table is built.
  struct Row {
    const char* Name;
    std::function<void(Windows&)> Before, Meanwhile;
    platform::Hwnd Windows::*Front;  // the window in front when LoomRun is started
  };
  const auto activate = [&](platform::Hwnd w) { apps.Windows().SetForegroundWindow(w); };
  // In the first row A is in front before the editor and B is activated after the click, yet A
  // must be in front at the launch. When A is destroyed or minimised meanwhile it is not brought
  // back, and B, activated just before, is expected. In the last row A was minimised before the
  // click, so C is the remembered one.
  const std::vector<Row> rows = {
      {"in front", [&](Windows& w) { activate(w.A); }, [&](Windows& w) { activate(w.B); }, &Windows::A},
      {"under LoomRun's floating menu",
       [&](Windows& w) {
         activate(w.A);
         const platform::Hwnd menu = window(loomRun, "Macros", "TFloatMenu");
         loomRun.Windows().SetTopmost(menu, true);
       },
       [&](Windows& w) { activate(w.B); },
       &Windows::A},
      {"gone meanwhile",
       [&](Windows& w) { activate(w.A); },
       [&](Windows& w) {
         activate(w.B);
         apps.Windows().DestroyWindow(w.A);
       },
       &Windows::B},
      {"minimised meanwhile",
       [&](Windows& w) { activate(w.A); },
       [&](Windows& w) {
         activate(w.B);
         apps.Windows().ShowWindow(w.A, platform::ShowCommand::Minimize);
       },
       &Windows::B},
      {"minimised before",
       [&](Windows& w) {
         activate(w.C);
         activate(w.A);
         apps.Windows().ShowWindow(w.A, platform::ShowCommand::Minimize);
         activate(w.C);
       },
       [&](Windows& w) { activate(w.B); },
       &Windows::C},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Windows w{window(apps, "A"), window(apps, "B"), window(apps, "C")};
    row.Before(w);
    // A reset is needed so that a row in which the player never starts cannot pass on the handle
    // left by the row before.
    frontAtStart = platform::kNoWindow;
    TMacroRec cur = Macro(foundation::acNone, R("x"));
    Show(cur, [&](TDoScripting& d) {
      d.TestRunClick();
      // Half the double-click time is still inside the period in which the editor stays where it
      // is, so Meanwhile plays the part of a second click that lands elsewhere.
      desktop.RunFor(forms::DoubleClickTime() / 2);
      row.Meanwhile(w);
      desktop.RunFor(kTestRunLeaveMs);
      EXPECT_EQ(frontAtStart, w.*row.Front);
      PlayerSays(foundation::smOver);
    });
    // The row that destroys A has already done so, hence the check before destroying. Removing all
    // three keeps windows of one row from being picked in the next.
    for (const platform::Hwnd h : {w.A, w.B, w.C})
      if (apps.Windows().IsWindow(h)) apps.Windows().DestroyWindow(h);
  }
  loomRun.Windows().DestroyWindow(playerWindow);
}

TEST_F(ScriptMenusTest, SelectGivesTheScopeWindowOrTheSplitProgramName) {
  struct Row {
    const char* Name;
    foundation::TActivationCode Activation;
    foundation::TScopeCode Scope;
    std::string Chosen;  // empty: the picker is cancelled
    int OnTop;
    bool ListsWindows;
    std::function<void(TMacroRec&)> Expect;
    std::string Label;
  };
  // Hot keys share the number range of the activation codes, so a key's code can be cast to an
  // activation.
  const auto key = static_cast<foundation::TActivationCode>(foundation::HotKeyCodeOfName("Ctrl+Alt+H"));
  // For a window title macro the Title field is taken by the title, so the program name is split:
  // of 24 characters the first 10 go to Snipword, the next 9 to ProgramNameTail and the last 5 are
  // dropped. For a hot key the choice goes into Title, cut from 40 characters to 30. The label
  // must show the shortened text that is really stored.
  const std::vector<Row> rows = {
      {"window title, program split 10 + 9", foundation::acWindowTitle, foundation::scProgram,
       "abcdefghijKLMNOPQRSxyzuv", 1, false,
       [](TMacroRec& r) { r.Snipword = "abcdefghij"; r.ProgramNameTail = "KLMNOPQRS"; r.TopmostOnly = 1; },
       "Program Name: abcdefghijKLMNOPQRS"},
      {"hot key, window title cut to 30", key, foundation::scWindow, std::string(40, 'w'), 0, true,
       [](TMacroRec& r) { r.Title = std::string(30, 'w'); r.TopmostOnly = 0; }, "Window Title: " + std::string(30, 'w')},
      {"hot key, program", key, foundation::scProgram, "gedit", 1, false,
       [](TMacroRec& r) { r.Title = "gedit"; r.TopmostOnly = 1; }, "Program Name: gedit"},
      {"cancelled", key, foundation::scWindow, "", 0, true, [](TMacroRec&) {}, "Window Title: Old"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TMacroRec cur = Macro(row.Activation, R("a"));
    cur.Scope = row.Scope;
    cur.Title = row.Activation == foundation::acWindowTitle ? "Untitled - Notes" : "Old";
    cur.TopmostOnly = 1;
    // The expected record begins as a full copy and Expect changes just the fields the choice
    // should touch, so the final comparison also shows that the other fields stayed as they were.
    TMacroRec want = cur;
    row.Expect(want);
    host.OnModal<commands::TDoSpecWind>([&](commands::TDoSpecWind& p) {
      EXPECT_FALSE(p.Running.Enabled());
      EXPECT_EQ(p.ListWindows, row.ListsWindows);
      // Leaving before the fields are set makes this a plain cancel; the stored Title "Old" and
      // its label must survive it.
      if (row.Chosen.empty()) return p.CancelButton.Click();
      p.TitleText = row.Chosen;
      p.OnTopOnly = row.OnTop;
      p.SetModalResult(forms::mrOk);
    });
    bool changed = false;
    std::string label;
    Show(cur, [&](TDoScripting& d) {
      d.MainPage.SetActivePage(d.ScriptProperties);
      EXPECT_TRUE(d.ChooseWinProg.Enabled());
      if (row.Activation == foundation::acWindowTitle) d.SnipwordName.SetText("Untitled - Notes");
      d.ChooseWinProg.Click();
      // Both values are taken while the window exists, since it is gone once Show returns.
      changed = d.Changed == 1;
      label = d.WinProgSelect.Caption();
      d.OkButtonClick();
    });
    // This covers the cancelled row as well: opening the picker marks the macro as changed even
    // when nothing is chosen.
    EXPECT_TRUE(changed);
    EXPECT_EQ(label, row.Label);
    // The time stamp is copied over from the result, which leaves it out of the comparison of the
    // encoded records.
    want.LastModified = cur.LastModified;
    EXPECT_EQ(cur.Encode(), want.Encode());
  }
}

TEST_F(ScriptMenusTest, SetScheduleShowsTheNewScheduleAndAsksOnClosingOnlyAfterUpdate) {
  for (const bool update : {true, false}) {
    SCOPED_TRACE(update ? "Update" : "Cancel");
    TMacroRec cur = Macro(foundation::acTimedMacro, R("a"));
    DefaultTimer(cur, base::EncodeDateTime(2026, 12, 14));
    // The text of the default schedule is kept, because after Cancel the label must still read
    // exactly this.
    const std::string before = GetSched(cur);
    host.OnModal<commands::TDoSchedule>([&](commands::TDoSchedule& s) {
      if (!update) return s.CancelButton.Click();
      s.Weekly.SetChecked(true);
      // Index 3 is Wednesday, and index 0 of the AM/PM list is AM, as the expected text "Weekly at
      // 8:15AM on Wednesday" shows.
      s.WeeklyDayOfWeek.SetItemIndex(3);
      s.WeeklyHour.SetText("8");
      s.WeeklyMin.SetText("15");
      s.WeeklyPM.SetItemIndex(0);
      s.UpdateButton.Click();
    });
    std::string shown;
    bool changed = false;
    Show(cur, [&](TDoScripting& d) {
      EXPECT_TRUE(d.SetSchedule.Visible());
      d.SetSchedule.Click();
      shown = d.HotKeyLabel.Caption();
      changed = d.Changed == 1;
    });
    // The schedule is read from the label in the window. Nothing is saved here, since Show closes
    // the editor without keeping the change.
    EXPECT_EQ(shown, update ? "Weekly at 8:15AM on Wednesday" : before);
    EXPECT_EQ(changed, update);
  }
}

TEST_F(ScriptMenusTest, PrintScriptGivesEachCopyItsHeadingAndContinuesLongScriptsOnNewPages) {
  std::string script;
  for (int i = 0; i < 120; ++i) script += "<REM:line " + std::to_string(i) + ">";
  TMacroRec cur = Macro(static_cast<foundation::TActivationCode>(foundation::HotKeyCodeOfName("Ctrl+Alt+H")), script);
  cur.Nickname = "Printed";
  const std::string pdf = temp.File("script.pdf");
  // The handler answers the print dialog: it sends the output to a file that can be read back and
  // asks for two copies. It must be registered before the menu item is picked.
  host.OnPrintDialog([&](forms::PrintDialog& dialog, forms::Printer& printer) {
    printer.SetOutputFile(pdf);
    dialog.Copies = 2;
    return true;
  });
  Show(cur, [](TDoScripting& d) { EXPECT_TRUE(d.MainMenu1.Pick("&File|&Print Script")); });
  const std::vector<std::string> pages = PdfPages(pdf);
  // Two copies of a script longer than one page make at least four pages, and equal copies an even
  // number. Both checks guard the division below.
  ASSERT_GE(pages.size(), 4u);
  ASSERT_EQ(pages.size() % 2, 0u);
  // The text tool may space the heading's two parts its own way.
  const std::string heading = "Keyloom Script for Printed";
  const std::size_t perCopy = pages.size() / 2;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    // The heading must be on the first page of each copy and missing from the others. With 6 pages
    // perCopy is 3, so pages 0 and 3 carry it. The name and the key are looked for separately
    // because the spacing between them may vary.
    EXPECT_EQ(pages[p].find(heading) != std::string::npos, p % perCopy == 0);
    EXPECT_EQ(pages[p].find("(Ctrl+Alt+H)") != std::string::npos, p % perCopy == 0);
  }
  EXPECT_NE(pages[0].find("line 0"), std::string::npos) << pages[0];
  EXPECT_NE(pages[perCopy - 1].find("line 119"), std::string::npos);
  // The second copy must begin anew. Finding the last remark on its first page would mean that the
  // copies ran into each other.
  EXPECT_EQ(pages[perCopy].find("line 119"), std::string::npos);
}

TEST_F(ScriptMenusTest, PrinterFontDropsUnderlineAndTellsThePlayer) {
  TMacroRec cur = Macro(foundation::acNone, "");
  host.OnChooseFont([](const forms::FontDialog& dialog) -> std::optional<forms::FontSpec> {
    EXPECT_TRUE(dialog.Effects);
    // The answer starts from the font the dialog was opened with and changes just a few parts, as
    // a user would. Underline and strikeout are switched on so that there is something to drop.
    forms::FontSpec f = dialog.Font;
    f.Name = "Courier New";
    f.Size = 14;
    f.Bold = f.Underline = f.StrikeOut = true;
    return f;
  });
  Show(cur, [](TDoScripting& d) { EXPECT_TRUE(d.MainMenu1.Pick("&File|Printer &Font")); });
  EXPECT_EQ(ctx.Settings.PrintListFont.Name, "Courier New");
  EXPECT_TRUE(ctx.Settings.PrintListFont.Bold);
  // Bold is kept while both line effects are dropped, although the chosen font had all three set.
  EXPECT_FALSE(ctx.Settings.PrintListFont.Underline || ctx.Settings.PrintListFont.Strikeout);
  EXPECT_NE(Ini().find("Courier New"), std::string::npos);
  // The message may stand anywhere among the recorded posts, so other messages sent to the player
  // do not disturb the check.
  EXPECT_NE(std::find(Posts.begin(), Posts.end(), "16/0"), Posts.end());
}

}  // namespace
}  // namespace editor::script
