// Copying a macro to a new activation, moving it there and importing a
// playable macro file, through the main window's commands on the simulated
// desktop: what the file holds afterwards, what LoomRun is told, and what
// is refused with nothing written.
#include "editor/activation/CopyOrMove.h"
#include "editor/activation/SystemKeys.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editor/commands/KeptText.h"
#include "editor/commands/ScheduleDialog.h"
#include "editor/main/ScheduleText.h"
#include "foundation/SnipwordText.h"
#include "tests/editor/main/MainWinFixture.h"

namespace editor {
namespace {

using activation::TCopyOrMove;
using foundation::TRunCommand;
using Choice = std::function<void(TCopyOrMove&)>;

// Each test picks a macro in the main window, runs a command and lets a Choice act inside the
// copy-or-move dialog that opens. The To... helpers build those choices; Run registers the
// dialog's handler, presses OK, closes a refused dialog and returns its heading, last message and
// focused field. The tests then read the record back from the file and compare the messages
// LoomRun got. Restore puts the starting file back between cases, which keeps the record numbers
// fixed. ToKey keeps only a view of the name, so the name must outlive the choice.
Choice ToKey(std::string_view name) {
  return [name](TCopyOrMove& d) {
    d.HotKey.SetChecked(true);
    d.WMHotKeyIndex(Key(name));
  };
}
// Snipword and WinTitle share one entry field; the checked button decides how its text is taken.
Choice ToNamed(forms::RadioButton TCopyOrMove::*kind, std::string text) {
  return [kind, text](TCopyOrMove& d) {
    (d.*kind).SetChecked(true);
    d.SnipwordEntry.SetText(text);
  };
}
// Typed as the user types it, with letters the code page may lack.
Choice ToTyped(forms::RadioButton TCopyOrMove::*kind, const char* utf8) {
  return [kind, utf8](TCopyOrMove& d) {
    (d.*kind).SetChecked(true);
    // Goes to the Qt widget itself, so the field holds the Unicode letters as a user would type
    // them and the dialog has to deal with them on OK.
    static_cast<QLineEdit*>(d.SnipwordEntry.Widget())->setText(QString::fromUtf8(utf8));
  };
}
Choice ToKind(forms::RadioButton TCopyOrMove::*kind) {
  return [kind](TCopyOrMove& d) { (d.*kind).SetChecked(true); };
}
// The order is top, left, bottom, right. The values are passed as text, so that blanks, signs and
// malformed numbers reach the dialog's own parsing.
Choice ToArea(std::string top, std::string left, std::string bottom, std::string right) {
  return [=](TCopyOrMove& d) {
    d.UseMouse.SetChecked(true);
    d.RightButton.SetChecked(true);
    d.MTop.SetText(top);
    d.MLeft.SetText(left);
    d.MBottom.SetText(bottom);
    d.MRight.SetText(right);
  };
}
// Picks "no key" on purpose, which a menu macro accepts and stores as acNone. Checking HotKey
// alone, as ToKind does, counts as nothing selected and is refused.
Choice NoHotKey() {
  return [](TCopyOrMove& d) {
    d.HotKey.SetChecked(true);
    d.SetNone.SetChecked(true);
  };
}

class CopyOrMoveTest : public EditorMainWinTest {
 protected:
  CopyOrMoveTest() {
    // A copy or move to a timed macro opens the schedule; left without
    // "&Update" the macro keeps the schedule it came with.
    host.OnModal<commands::TDoSchedule>([](commands::TDoSchedule& d) { d.SetModalResult(forms::mrCancel); });
    TMacroRec timed = Macro("timed", foundation::acTimedMacro);
    // Monthly on day 3 is the mark by which a later test sees that the schedule came along with
    // the copy.
    timed.SchedKind = foundation::skMonthly;
    timed.SchedDay = 3;
    TMacroRec popup = Macro("popup", Key("Ctrl+M"), "N32 ", true, foundation::scPopupMenu);
    // The two menus have different item counts, 2 and 1, so a copy that lost its menu shows in
    // MenuCount.
    popup.MenuCount = 2;
    popup.MenuItems[0] = 6;
    popup.MenuItems[1] = 8;
    TMacroRec floating = Macro("floating", foundation::acFloatingMenu, "N32 ", true, foundation::scFloatingMenu);
    floating.MenuCount = 1;
    floating.MenuItems[0] = 6;
    TMacroRec hot = Macro("hot", Key("Ctrl+H"));
    hot.Script = "hello<ENTER>";
    // Being window-scoped, this macro may take Ctrl+H although the global "hot" holds it; two
    // cases depend on that.
    TMacroRec window = Macro("window", Key("Ctrl+J"), {}, true, foundation::scWindow);
    window.Title = "Notepad";
    macros_ = {hot, window, Macro("snip", foundation::acSnipword, "BTW"), timed, popup, floating};
    WriteMacros(macros_);
  }
  // The file as it was at the start, and the editor showing it.
  void Restore() {
    // The file is written first and the reload is sent after it, as the editor would otherwise go
    // on showing the records of the previous case.
    WriteMacros(macros_);
    FromLoomRun(foundation::TEditorCommand::ReloadAll, 0);
  }
  // Five system macros come first, so the first entry of macros_ is record 6 and the sixth is 11.
  // With these in place a copied or imported macro lands at 12. The numbers follow the order of
  // macros_.
  static constexpr int kHot = 6, kWindow = 7, kSnip = 8, kTimed = 9, kPopup = 10, kFloating = 11;

  // Runs a command with `choice` made in the dialog, then OK; a refused OK
  // is followed by Cancel. The dialog's heading, and its message if any.
  struct Outcome {
    std::string Heading, Message;
    std::string Focus;  // after a refused OK: the field that has the focus
  };
  Outcome Run(const std::function<void()>& command, const Choice& choice) {
    // Empties both lists first, so that the messages from Restore's reload or from an earlier case
    // do not count as this command's.
    Heard();
    host.ClearMessages();
    Outcome out;
    host.OnModal<TCopyOrMove>([&](TCopyOrMove& d) {
      // Taken before the choice runs, so it names the activation the macro came with.
      out.Heading = d.HotKeyLabel.Caption();
      choice(d);
      // OK pressed with the pointer, which gives it the focus.
      d.OkButton.SetFocus();
      d.OkButtonClick();
      // An accepted OK needs no Cancel, and Focus stays empty.
      if (d.Saved == 1) return;
      const std::pair<const forms::Control*, const char*> fields[] = {
          {&d.HotKeyEntry, "key"}, {&d.SnipwordEntry, "name"}, {&d.MTop, "top"},
          {&d.MLeft, "left"},      {&d.MBottom, "bottom"},     {&d.MRight, "right"}};
      for (const auto& [field, name] : fields)
        if (field->Focused()) out.Focus = name;
      // A refused OK leaves the dialog open; without Cancel the command would not return.
      d.CancelButton.Click();
    });
    command();
    // The last message counts here; tests that care about the number of messages or the first one
    // look at the host themselves.
    if (!host.Messages().empty()) out.Message = host.Messages().back().Text;
    return out;
  }
  Outcome Copy(int macro, const Choice& choice) {
    // The command works on the selected macro, so the selection has to come first. Import needs
    // none.
    editor->SelectMacro(macro);
    return Run([&] { editor->CopyButton.Click(); }, choice);
  }
  Outcome Move(int macro, const Choice& choice) {
    editor->SelectMacro(macro);
    return Run([&] { editor->MoveButton.Click(); }, choice);
  }
  Outcome Import(const Choice& choice) {
    return Run([&] { editor->MenuImportSingle.Click(); }, choice);
  }
  // What LoomRun was told about timed, mouse and menu changes.
  Told Announced() {
    Told told = Heard();
    // Takes out the messages on other matters, so that the rest can be compared whole. Their order
    // is kept, which makes the order of the expected codes part of the check.
    std::erase_if(told, [](const auto& c) {
      const auto code = static_cast<TRunCommand>(c.first);
      return code != TRunCommand::RecomputeTimed && code != TRunCommand::MouseClicksChanged &&
             code != TRunCommand::RebuildTrayMenus && code != TRunCommand::ShowFloatingMenu &&
             code != TRunCommand::CloseFloatingMenu;
    });
    return told;
  }

  // A test may add to this list and write it before Start; Restore then brings back the longer
  // list.
  std::vector<TMacroRec> macros_;
};

TEST_F(CopyOrMoveTest, CopyAppendsAndMoveRewritesTheMacroWithItsNewActivationAndTellLoomRun) {
  const struct {
    bool Move;
    const char* Name;
    int Source;
    Choice Choose;
    std::string Heading;
    int Activation, Scope;
    // The codes in the order they are sent. Where a floating menu is shown or closed, the code
    // carries the record number: 12 for the copy, the macro's own number for a move.
    Told Codes;
  } cases[] = {
      {false, "hot key to Snipword", kHot, ToNamed(&TCopyOrMove::Snipword, "  \\#42 "), "COPY Ctrl+H TO",
       foundation::acSnipword, foundation::scGlobal, {}},
      {false, "window-scoped to a key a global macro holds", kWindow, ToKey("Ctrl+H"), "COPY Ctrl+J TO", Key("Ctrl+H"),
       foundation::scWindow, {}},
      {false, "Snipword to window title", kSnip, ToNamed(&TCopyOrMove::WinTitle, " Untitled - Notepad "), "COPY BTW TO",
       foundation::acWindowTitle, foundation::scGlobal, {}},
      {false, "to none", kHot, ToKind(&TCopyOrMove::UseNone), "COPY Ctrl+H TO", foundation::acNone,
       foundation::scGlobal, {}},
      {false, "to a timed macro", kHot, ToKind(&TCopyOrMove::TimedMacro), "COPY Ctrl+H TO", foundation::acTimedMacro,
       foundation::scGlobal, {Code(TRunCommand::RecomputeTimed)}},
      {false, "timed to a key", kTimed, ToKey("Ctrl+Q"), "COPY Timed Macro TO", Key("Ctrl+Q"), foundation::scGlobal,
       {}},
      {false, "to a mouse click", kHot, ToArea("300", "500", "-20", "100"), "COPY Ctrl+H TO", foundation::acMouseClick,
       foundation::scGlobal, {Code(TRunCommand::MouseClicksChanged)}},
      {false, "pop-up menu to another key", kPopup, ToKey("Ctrl+Q"), "COPY Ctrl+M TO", Key("Ctrl+Q"),
       foundation::scPopupMenu, {Code(TRunCommand::RebuildTrayMenus)}},
      {false, "floating menu to pop-up with no key", kFloating, NoHotKey(), "COPY Floating Menu TO", foundation::acNone,
       foundation::scPopupMenu, {Code(TRunCommand::RebuildTrayMenus)}},
      {false, "pop-up menu to floating", kPopup, ToKind(&TCopyOrMove::UseNone), "COPY Ctrl+M TO",
       foundation::acFloatingMenu, foundation::scFloatingMenu, {Code(TRunCommand::ShowFloatingMenu, 12)}},
      {true, "window-scoped to a key a global macro holds", kWindow, ToKey("Ctrl+H"), "MOVE Ctrl+J TO", Key("Ctrl+H"),
       foundation::scWindow, {}},
      {true, "timed to a Snipword", kTimed, ToNamed(&TCopyOrMove::Snipword, "tm"), "MOVE Timed Macro TO",
       foundation::acSnipword, foundation::scGlobal, {Code(TRunCommand::RecomputeTimed)}},
      {true, "hot key to a mouse click", kHot, ToArea("1", "2", "3", "4"), "MOVE Ctrl+H TO", foundation::acMouseClick,
       foundation::scGlobal, {Code(TRunCommand::MouseClicksChanged)}},
      {true, "pop-up menu to floating", kPopup, ToKind(&TCopyOrMove::UseNone), "MOVE Ctrl+M TO",
       foundation::acFloatingMenu, foundation::scFloatingMenu,
       {Code(TRunCommand::RebuildTrayMenus), Code(TRunCommand::ShowFloatingMenu, kPopup)}},
      {true, "floating menu to pop-up with no key", kFloating, NoHotKey(), "MOVE Floating Menu TO", foundation::acNone,
       foundation::scPopupMenu,
       {Code(TRunCommand::RebuildTrayMenus), Code(TRunCommand::CloseFloatingMenu, kFloating)}},
  };
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Restore();
    // Read after Restore, so the comparison starts from the original record and not from the
    // result of the previous case.
    const TMacroRec source = Record(c.Source);
    const Outcome out = c.Move ? Move(c.Source, c.Choose) : Copy(c.Source, c.Choose);
    EXPECT_EQ(out.Heading, c.Heading);
    EXPECT_EQ(out.Message, "");
    // A move rewrites the macro in place and the file stays at 5 + 6 = 11 records; a copy is
    // appended as record 12.
    const int changed = c.Move ? c.Source : 12;
    ASSERT_EQ(Records(), c.Move ? 11u : 12u);
    const TMacroRec result = Record(changed);
    EXPECT_EQ(result.Activation, c.Activation);
    EXPECT_EQ(result.Scope, c.Scope);
    EXPECT_EQ(result.Nickname.View(), source.Nickname.View());
    EXPECT_EQ(result.Script, source.Script);
    EXPECT_EQ(result.MenuCount, source.MenuCount);
    if (!c.Move) {
      // Encode covers the record as it is stored, so this compares more than the fields checked
      // above.
      EXPECT_EQ(Record(c.Source).Encode(), source.Encode()) << "the source stays as it was";
    }
    EXPECT_EQ(Announced(), c.Codes);
    // The selection follows the result: it stays on a moved macro and goes to the new record after
    // a copy.
    EXPECT_EQ(editor->SelectedMacro(), changed);
  }
  // A Snipword is taken without its blanks.
  Restore();
  // The two blanks in front and the one behind go, while the backslash and the # stay as part of
  // the name.
  Copy(kHot, ToNamed(&TCopyOrMove::Snipword, "  \\#42 "));
  EXPECT_EQ(Record(12).Snipword.View(), "\\#42");
  // The five system commands are never copied.
  editor->SelectMacro(1);
  EXPECT_FALSE(editor->CopyButton.Enabled());
  EXPECT_FALSE(editor->MenuCopy.Enabled());
  // Moving stays enabled for a system macro, because it leads to the System Hot Keys dialog
  // instead of the copy-or-move one.
  EXPECT_TRUE(editor->MoveButton.Enabled());
}

// A system macro's activation is its command's key: "Change Activation"
// (and a double-click on its row) opens the System Hot Keys dialog with that
// command's field in focus, as the Macro menu's "System Hot Keys" does, and
// a key pressed there is the command's new key.
TEST_F(CopyOrMoveTest, MovingASystemMacroOpensTheSystemKeysOnItsCommand) {
  Start();
  const struct {
    int Macro;  // its title is the digit of its command
    const char* Key;
    std::function<void()> Command;
  } cases[] = {
      {5, "Ctrl+Alt+T", [this] { editor->MoveButton.Click(); }},
      {2, "Ctrl+Alt+C", [this] { EXPECT_TRUE(editor->MacroMenu.Pick("&Macro|Change &Macro Activation")); }},
      {3, "Ctrl+Alt+R", [this] { EXPECT_TRUE(editor->MacroMenu.Pick("&Macro|System &Hot Keys")); }},
      {1, "Ctrl+Alt+E", [this] { editor->MyGrid.OnDblClick(); }},
  };
  // No Restore is needed between the cases: each gives a different command a key that no other
  // case uses.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Macro);
    host.ClearMessages();
    editor->SelectMacro(c.Macro);
    // With these starting values a dialog that never opened shows as 0 and -1 in the checks below.
    int shown = 0, entry = -1;
    // Registered anew for each case, because it refers to the counters of this pass through the
    // loop.
    host.OnModal<activation::TSystemKeys>([&](activation::TSystemKeys& d) {
      ++shown;
      entry = d.EntryCommand;
      EXPECT_TRUE(d.WMHotKeyIndex(Key(c.Key)));
      d.OkButtonClick();
    });
    c.Command();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(entry, c.Macro);
    EXPECT_EQ(static_cast<int>(Record(c.Macro).Activation), Key(c.Key));
    // A new key does not turn the command into an ordinary macro; its scope stays scSystem.
    EXPECT_EQ(Record(c.Macro).Scope, foundation::scSystem);
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_EQ(editor->SelectedMacro(), c.Macro);
  }
}

TEST_F(CopyOrMoveTest, TheNewActivationsFieldsAreWrittenAndATimedMacroKeepsItsSchedule) {
  Start();
  // Restores first, so the copy is record 12 however many copies were made before.
  const auto copied = [&](int source, const Choice& choice) {
    Restore();
    Copy(source, choice);
    return Record(12);
  };
  // The area is put in order; the button is the one chosen.
  const TMacroRec area = copied(kHot, ToArea(" 300", "500", "-20", "+100"));
  EXPECT_EQ((std::vector<int>{area.AreaTop, area.AreaLeft, area.AreaBottom, area.AreaRight, area.MouseButton,
                              area.MouseByPart}),
            (std::vector<int>{-20, 100, 300, 500, 3, 0}));
  const TMacroRec part = copied(kHot, [](TCopyOrMove& d) {
    d.UseMouse.SetChecked(true);
    d.WindowPart.SetChecked(true);
    d.PartBox.SetItemIndex(2);
  });
  // With a window part, AreaTop holds the part's number counted from 1, so list index 2 is stored
  // as 3. The button is 1 because RightButton was not chosen, and MouseByPart is 1.
  EXPECT_EQ((std::vector<int>{part.AreaTop, part.MouseButton, part.MouseByPart}), (std::vector<int>{3, 1, 1}));
  // A macro that becomes timed starts on the default schedule; one that was keeps its own.
  TMacroRec expected = Record(kHot);
  // The default schedule is worked out from the time given, so the expectation uses the simulated
  // desktop's clock and not the computer's.
  DefaultTimer(expected, desktop.Clock().Now());
  const TMacroRec timed = copied(kHot, ToKind(&TCopyOrMove::TimedMacro));
  EXPECT_EQ(timed.SchedKind, expected.SchedKind);
  EXPECT_EQ(timed.SchedHour, 12);
  EXPECT_EQ(timed.SchedYear, expected.SchedYear);
  // The schedule dialog is cancelled by the fixture's handler, so what is read here can only come
  // from the source macro.
  const TMacroRec again = copied(kTimed, ToKind(&TCopyOrMove::TimedMacro));
  EXPECT_EQ(again.SchedKind, foundation::skMonthly);
  EXPECT_EQ(again.SchedDay, 3);
}

// A program scope stays bound to its program whatever the macro's kind: a
// window-title macro keeps the program's name apart from the title it waits
// for, any other in its title.
TEST_F(CopyOrMoveTest, AProgramScopeKeepsItsProgramThroughAChangeOfKind) {
  TMacroRec program = Macro("program", Key("Ctrl+K"), {}, true, foundation::scProgram);
  program.Title = "gedit";
  macros_.push_back(program);
  // Written before Start, so the editor finds the seventh macro when it first loads the file.
  WriteMacros(macros_);
  Start();
  // Five system macros and seven of the test's own make this the last record, 12.
  constexpr int kProgram = 12;
  Move(kProgram, ToNamed(&TCopyOrMove::WinTitle, "Untitled"));
  const TMacroRec titled = Record(kProgram);
  EXPECT_EQ(titled.Activation, foundation::acWindowTitle);
  EXPECT_EQ(titled.Title.Str(), "Untitled");
  // Title now holds the awaited "Untitled", so the program has to be asked for through
  // ProgramName().
  EXPECT_EQ(titled.ProgramName(), "gedit");
  // Starts from the window-title macro the first move left, without a Restore, so "gedit" has to
  // survive both changes.
  Move(kProgram, ToKey("Ctrl+L"));
  const TMacroRec keyed = Record(kProgram);
  EXPECT_EQ(keyed.Title.Str(), "gedit");
  EXPECT_EQ(keyed.Snipword.Str(), "");
  EXPECT_EQ(keyed.Scope, foundation::scProgram);
}

TEST_F(CopyOrMoveTest, ARefusedOkLeavesCurMacroTheFileAndTheCountAsTheyWere) {
  // Each refusal hands the focus to the field at fault.
  const struct {
    const char* Name;
    int Source;
    Choice Choose;
    // The whole message text is compared, so a refusal for the wrong reason fails as well.
    std::string Message;
    const char* Focus;
  } cases[] = {
      {"its own global key", kHot, ToKey("Ctrl+H"), activation::HeldKeyText("COPY"), "key"},
      {"a key a pop-up menu holds", kHot, ToKey("Ctrl+M"), activation::HeldKeyText("COPY"), "key"},
      {"no key chosen", kHot, ToKind(&TCopyOrMove::HotKey), "No hot key selected.  Please select one.", "key"},
      {"empty Snipword", kHot, ToNamed(&TCopyOrMove::Snipword, "   "), "No Snipword name was entered.", "name"},
      {"Snipword with a blank", kHot, ToNamed(&TCopyOrMove::Snipword, "a b"),
       std::string(foundation::kSnipwordInvalidText), "name"},
      {"Snipword with a parenthesis", kHot, ToNamed(&TCopyOrMove::Snipword, "(x"),
       std::string(foundation::kSnipwordInvalidText), "name"},
      {"empty title", kSnip, ToNamed(&TCopyOrMove::WinTitle, ""), "No Window Title was entered.", "name"},
      // Matched as written: a letter the file has no byte for is never "?".
      {"Snipword with a letter the file cannot keep", kHot, ToTyped(&TCopyOrMove::Snipword, "\u03A9ab"),
       std::string(foundation::kSnipwordInvalidText), "name"},
      {"title with letters the file cannot keep", kSnip, ToTyped(&TCopyOrMove::WinTitle, "\u041E\u043B\u044C\u0433\u0430"),
       commands::TitleRefusal("U+041E, U+043B, U+044C, U+0433, U+0430"), "name"},
      {"empty top", kHot, ToArea("", "1", "2", "3"), "Invalid top position entered.  Please correct.", "top"},
      {"left not a number", kHot, ToArea("0", "1x", "2", "3"), "Invalid left position entered.  Please correct.",
       "left"},
      {"top in hexadecimal", kHot, ToArea("$10", "1", "2", "3"), "Invalid top position entered.  Please correct.",
       "top"},
      {"bottom past 16 bits", kHot, ToArea("0", "1", "40000", "3"),
       "Invalid bottom position entered.  Please correct.", "bottom"},
      {"right past 16 bits", kHot, ToArea("0", "1", "2", "65535"), "Invalid right position entered.  Please correct.",
       "right"},
  };
  Start();
  // Read once for all the cases: none of them may write, so the file must still match after the
  // last one, and no Restore is needed.
  const std::string file = folder.Read("MY MACROS.KLX");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Outcome out = Copy(c.Source, c.Choose);
    EXPECT_EQ(out.Message, c.Message);
    EXPECT_EQ(out.Focus, c.Focus);
    // Exactly one message per refusal: the fields are not all reported at once.
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].Caption, "Error");
    // The editor's working copy must still equal the stored source, or a later command would start
    // from a half-changed macro.
    EXPECT_EQ(editor->CurMacro.Encode(), Record(c.Source).Encode());
    EXPECT_EQ(folder.Read("MY MACROS.KLX"), file);
    // The count in the data shared with LoomRun stays at 11 as well, so no record was announced
    // that the file lacks.
    EXPECT_EQ(editor->Glob().Get(hook::gd::MacroCount), 11);
    EXPECT_EQ(Announced(), Told{});
  }
  // The widest values five characters give are taken.
  const Outcome wide = Move(kHot, ToArea("-9999", "32767", "0", "0"));
  EXPECT_EQ(wide.Message, "");
  EXPECT_EQ(Record(kHot).AreaTop, -9999);
  EXPECT_EQ(Record(kHot).AreaRight, 32767);
}

TEST_F(CopyOrMoveTest, AnImportedPlayableMacroIsAppendedWithTheActivationChosen) {
  // The extension is in small letters on purpose, as the import takes it in either case.
  folder.Write("typed.qlx", "Dear Sir,<ENTER>");
  // One character past the limit; the 5000 in the next file are the most that is accepted.
  folder.Write("long.QLX", std::string(5001, 'x'));
  folder.Write("exact.QLX", std::string(5000, 'y'));
  folder.Write("typed.txt", "text");
  const struct {
    const char* Name;
    std::string File;
    Choice Choose;
    std::string Message;
    // A value of -1 marks a case in which nothing may be imported.
    int Activation;
    Told Codes;
  } cases[] = {
      {"to a key", "typed.qlx", ToKey("Ctrl+Q"), "", Key("Ctrl+Q"), {}},
      {"to a mouse click", "typed.qlx", ToArea("1", "2", "3", "4"), "", foundation::acMouseClick,
       {Code(TRunCommand::MouseClicksChanged)}},
      {"to a timed macro", "typed.qlx", ToKind(&TCopyOrMove::TimedMacro), "", foundation::acTimedMacro,
       {Code(TRunCommand::RecomputeTimed)}},
      {"5000 characters", "exact.QLX", ToKind(&TCopyOrMove::UseNone), "", foundation::acNone, {}},
      {"5001 characters", "long.QLX", ToKind(&TCopyOrMove::UseNone),
       "The specified QLX file contains more than 5000 characters.  Import aborted.", -1, {}},
      {"not a playable macro", "typed.txt", ToKind(&TCopyOrMove::UseNone), "Invalid file type selected.", -1, {}},
      {"missing", "gone.QLX", ToKind(&TCopyOrMove::UseNone), "Error opening the specified QLX file.  Import aborted.",
       -1, {}},
      {"refused in the dialog", "typed.qlx", ToKind(&TCopyOrMove::HotKey), "No hot key selected.  Please select one.",
       -1, {}},
  };
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Restore();
    // Set for each case, since the file handed back and the checks on the dialog's title and
    // filter belong to this pass.
    host.OnOpenFile([&](const forms::FileDialog& d) {
      EXPECT_EQ(d.Title, "Import Playable Macro File");
      EXPECT_EQ(d.Filter, "Playable Macro File (*.QLX)|*.QLX");
      return std::optional<std::string>(folder.File(c.File));
    });
    const Outcome out = Import(c.Choose);
    EXPECT_EQ(out.Message, c.Message);
    EXPECT_EQ(Announced(), c.Codes);
    if (c.Activation < 0) {
      // Whether the file or the dialog's choice was refused, no record may be left behind.
      EXPECT_EQ(Records(), 11u);
      continue;
    }
    EXPECT_EQ(out.Heading, "Import Macro TO");
    ASSERT_EQ(Records(), 12u);
    const TMacroRec imported = Record(12);
    EXPECT_EQ(imported.Activation, c.Activation);
    // The script is the file's content unchanged, key names such as <ENTER> included.
    EXPECT_EQ(imported.Script, folder.Read(c.File));
    EXPECT_EQ(imported.Nickname.View(), "Playable Import");
    EXPECT_EQ(imported.Scope, foundation::scGlobal);
    EXPECT_EQ(editor->SelectedMacro(), 12);
  }
  // Cancel in the file dialog: nothing happens.
  host.OnOpenFile([](const forms::FileDialog&) { return std::optional<std::string>(); });
  host.ClearMessages();
  editor->MenuImportSingle.Click();
  EXPECT_TRUE(host.Messages().empty());
  // The last case was refused, so the file already stood at 11 records and a cancelled file dialog
  // adds none.
  EXPECT_EQ(Records(), 11u);
}

TEST_F(CopyOrMoveTest, TheKeyListCountsTheKeysUseAndTheKeyFieldTakesKeysWhileItHasTheFocus) {
  Start();
  // The handler does the checking while the dialog is open; the Move click further down is what
  // runs it.
  host.OnModal<TCopyOrMove>([&](TCopyOrMove& d) {
    EXPECT_EQ(d.KeyList.Count(), hook::kHotKeyCodeCount);
    // The list is indexed by hot key code, so Key(...) gives the row directly. Ctrl+H is held by
    // "hot" alone, hence the count of 1.
    EXPECT_EQ(d.KeyList.Item(Key("Ctrl+H")), "Ctrl+H  (1 macro in use)");
    EXPECT_EQ(d.KeyList.Item(Key("Ctrl+Alt+Q")), "Ctrl+Alt+Q  (Not in Use)");
    // Shown with the focus in the key field, which holds LoomRun's key entry.
    EXPECT_TRUE(d.HotKeyEntry.Focused());
    // The flag lies in the data shared with LoomRun and is set while the field has the focus, so
    // pressed keys come here instead of playing macros.
    EXPECT_EQ(editor->Glob().Get(hook::gd::HotKeyEntrySet), 1);
    d.WMHotKeyIndex(Key("Ctrl+Alt+Q"));
    // Codes run from 0 to kHotKeyCodeCount - 1. One below and one past that range are ignored, and
    // the key chosen before stays in the list and in the field.
    for (int outside : {-1, hook::kHotKeyCodeCount}) d.WMHotKeyIndex(outside);
    EXPECT_EQ(d.KeyList.ItemIndex(), Key("Ctrl+Alt+Q"));
    EXPECT_EQ(d.HotKeyEntry.Text(), "Ctrl+Alt+Q");
    d.CancelButton.Click();
  });
  editor->SelectMacro(kHot);
  editor->MoveButton.Click();
  EXPECT_EQ(editor->Glob().Get(hook::gd::HotKeyEntrySet), 0) << "closing gives the key entry up";
}

TEST_F(CopyOrMoveTest, AKeyTheDesktopMayTakeIsTakenOnlyWhenTheUserSaysYes) {
  const std::string name = "Win+D";
  const std::string question = name + " may be used internally by Windows 95, 98 or NT.  This may cause the hot key "
                               "not to function correctly. Would you still like to use " + name + "?";
  Start();
  for (const forms::ModalResult answer : {forms::mrNo, forms::mrYes}) {
    SCOPED_TRACE(answer == forms::mrYes ? "Yes" : "No");
    // Both answers have to start from Ctrl+H, as the last check tells a kept key from a new one.
    Restore();
    // The answer is queued ahead, because the question comes up while Move is still running.
    host.QueueAnswer(answer);
    Move(kHot, ToKey(name));
    ASSERT_FALSE(host.Messages().empty());
    // The question is the first message; the checks leave open whether another follows after No.
    EXPECT_EQ(host.Messages()[0].Caption, "Warning");
    EXPECT_EQ(host.Messages()[0].Text, question);
    EXPECT_EQ(Record(kHot).Activation, answer == forms::mrYes ? Key(name) : Key("Ctrl+H"));
  }
}

}  // namespace
}  // namespace editor
