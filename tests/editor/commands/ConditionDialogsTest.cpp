// The condition dialogs: state → token or message and focus, their fields'
// limits, and their bridges (new line, modify, cancel).
#include "DialogFixture.h"
#include "editor/commands/Bridges.h"
#include "editor/commands/ConditionDialogs.h"
#include "editor/commands/Pickers.h"
#include "editor/script/ScriptLines.h"

namespace editor::commands::testing {
namespace {

using ConditionDialogsTest = DialogTest;

// The dialog class a check of one dialog takes.
template <class F>
struct DialogOf : DialogOf<decltype(&F::operator())> {};
// Ends the recursion of the primary template, which derives from itself with the type of the
// callable's call operator. That type matches here when the operator is const, returns void and
// takes a single D&, so a lambda written [](TIfVariable& d) { ... } yields TIfVariable. A generic
// or mutable lambda does not fit: the first has no single operator() whose address can be taken,
// the second has no const one.
template <class C, class D>
struct DialogOf<void (C::*)(D&) const> {
  using Type = D;
};

// Selects a row by its exact text. The scan runs to the end, so the last of several equal rows
// would win. When the name is missing, the ASSERT leaves only this helper: the test is marked
// failed, but the caller goes on with whatever selection the list had.
void Select(forms::ListBox& list, const std::string& name) {
  int found = -1;
  for (int i = 0; i < list.Count(); ++i)
    if (list.Item(i) == name) found = i;
  ASSERT_GE(found, 0) << name;
  list.SetItemIndex(found);
}

// ------------------------------------------------------------ TIfOtherCondition

std::vector<Case<TIfOtherCondition>> OtherCases() {
  using D = TIfOtherCondition;
  // Builds the user's state for one row: the condition first, then the subject, then an optional
  // extra choice such as partial match.
  auto cond = [](forms::RadioButton D::*radio, std::string subject, std::function<void(D&)> more = {}) {
    // Captures by value because the closure is stored in the table and runs long after cond's
    // parameters are gone.
    return [=](D& d) {
      (d.*radio).SetChecked(true);
      d.FolderName.SetText(subject);
      if (more) more(d);
    };
  };
  auto partial = [](D& d) { d.Partial.SetChecked(true); };
  auto search = [](D& d) { d.SearchPath.SetChecked(true); };
  auto cased = [](D& d) { d.UpperMatch.SetChecked(true); };
  // 301 characters, to show that neither the dialog nor the token cuts a subject.
  const std::string longPath = "/" + std::string(300, 'p');
  // The token reads condition code, option, subject. For the file conditions option 1 means the
  // path is searched and 2 that it is not; for window titles 1 is exact and 2 partial; the other
  // rows hold 1. Matching case is not an option but a code of its own: clipboard equals goes from
  // 07 to 15, contains from 08 to 16. Blanks around a file name are dropped, so "  " counts as
  // nothing entered. Only the clipboard conditions accept an empty subject.
  return {
      {"file, no path search", cond(&D::IfFile, " /tmp/a.txt "), "<IFOTH:01:2:/tmp/a.txt>"},
      {"file, path searched", cond(&D::IfFile, "a.txt", search), "<IFOTH:01:1:a.txt>"},
      {"folder", cond(&D::IfFolder, "/tmp"), "<IFOTH:02:1:/tmp>"},
      {"window on top, exact", cond(&D::WindowTop, "Editor"), "<IFOTH:03:1:Editor>"},
      {"running window, partial", cond(&D::WindowRun, "Invoices", partial), "<IFOTH:04:2:Invoices>"},
      {"program on top", cond(&D::ProgramTop, "xterm"), "<IFOTH:05:1:xterm>"},
      {"program running", cond(&D::ProgramRun, "xterm"), "<IFOTH:06:1:xterm>"},
      {"clipboard equals nothing", cond(&D::IfClip, ""), "<IFOTH:07:1:>"},
      {"clipboard contains", cond(&D::IfClipCon, "abc"), "<IFOTH:08:1:abc>"},
      {"no file, searched", cond(&D::IfNoFile, "b", search), "<IFOTH:09:1:b>"},
      {"no folder", cond(&D::IfNoFolder, "/x"), "<IFOTH:10:1:/x>"},
      {"window not on top, partial", cond(&D::IfWinNoTop, "W", partial), "<IFOTH:11:2:W>"},
      {"window not running", cond(&D::IfWinNoRun, "W"), "<IFOTH:12:1:W>"},
      {"program not on top", cond(&D::IfProgNoTop, "p"), "<IFOTH:13:1:p>"},
      {"program not running", cond(&D::IfProgNoRun, "p"), "<IFOTH:14:1:p>"},
      {"clipboard equals, case matched", cond(&D::IfClip, "Ab", cased), "<IFOTH:15:1:Ab>"},
      {"clipboard contains, case matched", cond(&D::IfClipCon, "Ab", cased), "<IFOTH:16:1:Ab>"},
      {"a long path is kept whole", cond(&D::IfFolder, longPath), "<IFOTH:02:1:" + longPath + ">"},
      {"no file name", cond(&D::IfNoFile, "  "), "", "No file name has been entered.  Please correct.",
       At(&D::FolderName)},
      {"no folder name", cond(&D::IfFolder, ""), "", "No folder name has been entered.  Please correct.",
       At(&D::FolderName)},
      {"no window title", cond(&D::IfWinNoRun, ""), "", "No window title has been entered.  Please correct.",
       At(&D::FolderName)},
      {"no program name", cond(&D::ProgramTop, ""), "", "No program name has been entered.  Please correct.",
       At(&D::FolderName)},
  };
}

TEST_F(ConditionDialogsTest, OtherConditionTable) {
  // Rows with a token feed both calls; a row with an empty token is a refusal and Limits passes
  // over it. A new accepted row therefore also has its fields probed with splitting characters.
  RunTable<TIfOtherCondition>(OtherCases());
  Limits<TIfOtherCondition>(OtherCases());
}

TEST_F(ConditionDialogsTest, OtherConditionShowsTheOptionsOfItsSubject) {
  struct Row {
    forms::RadioButton TIfOtherCondition::*Radio;
    const char* Label;
    const char* Button;  // "" hidden
    bool Search, Match, Case;
  };
  // One radio button stands for each kind of subject: file, folder, window, program and clipboard
  // text.
  const std::vector<Row> rows = {
      {&TIfOtherCondition::IfNoFile, "File Name", "&Browse", true, false, false},
      {&TIfOtherCondition::IfFolder, "Folder Name", "&Browse", false, false, false},
      {&TIfOtherCondition::IfWinNoTop, "Window Title", "&Select", false, true, false},
      {&TIfOtherCondition::ProgramRun, "Program Name", "&Select", false, false, false},
      {&TIfOtherCondition::IfClipCon, "Text To Compare", "", false, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Label);
    // The checks sit inside the state callback because Run presses OK right after it, and the
    // dialog is destroyed before Run returns. The outcome of that OK does not matter here.
    Run<TIfOtherCondition>(DefaultOpen<TIfOtherCondition>, [&](TIfOtherCondition& d) {
      (d.*r.Radio).Click();
      EXPECT_EQ(d.Label6.Caption(), r.Label);
      // Tests the first character of the label, which is the terminating zero for "", so the
      // clipboard row expects a hidden button.
      EXPECT_EQ(d.Browse.Visible(), *r.Button != 0);
      // A hidden button's caption is left unchecked, as the user never sees it.
      if (*r.Button) {
        EXPECT_EQ(d.Browse.Caption(), r.Button);
      }
      EXPECT_EQ(d.SearchPath.Visible(), r.Search);
      EXPECT_EQ(d.MatchPanel.Visible(), r.Match);
      EXPECT_EQ(d.UpperMatch.Visible(), r.Case);
    });
  }
}

TEST_F(ConditionDialogsTest, OtherConditionBrowsePutsThePickedWindowOrFolderIntoTheSubject) {
  // The process name differs from the window title on purpose: the result "Invoices" shows that
  // the title, not "gedit", reaches the subject.
  const std::uint32_t pid = desktop.AddProcess("gedit", "/usr/bin/gedit");
  platform::WindowSpec spec;
  spec.Title = "Invoices";
  spec.Visible = true;
  desktop.CreateWindow(pid, spec);
  // The answers for both pickers must be in place before Run, since Browse opens them while the
  // condition dialog is itself still showing.
  host.OnModal<TDoSpecWind2>([](TDoSpecWind2& d) {
    EXPECT_EQ(d.Caption(), "Set Title");
    d.ProgList.SetItemIndex(0);
    d.OkButton.Click();
  });
  host.OnSelectFolder([](const forms::FolderDialog& f) -> std::optional<std::string> {
    EXPECT_EQ(f.Title, "Please specify a directory");
    return "/srv/data";
  });
  // These live outside the callback so that the texts can be compared after the dialog is gone.
  std::string window, folder, cancelled;
  Run<TIfOtherCondition>(DefaultOpen<TIfOtherCondition>, [&](TIfOtherCondition& d) {
    d.WindowRun.Click();
    d.Browse.Click();
    window = d.FolderName.Text();
    d.IfFolder.Click();
    d.Browse.Click();
    folder = d.FolderName.Text();
    // A cancelled picker leaves the subject as it was.
    d.ProgramTop.Click();
    // Gives the window picker a new answer, to cancel, before the third Browse. The expected text
    // is then "/srv/data", left from the folder step, which also shows that changing to a program
    // condition does not clear the subject.
    host.OnModal<TDoSpecWind2>([](TDoSpecWind2& p) { p.CancelButton.Click(); });
    d.Browse.Click();
    cancelled = d.FolderName.Text();
  });
  EXPECT_EQ(window, "Invoices");
  EXPECT_EQ(folder, "/srv/data");
  EXPECT_EQ(cancelled, "/srv/data");
}

// ------------------------------------------------------------------ TIfVariable

std::vector<Case<TIfVariable>> VariableCases() {
  using D = TIfVariable;
  // Leaves the choice between value and variable alone, so these rows rely on the dialog opening
  // with DoValue checked.
  auto value = [](std::string var, forms::RadioButton D::*cmp, std::string text) {
    return [=](D& d) {
      Select(d.VarList, var);
      (d.*cmp).SetChecked(true);
      d.CondValue.SetText(text);
    };
  };
  // An empty var2 leaves the second list without a choice, which is how the row for the missing
  // second variable gets its refusal.
  auto other = [](std::string var, forms::RadioButton D::*cmp, std::string var2) {
    return [=](D& d) {
      Select(d.VarList, var);
      (d.*cmp).SetChecked(true);
      d.DoVariable.SetChecked(true);
      if (!var2.empty()) Select(d.Var2List, var2);
    };
  };
  // Sign, ten digits, point and eight digits make the 20. The last refusal row appends a "9" to
  // reach 21.
  const std::string widestDecimal = "-1234567890.12345678";  // 20 characters
  // The token reads kind, variable number, comparison, operand. Kinds 1, 2 and 3 are T, N and D
  // against a value, 4, 5 and 6 the same against a variable. Comparisons run 1 equal, 2 not equal,
  // 3 less, 4 greater, 5 greater or equal, 6 less or equal, 7 contains. So N5 greater than 100
  // gives 2, 05, 4, 100. Text operands keep their blanks and may be empty; integers are trimmed
  // and must fit 32 signed bits, so 2147483647 passes and 2147483648 is refused.
  return {
      {"N5 greater than 100", value("N5", &D::GreaterThan, "100"), "<IFVAR:2:05:4:100>"},
      {"T1 equal to T2", other("T1", &D::Equal, "T2"), "<IFVAR:4:01:1:T2>"},
      {"a text value keeps its blanks", value("T3", &D::NotEqual, "  a b "), "<IFVAR:1:03:2:  a b >"},
      {"a text value may be empty", value("T1", &D::Equal, ""), "<IFVAR:1:01:1:>"},
      {"a text value of 300 characters is kept whole", value("T1", &D::Equal, std::string(300, 'v')),
       "<IFVAR:1:01:1:" + std::string(300, 'v') + ">"},
      {"an integer value loses its blanks", value("N1", &D::LessThan, " -42 "), "<IFVAR:2:01:3:-42>"},
      {"the largest integer", value("N50", &D::Equal, "2147483647"), "<IFVAR:2:50:1:2147483647>"},
      {"the smallest integer", value("N9", &D::GreaterThan, "-2147483648"), "<IFVAR:2:09:4:-2147483648>"},
      {"a decimal", value("D2", &D::LessEqual, "1.5"), "<IFVAR:3:02:6:1.5>"},
      {"the widest decimal", value("D2", &D::GreaterEqual, widestDecimal), "<IFVAR:3:02:5:" + widestDecimal + ">"},
      {"T99 contains", value("T99", &D::ItContains, "x"), "<IFVAR:1:99:7:x>"},
      {"T3 contains T4", other("T3", &D::ItContains, "T4"), "<IFVAR:4:03:7:T4>"},
      {"N3 below N4", other("N3", &D::LessThan, "N4"), "<IFVAR:5:03:3:N4>"},
      {"D50 equal to D1", other("D50", &D::Equal, "D1"), "<IFVAR:6:50:1:D1>"},
      {"no variable", [](D& d) { d.VarList.SetItemIndex(-1); }, "", "No variable name selected. Please correct.",
       At(&D::VarList)},
      {"no second variable", other("T1", &D::Equal, ""), "", "No variable name selected. Please correct.",
       At(&D::Var2List)},
      {"different kinds", other("T1", &D::Equal, "N1"), "",
       "Comparisons must be made between the same type of variable. Please correct.", At(&D::Var2List)},
      {"N3 contains N4", other("N3", &D::ItContains, "N4"), "",
       "The \"contains\" condition is only available for text string type variables. Please correct.",
       At(&D::Equal)},
      {"no comparison", [](D& d) { d.Equal.SetChecked(false); }, "",
       "No comparison value has been selected. Please correct.", At(&D::Equal)},
      {"integer, nothing typed", value("N1", &D::Equal, "  "), "",
       "No conditional value has been entered. Please correct.", At(&D::CondValue)},
      {"integer, a fraction", value("N1", &D::Equal, "1.5"), "",
       "Invalid integer comparison value entered. Please correct.", At(&D::CondValue)},
      {"integer, beyond 32 bits", value("N1", &D::Equal, "2147483648"), "",
       "Invalid integer comparison value entered. Please correct.", At(&D::CondValue)},
      {"integer, below 32 bits", value("N1", &D::Equal, "-2147483649"), "",
       "Invalid integer comparison value entered. Please correct.", At(&D::CondValue)},
      {"decimal, no number", value("D1", &D::Equal, "1.2.3"), "",
       "Invalid decimal comparison value entered. Please correct.", At(&D::CondValue)},
      {"decimal, one character too wide", value("D1", &D::Equal, widestDecimal + "9"), "",
       "Invalid decimal comparison value entered. Please correct.", At(&D::CondValue)},
  };
}

TEST_F(ConditionDialogsTest, VariableTable) {
  RunTable<TIfVariable>(VariableCases());
  Limits<TIfVariable>(VariableCases());
}

TEST_F(ConditionDialogsTest, VariableListsAndTheContainsButtonFollowTheSelection) {
  Run<TIfVariable>(DefaultOpen<TIfVariable>, [](TIfVariable& d) {
    // Fifty each of T, N and D make 150 rows, and T51 to T99 add 49. The extra T variables come
    // after D50, so row 150 is T51 and the last row, 198, is T99.
    ASSERT_EQ(d.VarList.Count(), 199);
    EXPECT_EQ(d.VarList.Item(0), "T1");
    EXPECT_EQ(d.VarList.Item(149), "D50");
    EXPECT_EQ(d.VarList.Item(150), "T51");
    EXPECT_EQ(d.Var2List.Item(198), "T99");
    EXPECT_EQ(d.VarList.Item(d.VarList.ItemIndex()), "T1");
    EXPECT_TRUE(d.Equal.Checked());
    EXPECT_TRUE(d.DoValue.Checked());
    Select(d.VarList, "N2");
    // Select only sets the index, so the handler that updates the contains button is called by
    // hand.
    d.VarList.OnClick();
    EXPECT_FALSE(d.ItContains.Enabled());
    // Going back to a text variable checks that the button is enabled again, not just disabled
    // once.
    Select(d.VarList, "T2");
    d.VarList.OnClick();
    EXPECT_TRUE(d.ItContains.Enabled());
    d.DoVariable.Click();
    EXPECT_FALSE(d.CondValue.Enabled());
    EXPECT_TRUE(d.Var2List.Enabled());
  });
}

// ------------------------------------------------------------------- TIfMessage

std::vector<Case<TIfMessage>> MessageCases() {
  using D = TIfMessage;
  // The button names default to empty, as only the user defined kind needs them.
  auto ask = [](forms::RadioButton D::*kind, std::string caption, std::string text, std::string yes = {},
                std::string no = {}) {
    return [=](D& d) {
      (d.*kind).SetChecked(true);
      d.CapTitle.SetText(caption);
      d.MyMemo.SetText(text);
      d.TrueButton.SetText(yes);
      d.FalseButton.SetText(no);
    };
  };
  const std::string cap(80, 'c'), msg(255, 'm'), name(25, 'n');
  // Caption, text, true name and false name each end in \x01, even when empty, so the count of
  // separators stays at four. Typed names are stored for kind 4 alone. When adding rows, mind that
  // a hex escape swallows every hex digit after it: text starting with 0-9 or a-f must be split
  // from "\x01" into its own literal.
  return {
      {"yes and no: the names are empty", ask(&D::YesNo, " Go on? ", "Sure?"), "<IFMESS:1:Go on?\x01Sure?\x01\x01\x01>"},
      {"ok and cancel, nothing typed", ask(&D::OkCan, "", ""), "<IFMESS:2:\x01\x01\x01\x01>"},
      {"true and false ignore typed names", ask(&D::TrueFalse, "c", "m", "a", "b"), "<IFMESS:3:c\x01m\x01\x01\x01>"},
      {"user defined", ask(&D::UserDef, "c", "two\r\nlines", " Left ", "Right"),
       "<IFMESS:4:c\x01two\r\nlines\x01Left\x01Right\x01>"},
      {"everything at its widest is kept whole", ask(&D::UserDef, cap, msg, name, name),
       "<IFMESS:4:" + cap + "\x01" + msg + "\x01" + name + "\x01" + name + "\x01>"},
      {"no true name", ask(&D::UserDef, "c", "m", "  ", "b"), "", "No name entered for the \"true\" button.",
       At(&D::TrueButton)},
      {"no false name", ask(&D::UserDef, "c", "m", "a", ""), "", "No name entered for the \"false\" button.",
       At(&D::FalseButton)},
  };
}

TEST_F(ConditionDialogsTest, MessageTable) {
  RunTable<TIfMessage>(MessageCases());
  Limits<TIfMessage>(MessageCases());
}

// ---------------------------------------------------------------------- bridges

TEST_F(ConditionDialogsTest, BridgesMakeTheLineOfTheKindAndReopenIt) {
  struct Row {
    const char* Name;
    int Kind;
    // Takes the base class so that one row type can serve three dialog classes.
    std::function<void(forms::Form&)> User;  // on the dialog of the new line
    int LineKind;
    std::string Token;
    std::string Display;
  };
  const std::vector<Row> rows = {
      {"if window on top", 143,
       [](forms::Form& f) {
         // The cast is unchecked and holds only because kind 143 opens this class; a row's
         // callback must match the dialog its Kind opens.
         auto& d = static_cast<TIfOtherCondition&>(f);
         EXPECT_TRUE(d.WindowTop.Checked());
         EXPECT_TRUE(d.Exact.Checked());
         d.FolderName.SetText("Mail");
       },
       143, "<IFOTH:03:1:Mail>", "If Window Title \"Mail\" is on top"},
      {"if program not on top", 150,
       [](forms::Form& f) { static_cast<TIfOtherCondition&>(f).FolderName.SetText("xterm"); }, 150,
       "<IFOTH:13:1:xterm>", "If Not Program Name \"xterm\" on top"},
      {"if clipboard", 145, [](forms::Form&) {}, 145, "<IFOTH:07:1:>", "If Clipboard Text Equals \"\""},
      {"if variable", 140,
       [](forms::Form& f) {
         auto& d = static_cast<TIfVariable&>(f);
         EXPECT_EQ(d.VarList.Item(d.VarList.ItemIndex()), "T1");
         EXPECT_TRUE(d.Equal.Checked());
         EXPECT_TRUE(d.DoValue.Checked());
         // The opening state compares with a value; this click turns the token's kind from 1 to 4.
         d.DoVariable.Click();
         Select(d.Var2List, "T12");
       },
       140, "<IFVAR:4:01:1:T12>", "If Variable T1 = variable T12"},
      {"if message", 146,
       [](forms::Form& f) {
         auto& d = static_cast<TIfMessage&>(f);
         EXPECT_TRUE(d.YesNo.Checked());
         d.CapTitle.SetText("Ask");
       },
       146, "<IFMESS:1:Ask\x01\x01\x01\x01>", "If Message \"Ask\""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    auto respond = [&](std::function<void(forms::Form&)> user) {
      // Generic, so that one lambda answers all three dialog classes. It copies user because the
      // responders run after respond has returned.
      auto wrap = [user](auto& d) {
        user(d);
        d.OkButton.Click();
      };
      // A row does not say which class its kind opens, so all three get an answer and the bridge
      // uses the one it needs.
      host.OnModal<TIfOtherCondition>(wrap);
      host.OnModal<TIfVariable>(wrap);
      host.OnModal<TIfMessage>(wrap);
    };
    ASSERT_TRUE(HasBridge(r.Kind));
    respond(r.User);
    // A null last field asks for a new line; the modify call below passes an existing line there.
    BridgeCall call{context, nullptr, r.Kind, nullptr};
    const std::optional<script::ScriptLine> line = RunBridge(call);
    // Must be an ASSERT, as the optional is dereferenced next.
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Kind, r.LineKind);
    EXPECT_EQ(script::GetText(*line), r.Token);
    EXPECT_EQ(line->Display, r.Display);
    // Modify: the dialog shows the line's state; OK at once gives the same bytes.
    respond([](forms::Form&) {});
    // Points into line, which must stay alive and unchanged until the cancelled call at the end
    // has used it too.
    BridgeCall modify{context, nullptr, line->Kind, &*line};
    const std::optional<script::ScriptLine> again = RunBridge(modify);
    ASSERT_TRUE(again);
    EXPECT_EQ(script::GetText(*again), r.Token);
    EXPECT_EQ(again->Display, line->Display);
    // Cancel makes no line.
    auto cancel = [](auto& d) { d.CancelButton.Click(); };
    host.OnModal<TIfOtherCondition>(cancel);
    host.OnModal<TIfVariable>(cancel);
    host.OnModal<TIfMessage>(cancel);
    EXPECT_FALSE(RunBridge(modify));
  }
}

TEST_F(ConditionDialogsTest, ModifyPresetsTheSecondVariableFromItsNameAndTheMatchOptions) {
  // Builds a line from the token, opens it for modifying, lets check inspect the preset dialog and
  // cancels. The dialog class comes from check's parameter, so each lambda must name its type
  // rather than use auto.
  auto reopen = [&](const std::string& token, int kind, auto check) {
    script::ScriptList list;
    script::BuildTheScript(list, token, true);
    ASSERT_EQ(list.Lines.size(), 1u);
    using D = typename DialogOf<decltype(check)>::Type;
    host.OnModal<D>([&](D& d) {
      check(d);
      d.CancelButton.Click();
    });
    // The call points into list, which therefore has to outlive RunBridge.
    BridgeCall call{context, nullptr, kind, &list.Lines[0]};
    EXPECT_FALSE(RunBridge(call));
  };
  // Kind 5 compares two N variables: 07 selects N7, comparison 5 is greater or equal, and N12 is
  // looked up as a row of the second list instead of landing in the value field.
  reopen("<IFVAR:5:07:5:N12>", 140, [](TIfVariable& d) {
    EXPECT_EQ(d.VarList.Item(d.VarList.ItemIndex()), "N7");
    EXPECT_TRUE(d.DoVariable.Checked());
    EXPECT_EQ(d.Var2List.Item(d.Var2List.ItemIndex()), "N12");
    EXPECT_TRUE(d.GreaterEqual.Checked());
    EXPECT_EQ(d.CondValue.Text(), "");
  });
  // The leading blank and the trailing zero survive: the operand is shown as stored, not
  // reformatted as a number.
  reopen("<IFVAR:3:02:1: 2.50>", 140, [](TIfVariable& d) {
    EXPECT_TRUE(d.DoValue.Checked());
    EXPECT_EQ(d.CondValue.Text(), " 2.50");
  });
  reopen("<IFOTH:12:2:Mail>", 149, [](TIfOtherCondition& d) {
    EXPECT_TRUE(d.IfWinNoRun.Checked());
    EXPECT_TRUE(d.Partial.Checked());
  });
  // For a file the 1 means that the path is searched; the window match choice is still expected at
  // Exact.
  reopen("<IFOTH:09:1:a.txt>", 147, [](TIfOtherCondition& d) {
    EXPECT_TRUE(d.IfNoFile.Checked());
    EXPECT_TRUE(d.SearchPath.Checked());
    EXPECT_TRUE(d.Exact.Checked());
  });
  // The single code 16 has to set two controls, the contains condition and the case option.
  reopen("<IFOTH:16:1:Ab>", 145, [](TIfOtherCondition& d) {
    EXPECT_TRUE(d.IfClipCon.Checked());
    EXPECT_TRUE(d.UpperMatch.Checked());
  });
  // Kind 4 must also bring up the panel holding the two names, or the user could not edit them.
  reopen("<IFMESS:4:c\x01m\x01Left\x01Right\x01>", 146, [](TIfMessage& d) {
    EXPECT_TRUE(d.UserDef.Checked());
    EXPECT_TRUE(d.ButtonPanel.Visible());
    EXPECT_EQ(d.TrueButton.Text(), "Left");
    EXPECT_EQ(d.FalseButton.Text(), "Right");
    EXPECT_EQ(d.MyMemo.Text(), "m");
  });
}

}  // namespace
}  // namespace editor::commands::testing
