// The menu builder on the simulated desktop: what a menu offers and holds,
// the moves between the two lists, and the record Save leaves in `CurMacro`
// and, through the main window, in the file.
#include "editor/activation/BuildMenu.h"
#include "editor/activation/AddMacro.h"
#include "editor/activation/ModHotKeys.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>

#include <functional>
#include <string>
#include <vector>

#include "tests/editor/main/MainWinFixture.h"

namespace editor {
namespace {

using activation::TAddNewHotKey;
using activation::TDoBuildMenu;
using activation::TModHotKeys;
using foundation::TRunCommand;
using Step = std::function<void(TDoBuildMenu&)>;

// A step is only built here and runs later, when the dialog exists, so the row is captured by
// value. `EnableDisable` is called by hand to bring the buttons in line with the new choice; a row
// of -1 clears the choice.
Step SelectAvailable(int row) {
  return [row](TDoBuildMenu& d) {
    d.OptionBox.SetItemIndex(row);
    d.EnableDisable();
  };
}
// `Script` is the list of entries in the menu, the counterpart of `OptionBox` with the macros on
// offer.
Step SelectInMenu(int row) {
  return [row](TDoBuildMenu& d) {
    d.Script.SetItemIndex(row);
    d.EnableDisable();
  };
}
// Both Insert buttons enabled, or both not.
Step InsertsOn(bool on) {
  return [on](TDoBuildMenu& d) {
    EXPECT_EQ(d.InsertBefore.Enabled(), on);
    EXPECT_EQ(d.InsertAfter.Enabled(), on);
  };
}
// The button is named by a pointer to member, since the table of cases is built before there is a
// dialog. The click goes through the button, so a disabled one does nothing; cases that call a
// handler directly get past that state.
Step Press(forms::Button TDoBuildMenu::*button) {
  return [button](TDoBuildMenu& d) { (d.*button).Click(); };
}
Step Style(forms::RadioButton TDoBuildMenu::*style, std::string perRow) {
  return [style, perRow](TDoBuildMenu& d) {
    (d.*style).SetChecked(true);
    // The number is passed as text, so a case can also enter something that is no number.
    d.NumPerRow.SetText(perRow);
  };
}

// The right button pressed and let go over the first row of `list`.
void RightClickFirstRow(forms::ListBox& list) {
  auto* widget = static_cast<QListWidget*>(list.Widget());
  // Item rectangles are in the viewport's coordinates, so the events below go to the viewport and
  // not to the list widget itself.
  const QPointF at = widget->visualItemRect(widget->item(0)).center();
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // Qt's mouse events name the button that changed and, separately, the buttons still down. On
    // the release the right button is no longer among those down, hence `NoButton` there.
    QMouseEvent event(type, at, widget->viewport()->mapToGlobal(at), Qt::RightButton,
                      type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget->viewport(), &event);
  }
}

// Opens the menu builder from the main window on a file with one macro of each kind that matters
// to a menu. `Edit` drives the dialog through a list of steps and saves, and the tests then read
// the record back and look at what was told to the running program.
class BuildMenuTest : public EditorMainWinTest {
 protected:
  BuildMenuTest() {
    TMacroRec menu = Macro("menu", Key("Ctrl+M"), "Y21 ", true, foundation::scPopupMenu);
    // Itself, a system macro, a floating menu and a number past the file's end are dropped.
    const std::vector<std::uint16_t> items = {7, 13, 5, 10, 9, 6};
    // The count and the fixed array are separate, so both must be set. Of the six numbers only 7
    // and 6 remain: 13 is past the last record, 5 a system macro, 10 the floating menu and 9 this
    // menu.
    menu.MenuCount = static_cast<std::uint16_t>(items.size());
    std::copy(items.begin(), items.end(), menu.MenuItems.begin());
    menu.MenuPerRow = 5;
    menu.MenuVertical = 1;
    // Names a picture that does not exist, so that saving has to replace it with the default one.
    menu.IconName = "GONE.ICO";
    // The numbers follow from this order. The system macros take 1 to 5, so "a" is 6, "snip" 7,
    // "timed" 8, the menu 9, "floating" 10, "b" 11 and "later" 12. Inserting a macro shifts
    // `kMenu`, the items above and the expected lists.
    WriteMacros({Macro("a", Key("Ctrl+A")), Macro("snip", foundation::acSnipword, "BTW"),
                 Macro("timed", foundation::acTimedMacro), menu,
                 Macro("floating", foundation::acFloatingMenu, "N32 ", true, foundation::scFloatingMenu),
                 Macro("b", Key("Ctrl+B")), Macro("later", foundation::acNone)});
  }
  static constexpr int kMenu = 9;

  // The builder opened on the menu from the list, `steps` run, then Save
  // (and Cancel when Save refused). What the dialog showed first.
  struct Shown {
    // Macro numbers in the order shown, not rows of the lists.
    std::vector<int> Available, InMenu;
  };
  Shown Edit(const std::vector<Step>& steps) {
    editor->SelectMacro(kMenu);
    // Called only to drop what was told so far, so that a test calling it after `Edit` hears of
    // this edit alone.
    Heard();
    host.ClearMessages();
    Shown shown;
    host.OnModal<TDoBuildMenu>([&](TDoBuildMenu& d) {
      // Taken before the first step, so the caller gets the lists as the dialog opened.
      shown = {d.Available(), d.InMenu()};
      for (const Step& step : steps) step(d);
      d.OkButtonClick();
      // A refused Save leaves the dialog open; Cancel ends it so that the double click below can
      // return.
      if (d.Saved != 1) d.CancelButton.Click();
    });
    // Opens the builder and comes back only when it has closed, so `shown` is filled by the time
    // it is returned.
    editor->MyGrid.OnDblClick();
    return shown;
  }
};

TEST_F(BuildMenuTest, AMenuOffersNeitherItselfNorSystemMacrosNorFloatingMenus) {
  Start();
  // A right click on an entry tells of its macro.
  const Shown shown = Edit({[](TDoBuildMenu& d) { RightClickFirstRow(d.Script); }});
  // Exactly one message: the right click brought its box and Save added none. The count is
  // asserted first because the message is then read by index.
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Caption, "Quick Info");
  EXPECT_TRUE(host.Messages()[0].Text.starts_with("Snipword: BTW\r\n\r\nName: snip")) << host.Messages()[0].Text;
  EXPECT_EQ(shown.InMenu, (std::vector<int>{7, 6}));
  // By activation text: Ctrl+B, None, Timed Macro.
  EXPECT_EQ(shown.Available, (std::vector<int>{11, 12, 8}));
  const TMacroRec saved = Record(kMenu);
  EXPECT_EQ(saved.MenuCount, 2);
  // The third slot held 5 before. It must be 0 now, so dropped entries are cleared from the array
  // and not merely left beyond the count.
  EXPECT_EQ((std::vector<int>{saved.MenuItems[0], saved.MenuItems[1], saved.MenuItems[2]}),
            (std::vector<int>{7, 6, 0}));
  // The options as they were; the missing picture is the menu's default.
  EXPECT_EQ(saved.Snipword.View(), "Y21 ");
  EXPECT_EQ(saved.MenuPerRow, 5);
  EXPECT_EQ(saved.MenuVertical, 1);
  EXPECT_EQ(saved.IconName.View(), "MENU");
  EXPECT_EQ(saved.Scope, foundation::scPopupMenu);
  EXPECT_EQ(saved.Activation, Key("Ctrl+M"));
  const Told told = Heard();
  EXPECT_NE(std::find(told.begin(), told.end(), Code(TRunCommand::ReadRecord, kMenu)), told.end());
  // Style and name are unchanged here, so no rebuild of the tray menus is asked for. The next test
  // changes both and expects exactly one.
  EXPECT_EQ(std::count(told.begin(), told.end(), Code(TRunCommand::RebuildTrayMenus)), 0);
}

TEST_F(BuildMenuTest, TheEntriesMoveAsChosenAndSaveWritesThemInOrder) {
  const struct {
    const char* Name;
    // At the start the rows on offer are 0: macro 11, 1: macro 12, 2: macro 8, and the rows of the
    // menu are 0: macro 7, 1: macro 6. Choosing row 0 on offer and row 1 in the menu, then
    // inserting before, thus gives 7, 11, 6.
    std::vector<Step> Steps;
    std::vector<int> Items;  // empty: refused
    std::string Message;
  } cases[] = {
      {"add at the end", {SelectAvailable(0), Press(&TDoBuildMenu::AddButton)}, {7, 6, 11}, ""},
      // With no entry of the menu chosen there is no place to insert at:
      // the Insert buttons are off, and an insert goes at the end.
      {"insert before, none selected: off",
       {SelectAvailable(2), SelectInMenu(-1), InsertsOn(false), Press(&TDoBuildMenu::InsertBefore)}, {7, 6}, ""},
      {"insert after, none selected: off",
       {SelectAvailable(1), SelectInMenu(-1), InsertsOn(false), Press(&TDoBuildMenu::InsertAfter)}, {7, 6}, ""},
      {"insert, none selected: at the end",
       {SelectAvailable(1), SelectInMenu(-1), [](TDoBuildMenu& d) { d.InsertBeforeClick(); }}, {7, 6, 12}, ""},
      {"insert before the second",
       {SelectAvailable(0), SelectInMenu(1), InsertsOn(true), Press(&TDoBuildMenu::InsertBefore)}, {7, 11, 6}, ""},
      {"insert after the first", {SelectAvailable(1), SelectInMenu(0), Press(&TDoBuildMenu::InsertAfter)},
       {7, 12, 6}, ""},
      {"insert after the last", {SelectAvailable(2), SelectInMenu(1), Press(&TDoBuildMenu::InsertAfter)},
       {7, 6, 8}, ""},
      {"remove", {SelectInMenu(0), Press(&TDoBuildMenu::RemoveIt)}, {6}, ""},
      {"up", {SelectInMenu(1), Press(&TDoBuildMenu::DoUp)}, {6, 7}, ""},
      {"down", {SelectInMenu(0), Press(&TDoBuildMenu::DoDown)}, {6, 7}, ""},
      {"add with nothing chosen", {SelectAvailable(-1), [](TDoBuildMenu& d) { d.AddALine(); }}, {7, 6},
       "No macro selected.  Please select one."},
      {"remove with nothing chosen", {SelectInMenu(-1), [](TDoBuildMenu& d) { d.RemoveItClick(); }}, {7, 6},
       "No macro selected.  Please select one."},
      {"icons per row 0", {Style(&TDoBuildMenu::ShowIcon, "0")}, {}, std::string(activation::kPerRowText)},
      {"icons per row 21", {Style(&TDoBuildMenu::ShowIcon, "21")}, {}, std::string(activation::kPerRowText)},
      {"per row not read for names", {Style(&TDoBuildMenu::ShowNick, "0")}, {7, 6}, ""},
  };
  Start();
  // The file as first written, kept to undo each case and to prove that a refused Save changed
  // nothing.
  const std::string file = folder.Read("MY MACROS.KLX");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    folder.Write("MY MACROS.KLX", file);
    // Writing the file back is not enough, since the editor works on what it has loaded. The
    // reload command makes it read the restored file before the next case.
    FromLoomRun(foundation::TEditorCommand::ReloadAll, 0);
    Edit(c.Steps);
    // Only the last message is compared; with none at all the text counts as empty.
    EXPECT_EQ(host.Messages().empty() ? "" : host.Messages().back().Text, c.Message);
    if (c.Items.empty()) {
      EXPECT_EQ(folder.Read("MY MACROS.KLX"), file);
      continue;
    }
    const TMacroRec saved = Record(kMenu);
    // Only the first `MenuCount` slots are entries of the menu.
    std::vector<int> items(saved.MenuItems.begin(), saved.MenuItems.begin() + saved.MenuCount);
    EXPECT_EQ(items, c.Items);
  }
  // Another style and a new name: the options follow, and the tray is built again.
  folder.Write("MY MACROS.KLX", file);
  FromLoomRun(foundation::TEditorCommand::ReloadAll, 0);
  // "x" is no number, yet this Save goes through: the number per row is not read for this style.
  // The style changes the stored options from "Y21 " to "Y11 ".
  Edit({Style(&TDoBuildMenu::ShowText, "x"), [](TDoBuildMenu& d) { d.NickName.SetText("Renamed"); }});
  EXPECT_EQ(Record(kMenu).Snipword.View(), "Y11 ");
  EXPECT_EQ(Record(kMenu).Nickname.View(), "Renamed");
  const Told told = Heard();
  EXPECT_EQ(std::count(told.begin(), told.end(), Code(TRunCommand::RebuildTrayMenus)), 1);
}

TEST_F(BuildMenuTest, ANewMenuStartsClearedAndHoldsAtMost36Entries) {
  std::vector<TMacroRec> many;
  // Forty macros on consecutive key codes, four more than a menu holds. When the buttons go off at
  // 36 it is therefore the limit and not an empty list that turns them off.
  for (int i = 0; i < 40; ++i) many.push_back(Macro("m", Key("Ctrl+Alt+A") + i));
  WriteMacros(many);
  Start();
  // What the buffer held before the new menu.
  TMacroRec& cur = editor->CurMacro;
  // Fills the buffer with values a new menu must not inherit. Of these only the activation is
  // meant to survive, as the expected record further down shows.
  cur = Macro("old", Key("Ctrl+Shift+M"));
  cur.Script = "left over";
  cur.ScriptLength = 9;
  cur.Category = 5;
  cur.SchedKind = foundation::skHourly;
  cur.AreaTop = 40;
  cur.MenuCount = 3;
  TDoBuildMenu d(*editor, *editor, cur, editor->Glob());
  // 0 makes this a new menu, so the three entries the buffer still claims are not taken over.
  d.IsModify = 0;
  host.OnModal<TDoBuildMenu>([&](TDoBuildMenu& b) {
    EXPECT_TRUE(b.InMenu().empty());
    EXPECT_EQ(b.Available().size(), 40u);
    for (int i = 0; i < 36; ++i) {
      b.OptionBox.SetItemIndex(0);
      b.AddButtonClick();
    }
    EXPECT_FALSE(b.AddButton.Enabled());
    EXPECT_FALSE(b.InsertBefore.Enabled());
    EXPECT_FALSE(b.InsertAfter.Enabled());
    b.OptionBox.SetItemIndex(0);
    // A double click is a second way to add and does not pass through the disabled button, so the
    // limit must hold here by itself.
    b.OptionBox.OnDblClick();
    EXPECT_EQ(b.InMenu().size(), 36u) << "a double click adds no 37th";
    b.Script.SetItemIndex(0);
    // One entry fewer makes 35, which turns the button on again; the add that follows brings the
    // menu back to 36.
    b.RemoveItClick();
    EXPECT_TRUE(b.AddButton.Enabled());
    b.OptionBox.SetItemIndex(0);
    b.AddButtonClick();
    b.SysTray.SetChecked(true);
    b.ShowIcon.SetChecked(true);
    b.IconSize.SetItemIndex(2);
    b.NumPerRow.SetText("12");
    b.Vert.SetChecked(true);
    b.NickName.SetText("Tools");
    b.OkButtonClick();
  });
  d.ShowModal();
  EXPECT_EQ(d.Saved, 1);
  EXPECT_EQ(d.TrayChanged, 1);
  // Built from an empty macro, so script, category, schedule and area left in the buffer would
  // each show as a difference.
  TMacroRec expected = foundation::NewMacro();
  expected.Activation = static_cast<foundation::TActivationCode>(Key("Ctrl+Shift+M"));
  // The simulated clock gives the same time here as during Save.
  expected.LastModified = desktop.Clock().Now();
  expected.Active = 1;
  expected.Nickname = "Tools";
  expected.IconName = "MENU";
  expected.Scope = foundation::scPopupMenu;
  expected.Snipword = "Y22 ";
  expected.MenuPerRow = 12;
  expected.MenuVertical = 1;
  expected.MenuCount = 36;
  const std::vector<int> items = d.InMenu();
  for (std::size_t i = 0; i < items.size(); ++i) expected.MenuItems[i] = static_cast<std::uint16_t>(items[i]);
  // The encoded records are compared as a whole, which covers fields not named above as well.
  EXPECT_EQ(cur.Encode(), expected.Encode());
}

TEST(MenuEntryInfoTest, TheQuickInfoBoxNamesActivationNameScopeStateScheduleAndScriptStart) {
  TMacroRec window = Macro("w", Key("Ctrl+J"), {}, true, foundation::scWindow);
  window.Title = "Notepad";
  window.TopmostOnly = 1;
  // 101 characters, of which the box shows the first 100: the 99 times "a" and the "b", but not
  // the "c".
  window.Script = std::string(99, 'a') + "bc";
  TMacroRec program = Macro("p", foundation::acSnipword, "BTW", false, foundation::scProgram);
  program.Title = "XTERM";
  TMacroRec timed = Macro("t", foundation::acTimedMacro);
  timed.SchedKind = foundation::skAtStartUp;
  timed.Script = "x";
  TMacroRec disabled = Macro("d", Key("Ctrl+D"));
  // The byte 2 in the stored script is shown as ">" in the box. The escape ends at "g" because
  // that is no hex digit; a text starting with a to f would need a split literal.
  disabled.Script = "<DIS:<DELAY:00.66>\x02good morning all";
  const struct {
    TMacroRec Macro;
    std::string Text;
  } cases[] = {
      {window, "Hot Key: Ctrl+J\r\n\r\nName: w\r\n\r\nScope: Notepad \"Window\" (Topmost Only)\r\n\r\nActive: "
               "Yes\r\n\r\nMacro: " + std::string(99, 'a') + "b"},
      {program, "Snipword: BTW\r\n\r\nName: p\r\n\r\nScope: XTERM \"Window\" (If Active)\r\n\r\nActive: No\r\n\r\n"
                "Macro: "},
      {timed, "Timed Macro\r\n\r\nName: t\r\n\r\nScope: GLOBAL\r\n\r\nActive: Yes\r\n\r\nSchdedule: At "
              "Startup\r\n\r\nMacro: x"},
      {disabled, "Hot Key: Ctrl+D\r\n\r\nName: d\r\n\r\nScope: GLOBAL\r\n\r\nActive: Yes\r\n\r\n"
                 "Macro: <DIS:<DELAY:00.66>>good morning all"},
      {Macro("m", Key("Ctrl+M"), "N30 ", true, foundation::scPopupMenu),
       "Hot Key: Ctrl+M\r\n\r\nName: m\r\n\r\nScope: Popup Menu\r\n\r\nActive: Yes\r\n\r\nMacro: "},
  };
  for (const auto& c : cases) EXPECT_EQ(activation::MenuEntryInfo(c.Macro), c.Text);
}

// Add Macro's Enter goes on to the menu builder for a menu and to the direct
// editor for any other kind; what they save is appended as the new macro.
TEST_F(BuildMenuTest, AddMacroGoesOnToTheMenuBuilderOrTheDirectEditorAndAppends) {
  WriteMacros({Macro("first", Key("Ctrl+Alt+A"))});
  Start();
  const std::size_t before = Records();
  // Both responders are set before the click, because the Add command opens the one dialog after
  // the other within a single call.
  host.OnModal<TAddNewHotKey>([](TAddNewHotKey& d) {
    d.UsePopup.SetChecked(true);
    d.KeyList.SetItemIndex(Key("Ctrl+Alt+G"));
    d.KeyListClick();
    d.EnterKeyButton.Click();
  });
  host.OnModal<TDoBuildMenu>([](TDoBuildMenu& b) {
    b.NickName.SetText("my menu");
    b.OptionBox.SetItemIndex(0);
    b.AddButtonClick();
    b.OkButtonClick();
  });
  editor->MenuAdd.Click();
  // The record is read by its number next, so a missing one must stop the test here.
  ASSERT_EQ(Records(), before + 1);
  const TMacroRec menu = Record(static_cast<int>(before + 1));
  EXPECT_EQ(menu.Scope, foundation::scPopupMenu);
  EXPECT_EQ(menu.Activation, Key("Ctrl+Alt+G"));
  EXPECT_EQ(menu.MenuCount, 1);
  // The five system macros come first and are not offered, so the only macro to choose is number
  // 6.
  EXPECT_EQ(menu.MenuItems[0], 6);

  // The first part's responder would choose a popup menu again; it has to go before one for a
  // plain hot key is set.
  host.ClearModalResponders();
  host.OnModal<TAddNewHotKey>([](TAddNewHotKey& d) {
    d.KeyList.SetItemIndex(Key("Ctrl+Alt+Y"));
    d.KeyListClick();
    d.EnterKeyButton.Click();
  });
  host.OnModal<TModHotKeys>([](TModHotKeys& m) {
    m.NickName.SetText("typed");
    m.NewFormat.SetText("word<ENTER>");
    m.SaveButtonClick();
  });
  editor->MenuAdd.Click();
  // Two more than at the start, since the menu from the first part is still in the file.
  ASSERT_EQ(Records(), before + 2);
  const TMacroRec typed = Record(static_cast<int>(before + 2));
  EXPECT_EQ(typed.Script, "word<ENTER>");
  EXPECT_EQ(typed.Activation, Key("Ctrl+Alt+Y"));
}

}  // namespace
}  // namespace editor
