// The command chooser of the single-command pages and the combined macro's
// list, worked through the wizard form with the test host answering the
// command dialogs as a user would.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QMouseEvent>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editor/commands/FileDialogs.h"
#include "editor/commands/MacroDialogs.h"
#include "editor/commands/TextEditor.h"
#include "editor/commands/VariableDialogs.h"
#include "editor/commands/WindowDialogs.h"
#include "editor/wizard/QuickWiz.h"
#include "editor/wizard/WizCommandPages.h"
#include "foundation/MacroRec.h"
#include "tests/editor/main/LinkFixture.h"

namespace editor::wizard {
namespace {

// Drives a TQuickWiz through its named controls and checks what the command pages leave in
// ChosenCommand, in the P58Command edit and in the combined macro's list. A test registers on the
// host an answer for each dialog it expects, sets the radios and then clicks a button. The dialogs
// open and close inside that click, so the answers must be registered first and the results can be
// read as soon as Click returns. Cases in a loop share one wizard, so they clear or overwrite what
// the case before left behind.
class WizCommandPagesTest : public LinkFixture {
 protected:
  void Choose(const std::vector<std::string>& radios) {
    for (const std::string& r : radios) wiz.Get<forms::RadioButton>(r).SetChecked(true);
  }
  void Click(const std::string& button) { wiz.Get<forms::Button>(button).Click(); }
  std::string Command() const { return wiz.Get<forms::Edit>("P58Command").Text(); }

  // The pages as the flow shows them: their controls take clicks.
  WizCommandPagesTest() {
    // Page 50 is not among these, so the right-click test enables that panel itself.
    for (int page : {53, 54, 55, 56, 57, 58, 64}) wiz.PanelOf(page).SetEnabled(true);
  }

  // The context and the link both come from the base class, which C++ builds before this member
  // and destroys after it.
  TQuickWiz wiz{context, *this};
};

// OK on an engine dialog as it opened, keeping the token it built.
template <class D>
std::function<void(D&)> PressOk(std::string& built, const std::function<void(D&)>& set = {}) {
  // The string is captured by reference, so it must still exist when the dialog opens; set is
  // copied, so a caller may pass a temporary lambda.
  return [&built, set](D& d) {
    // A default std::function tests false, which leaves the dialog exactly as it opened.
    if (set) set(d);
    d.OkButtonClick();
    // The token is read after OkButtonClick because pressing OK is what builds it.
    built = d.TokenText;
    // A refused OK leaves the result at mrNone, which would keep the dialog open. Cancelling ends
    // it, so the test goes on to fail on its expectations.
    if (d.ModalResult() == forms::mrNone) d.SetModalResult(forms::mrCancel);
  };
}

TEST_F(WizCommandPagesTest, EachChoiceOpensItsCommandDialogWithItsDefaults) {
  // Radios lists the choice on page 53 first and then the choice on the page it leads to, as
  // "P53System" and then "P55Max".
  struct Case {
    const char* Name;
    std::vector<std::string> Radios;
    std::function<void(forms::TestHost&, std::string&)> Answer;
    const char* Starts;  // how the token the dialog built begins
  };
  const std::vector<Case> cases = {
      {"window controls", {"P53System", "P55Max"},
       [](forms::TestHost& h, std::string& b) { h.OnModal<commands::TDoSystemCommand>(PressOk<commands::TDoSystemCommand>(b)); },
       "<W"},
      {"a web site", {"P53Program", "P56Web"},
       [](forms::TestHost& h, std::string& b) {
         h.OnModal<commands::TDoWebStuff>(PressOk<commands::TDoWebStuff>(
             b, [](commands::TDoWebStuff& d) { commands::SetControlText(d.ProgPath, "example.com"); }));
       },
       "<HTTP:"},
      {"the same dialog in its download mode", {"P53Program", "P56FTP"},
       [](forms::TestHost& h, std::string& b) {
         // The path typed here has no scheme, as in the web case, so the "<FTP:" at the start of
         // the token can only come from the radio chosen.
         h.OnModal<commands::TDoWebStuff>(PressOk<commands::TDoWebStuff>(
             b, [](commands::TDoWebStuff& d) { commands::SetControlText(d.ProgPath, "example.com/f.zip"); }));
       },
       "<FTP:"},
      {"keystrokes typed into the text editor", {"P53Text", "P54Text"},
       [](forms::TestHost& h, std::string& b) {
         // The text editor finishes through its UpdateButton and not through OkButtonClick, so
         // PressOk does not fit and the responder reads the token itself.
         h.OnModal<commands::TModText>([&b](commands::TModText& d) {
           // The case before left an FTP command in ChosenCommand; the editor must open empty all
           // the same.
           EXPECT_EQ(d.NewFormat.Text(), "");
           d.NewFormat.SetText("hello<ENTER>");
           d.UpdateButton.Click();
           b = d.TokenText;
         });
       },
       "hello<ENTER>"},
      {"a text box with a header", {"P53Macro", "P57Box"},
       [](forms::TestHost& h, std::string& b) {
         h.OnModal<commands::TDoTBox>(PressOk<commands::TDoTBox>(b, [](commands::TDoTBox& d) {
           d.Header.SetText("Note");
           d.Contents.SetText("line");
         }));
       },
       "<TBOX:<HEAD:Note>line>"},
      {"integer variables through the chooser", {"P53Macro", "P57Vars"},
       [](forms::TestHost& h, std::string& b) {
         // One click opens two dialogs in turn, the chooser and then the dialog for the kind
         // picked, so both responders are registered before it.
         h.OnModal<VariableChooser>([](VariableChooser& c) {
           c.IntegerVars.SetChecked(true);
           c.OkButton.Click();
         });
         h.OnModal<commands::TSetIntegerVars>(PressOk<commands::TSetIntegerVars>(b));
       },
       "<"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The web and download cases both answer TDoWebStuff, and an old responder would write to a
    // string that ended with its own loop pass.
    host.ClearModalResponders();
    std::string built;
    c.Answer(host, built);
    Choose(c.Radios);
    Click("P58Choose");
    // This is the check that proves a dialog ran: had none opened, built would be empty and the
    // two equalities below could still hold.
    EXPECT_TRUE(built.starts_with(c.Starts)) << built;
    EXPECT_EQ(wiz.ChosenCommand, built);
    EXPECT_EQ(Command(), built);
  }
}

TEST_F(WizCommandPagesTest, NothingIsChosenByACancelOrAHeaderlessBox) {
  struct Case {
    const char* Name;
    std::vector<std::string> Radios;
    std::function<void(forms::TestHost&)> Answer;
  };
  // It takes the base type forms::Form, so the same lambda can answer whichever dialog a choice
  // opens.
  const auto cancel = [](forms::Form& f) { f.SetModalResult(forms::mrCancel); };
  const std::vector<Case> cases = {
      {"window controls cancelled", {"P53System", "P55Max"}, [&](forms::TestHost& h) { h.OnAnyModal(cancel); }},
      {"a text box without a header", {"P53Macro", "P57Box"},
       [](forms::TestHost& h) {
         h.OnModal<commands::TDoTBox>([](commands::TDoTBox& d) {
           // The contents are filled in and the header is not, so the missing header is the only
           // difference from a box that gives a token.
           d.Contents.SetText("text alone");
           d.OkButtonClick();
         });
       }},
      {"the variable chooser cancelled", {"P53Macro", "P57Vars"}, [&](forms::TestHost& h) { h.OnAnyModal(cancel); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    host.ClearModalResponders();
    wiz.ChosenCommand = "<BEEP>";  // a command chosen before is forgotten
    c.Answer(host);
    Choose(c.Radios);
    Click("P58Choose");
    // The field held "<BEEP>" before the click, so an empty value shows that the click cleared it
    // and not merely that nothing was written.
    EXPECT_EQ(wiz.ChosenCommand, "");
    EXPECT_EQ(Command(), "");
  }
}

// Text that would end the box's token is refused by the box itself, naming
// the character, and the box stays open.
TEST_F(WizCommandPagesTest, TextBoxRefusesTextThatWouldEndIt) {
  for (const std::string& bad : {std::string(">"), std::string("\x01"), std::string("\x02")}) {
    SCOPED_TRACE(static_cast<int>(bad[0]));
    // Messages pile up on the host, and the count of exactly one below is meant for this character
    // alone.
    host.ClearMessages();
    bool stayed = false;
    host.OnModal<commands::TDoTBox>([&](commands::TDoTBox& d) {
      d.Header.SetText("Note");
      d.Contents.SetText("a" + bad + "b");
      d.OkButtonClick();
      // The result is read before the forced cancel on the next line, which would hide whether the
      // box had stayed open.
      stayed = d.ModalResult() == forms::mrNone;
      d.SetModalResult(forms::mrCancel);
    });
    Choose({"P53Macro", "P57Box"});
    Click("P58Choose");
    EXPECT_TRUE(stayed);
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].Caption, "Error");
    // A printable character is named in quotes and a control character by its number, so "\x01" is
    // looked for as "code 1".
    const std::string named = bad == ">" ? "\">\"" : "code " + std::to_string(static_cast<int>(bad[0]));
    EXPECT_NE(host.Messages()[0].Text.find(named), std::string::npos) << host.Messages()[0].Text;
    EXPECT_EQ(wiz.ChosenCommand, "");
  }
}

// A right click on a row of the menu's list tells of its macro; a press and a
// release on different rows, or a left click, tell nothing.
TEST_F(WizCommandPagesTest, RightClickOnAMenuRowShowsItsQuickInfo) {
  foundation::TMacroRec hello = foundation::NewMacro();
  hello.Nickname = "Hello";
  hello.Activation = foundation::acSnipword;
  hello.Snipword = "hi";
  hello.Scope = foundation::scGlobal;
  hello.Active = 1;
  hello.Script = "hello there";
  foundation::TMacroRec other = hello;
  other.Nickname = "Other";
  UseMacros({hello, other});
  wiz.PanelOf(50).SetEnabled(true);
  // The row texts differ from the nicknames on purpose of the lookup: the data "1" and "2" are
  // macro numbers, so row 0 must lead to Hello through its data.
  wiz.SetRows("P50Macros", {"a", "b"}, {"1", "2"});
  // The cast gives null when the widget is not an item view, and the lines below use the pointer
  // at once.
  auto* view = qobject_cast<QAbstractItemView*>(wiz.Get<forms::ListBox>("P50Macros").Widget());
  ASSERT_NE(view, nullptr);
  // The click points are taken from the rows' rectangles, so the view is given room for both rows.
  view->resize(300, 100);
  const auto at = [&](int row) { return view->visualRect(view->model()->index(row, 0)).center(); };
  const auto mouse = [&](QEvent::Type type, Qt::MouseButton button, int row) {
    // In Qt a press event lists its own button among the buttons held, while a release no longer
    // does. Item views take their mouse events through the viewport, so positions are in its
    // coordinates.
    QMouseEvent e(type, QPointF(at(row)), view->viewport()->mapToGlobal(QPointF(at(row))), button,
                  type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the event can live on the stack and its effect can
    // be checked straight away.
    QCoreApplication::sendEvent(view->viewport(), &e);
  };
  mouse(QEvent::MouseButtonPress, Qt::RightButton, 0);
  mouse(QEvent::MouseButtonRelease, Qt::RightButton, 1);
  mouse(QEvent::MouseButtonPress, Qt::LeftButton, 1);
  mouse(QEvent::MouseButtonRelease, Qt::LeftButton, 1);
  EXPECT_TRUE(host.Messages().empty());
  // The earlier press on row 0 was released on row 1; a new press and release on one row must work
  // after that and give a single message.
  mouse(QEvent::MouseButtonPress, Qt::RightButton, 0);
  mouse(QEvent::MouseButtonRelease, Qt::RightButton, 0);
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Caption, "Quick Info");
  EXPECT_EQ(host.Messages()[0].Text,
            "Snipword: hi\r\n\r\nName: Hello\r\n\r\nScope: GLOBAL\r\n\r\nActive: Yes\r\n\r\nMacro: hello there");
}

// The combined list as its buttons leave it: the lines, the macro each stands
// for, the line selected and which of Up, Down, Delete and the two Insert
// buttons may be pressed. An insert goes before or after the line chosen;
// with none chosen the Insert buttons are off and Add puts it at the end.
TEST_F(WizCommandPagesTest, CombinedListPlacesMovesAndDeletesLines) {
  wiz.SetRows("P64AvailBox", {"Backup", "Call home", "Archive"}, {"1", "2", "3"});  // sorted as shown
  auto& avail = wiz.Get<forms::ListBox>("P64AvailBox");
  auto& lines = wiz.Get<forms::ListBox>("P64NewBox");
  // The box sorts its rows, so the index is looked up by name and not taken from the order in
  // which SetRows was given them.
  const auto pick = [&](const std::string& name) {
    const std::vector<std::string> items = wiz.Items("P64AvailBox");
    avail.SetItemIndex(static_cast<int>(std::find(items.begin(), items.end(), name) - items.begin()));
  };
  // Packs the button states into four characters. "U-XI" means Up, Delete and both Insert buttons
  // are on and Down is off; a "?" in the last place means the two Insert buttons disagree, which
  // no step accepts.
  const auto buttons = [&] {
    const bool before = wiz.Get<forms::Button>("P64InsertBefore").Enabled();
    return std::string(wiz.Get<forms::Button>("P64DoUp").Enabled() ? "U" : "-") +
           (wiz.Get<forms::Button>("P64DoDown").Enabled() ? "D" : "-") +
           (wiz.Get<forms::Button>("P64DoDelete").Enabled() ? "X" : "-") +
           (before != wiz.Get<forms::Button>("P64InsertAfter").Enabled() ? "?" : before ? "I" : "-");
  };

  struct Step {
    const char* Name;
    std::function<void()> Do;
    std::vector<std::string> Lines;
    std::vector<std::string> Macros;
    int Selected;
    std::string Buttons;
  };
  // The steps form one sequence on one list: each begins with the lines and selection the step
  // before left, so moving or removing one changes what the later ones must expect.
  const std::vector<Step> steps = {
      // Up, Down and Delete stand as the page was designed until a line is placed.
      {"an empty list has no line to insert at", [&] { pick("Backup"); Click("P64InsertAfter"); }, {}, {}, -1, "UDX-"},
      {"added into the empty list", [&] { Click("P64AddButton"); }, {"Backup"}, {"1"}, 0, "--XI"},
      {"added at the end", [&] { pick("Archive"); Click("P64AddButton"); }, {"Backup", "Archive"}, {"1", "3"}, 1, "U-XI"},
      {"before the selected line", [&] { pick("Call home"); Click("P64InsertBefore"); },
       {"Backup", "Call home", "Archive"}, {"1", "2", "3"}, 1, "UDXI"},
      {"after the selected line",
       [&] {
         lines.SetItemIndex(0);
         // Setting the index from code is followed by the click handler, run by hand, so that the
         // buttons are refreshed as after a user's click.
         lines.OnClick();
         pick("Archive");
         // Inserting after row 0 puts the new line at row 1 and selects it. Archive is now listed
         // twice, both times as macro 3, so a macro may be repeated.
         Click("P64InsertAfter");
       },
       {"Backup", "Archive", "Call home", "Archive"}, {"1", "3", "2", "3"}, 1, "UDXI"},
      {"none selected: only Add, at the end",
       [&] {
         lines.SetItemIndex(-1);
         lines.OnClick();
         pick("Call home");
         EXPECT_EQ(buttons(), "----");
         // The button is off, so this click must add nothing; the fifth line comes from Add alone.
         Click("P64InsertBefore");
         Click("P64AddButton");
       },
       {"Backup", "Archive", "Call home", "Archive", "Call home"}, {"1", "3", "2", "3", "2"}, 4, "U-XI"},
      {"moved up", [&] { Click("P64DoUp"); },
       {"Backup", "Archive", "Call home", "Call home", "Archive"}, {"1", "3", "2", "2", "3"}, 3, "UDXI"},
      {"moved down", [&] { Click("P64DoDown"); },
       {"Backup", "Archive", "Call home", "Archive", "Call home"}, {"1", "3", "2", "3", "2"}, 4, "U-XI"},
      {"the last line deleted selects the new last", [&] { Click("P64DoDelete"); },
       {"Backup", "Archive", "Call home", "Archive"}, {"1", "3", "2", "3"}, 3, "U-XI"},
      {"a middle line deleted selects the next", [&] { lines.SetItemIndex(1); Click("P64DoDelete"); },
       {"Backup", "Call home", "Archive"}, {"1", "2", "3"}, 1, "UDXI"},
      {"the only line deleted leaves no selection", [&] {
         // Deleting row 0 three times empties the list. The selection ends at -1 and all the
         // buttons go off, unlike the "UDX-" of the untouched page.
         for (int i = 0; i < 3; ++i) { lines.SetItemIndex(0); Click("P64DoDelete"); }
       },
       {}, {}, -1, "----"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Do();
    EXPECT_EQ(wiz.Items("P64NewBox"), s.Lines);
    // The macro numbers are compared beside the texts because a move must carry both: moving the
    // last line up turns the data 3,2 into 2,3.
    EXPECT_EQ(wiz.Data("P64NewBox"), s.Macros);
    EXPECT_EQ(lines.ItemIndex(), s.Selected);
    EXPECT_EQ(buttons(), s.Buttons);
  }
  // No step may have raised a message, which also makes the one counted below belong to the Add
  // with nothing chosen.
  EXPECT_TRUE(host.Messages().empty());

  // No macro chosen to add.
  avail.SetItemIndex(-1);
  Click("P64AddButton");
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Text, "No macro selected.  Please select one.");
  EXPECT_EQ(host.Messages()[0].Caption, "Error");
  EXPECT_TRUE(wiz.Items("P64NewBox").empty());
}

}  // namespace
}  // namespace editor::wizard
