// The script editor window on the test host: what Save stores into the
// current-macro buffer (or the refusal, its page and focus), the question on
// closing after each kind of change, the line buttons wired to the model,
// inserting through a bridge, the clipboard and the icon buttons.
#include "editor/script/Scripting.h"

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "editor/commands/KeptText.h"
#include "editor/script/CommandNames.h"
#include "foundation/Cipher.h"
#include "foundation/HotKeys.h"
#include "foundation/SnipwordText.h"
#include "tests/editor/main/LinkFixture.h"
#include "tests/editor/script/ScriptMacros.h"

namespace editor::script {
namespace {

using foundation::TMacroRec;

// Typed as the user types it, with letters the code page may lack.
void Unicode(forms::Edit& edit, const char* utf8) {
  // The helper goes to the Qt line edit behind the control and hands it a QString, so a letter
  // such as U+03A9 arrives there whole. Text given as bytes in the code page could not carry it,
  // and the refusals of such letters would go untried.
  static_cast<QLineEdit*>(edit.Widget())->setText(QString::fromUtf8(utf8));
}

// The fixture sets the desktop's clock to this value, and the Save rows expect LastModified to
// equal it exactly. A fixed time makes the whole encoded record comparable, with no tolerance for
// the moment of saving.
constexpr double kNow = 46370.5;

// The user's click on one line of the script: it alone is selected.
void Pick(TDoScripting& d, int line) {
  d.Script.SetItemIndex(line);
  for (int i = 0; i < d.Script.Count(); ++i) d.Script.SetSelected(i, i == line);
  d.ScriptClick();
}

// The fixture puts the window's bridges under the test's control: BridgeKind names the one kind
// that has a dialog, and BridgeToken is what that dialog yields. Run then plays one full show of
// the window and reports how it ended, and the tests compare that report with the record they
// passed in.
class ScriptingTest : public LinkFixture {
 protected:
  ScriptingTest() { desktop.Clock().SetDateTime(kNow); }

  // What one show of the window ended with.
  struct Shown {
    // The defaults stand for a window that closed without saving. OnProperties is filled in only
    // when the window is still open after Save was pressed, so false can also mean that the window
    // closed normally.
    bool Saved = false;
    std::vector<std::string> Boxes;
    bool OnProperties = false;
    forms::Control* Focus = nullptr;
  };
  // Shows the window on `cur` as the opener does, lets `user` act, then
  // presses Save; when the window stays open, notes where it stands and
  // cancels without saving.
  Shown Run(TMacroRec& cur, const std::function<void(TDoScripting&)>& user, std::uint8_t keyShared = 0,
            const std::function<void(TDoScripting&)>& probe = {}) {
    Shown out;
    // Run can be called several times in one test. Clearing here makes the boxes it returns belong
    // to this show alone.
    host.ClearMessages();
    TDoScripting d(context, *this, cur);
    d.MacroType = MacroTypeOf(cur.Activation);
    d.KeyShared = keyShared;
    // Both stubs read the fixture's members when they are called, not when they are set up, so a
    // test may change BridgeKind or BridgeToken between runs. With BridgeKind at 0 the commands in
    // the list count as having no dialog.
    d.HasBridge = [this](int kind) { return kind == BridgeKind; };
    d.RunBridge = [this](const commands::BridgeCall& call) -> std::optional<ScriptLine> {
      Calls.push_back("bridge " + std::to_string(call.Kind) + (call.Line ? " modify" : " new"));
      // An empty token plays the user cancelling the dialog: the bridge gives no line. The call is
      // logged before this, so a cancelled dialog is recorded too.
      if (BridgeToken.empty()) return std::nullopt;
      // The token is parsed into a list of its own and only the first line is handed over. A
      // BridgeToken must therefore make at least one line, and any further line it made would be
      // lost.
      ScriptList made;
      BuildTheScript(made, BridgeToken, true);
      return made.Lines.front();
    };
    // The handler has to be registered before ShowModal, which runs it and returns once the window
    // has closed. The steps inside keep a fixed order: user, Save, probe, then the closing of a
    // window that stayed open.
    host.OnModal<TDoScripting>([&](TDoScripting& w) {
      if (user) user(w);
      // Save is pressed only if the user's part has neither closed the window nor saved already;
      // otherwise the record would be stored twice or a hidden window clicked.
      if (w.Dialog()->isVisible() && w.SaveDone == 0) w.OkButtonClick();
      if (probe) probe(w);
      if (w.Dialog()->isVisible()) {
        out.OnProperties = w.MainPage.ActivePage() == &w.ScriptProperties;
        out.Focus = w.ActiveControl();
        // The closing question comes only after a change, so No is queued only then. An answer
        // queued without a question could be taken by a later box.
        if (w.Changed) host.QueueAnswer(forms::mrNo);
        w.CancelButtonClick();
      }
    });
    d.ShowModal();
    out.Saved = d.Saved == 1;
    // The list also holds the question asked while closing. After a refusal with unsaved changes
    // it follows the error, which is why several tests look at the first box and not at the whole
    // list.
    out.Boxes = Boxes();
    return out;
  }

  int BridgeKind = 0;
  std::string BridgeToken;
};

// ---- Save ------------------------------------------------------------------------

TEST_F(ScriptingTest, SaveStoresThePropertiesOrRefusesThemOnTheirPage) {
  // A row is either a success or a refusal, and the loop decides by whether Expect is set. A
  // success row gives the changes to the record, a refusal row the text of the error box without
  // its caption.
  struct Row {
    const char* Name;
    foundation::TActivationCode Activation;
    std::function<void(TDoScripting&)> User;
    std::function<void(TMacroRec&)> Expect;  // the record Save stores
    std::string Message = {};  // or the refusal
    std::function<forms::Control*(TDoScripting&)> Focus = {};
  };
  // A hot key macro carries the code of its key as its activation, so the number found for the
  // name is cast to the activation type. The same record value then leads MacroTypeOf to the kind
  // of page shown.
  const auto key = static_cast<foundation::TActivationCode>(foundation::HotKeyCodeOfName("Ctrl+Alt+H"));
  const std::vector<Row> rows = {
      {"hot key, nickname and program scope", key,
       [this](TDoScripting& d) {
         // The blanks at both ends are part of the check: a nickname is stored as typed, while the
         // Snipword and window title rows below expect theirs trimmed.
         d.NickName.SetText("  New name ");
         d.ProgExe.SetChecked(true);
         SelectScopeTarget(d.ChooseWinProg, "gedit");
       },
       [](TMacroRec& r) {
         r.Nickname = "  New name ";
         r.Scope = foundation::scProgram;
         r.Title = "gedit";
       }},
      // A scope without its window or program would take the key in every window.
      {"window scope with no title", key, [](TDoScripting& d) { d.Specific.SetChecked(true); }, {},
       "No Window title has been entered.", [](TDoScripting& d) { return &d.ChooseWinProg; }},
      {"window-title macro: the title it waits for names no program", foundation::acWindowTitle,
       [](TDoScripting& d) {
         // The edit called SnipwordName also takes the title of a window-title macro. It is filled
         // properly here so that the refusal can come only from the program scope, for which
         // nothing was chosen.
         d.SnipwordName.SetText("Notes");
         d.ProgExe.SetChecked(true);
       },
       {}, "No program name has been entered.  Please correct.", [](TDoScripting& d) { return &d.ChooseWinProg; }},
      {"empty nickname", key, [](TDoScripting& d) { d.NickName.SetText(""); },
       [](TMacroRec& r) { r.Nickname = ""; }},
      {"Snipword trimmed, exact case, keys kept", foundation::acSnipword,
       [](TDoScripting& d) {
         d.SnipwordName.SetText("  ab ");
         d.CaseSense.SetChecked(true);
         d.NoRemove.SetChecked(true);
       },
       [](TMacroRec& r) {
         r.Snipword = "ab";
         r.SnipCase = 2;
         r.SnipKeep = 2;
       }},
      {"Snipword empty", foundation::acSnipword, [](TDoScripting& d) { d.SnipwordName.SetText("   "); }, {},
       "No Snipword name was entered.", [](TDoScripting& d) { return &d.SnipwordName; }},
      {"Snipword with a blank inside", foundation::acSnipword, [](TDoScripting& d) { d.SnipwordName.SetText("a b"); },
       {}, std::string(foundation::kSnipwordInvalidText), [](TDoScripting& d) { return &d.SnipwordName; }},
      {"Snipword with a double quote", foundation::acSnipword, [](TDoScripting& d) { d.SnipwordName.SetText("a\"b"); },
       {}, std::string(foundation::kSnipwordInvalidText), [](TDoScripting& d) { return &d.SnipwordName; }},
      // Matched as written: a letter the file has no byte for is refused, never "?".
      {"Snipword with a letter the file cannot keep", foundation::acSnipword,
       [](TDoScripting& d) { Unicode(d.SnipwordName, "\u03A9z"); }, {}, std::string(foundation::kSnipwordInvalidText),
       [](TDoScripting& d) { return &d.SnipwordName; }},
      {"window title with a letter the file cannot keep", foundation::acWindowTitle,
       [](TDoScripting& d) { Unicode(d.SnipwordName, "Notes \u4E2D"); }, {}, commands::TitleRefusal("U+4E2D"),
       [](TDoScripting& d) { return &d.SnipwordName; }},
      {"window title kept trimmed", foundation::acWindowTitle, [](TDoScripting& d) { d.SnipwordName.SetText(" Notes ");
       }, [](TMacroRec& r) { r.Title = "Notes"; r.Snipword = ""; }},
      {"window title empty", foundation::acWindowTitle, [](TDoScripting& d) { d.SnipwordName.SetText(""); }, {},
       "No Window title has been entered.", [](TDoScripting& d) { return &d.SnipwordName; }},
      {"screen area put in order, middle button", foundation::acMouseClick,
       [](TDoScripting& d) {
         // The corners are typed in the wrong order on purpose. Top 300 and bottom 100 are stored
         // as 100 and 300, left 500 and right -200 as -200 and 500; the negative value shows that
         // positions left of the origin are accepted.
         d.ScreenArea.SetChecked(true);
         d.MTop.SetText("300");
         d.MLeft.SetText("500");
         d.MBottom.SetText("100");
         d.MRight.SetText("-200");
         d.MiddleButton.SetChecked(true);
       },
       [](TMacroRec& r) {
         r.AreaTop = 100;
         r.AreaLeft = -200;
         r.AreaBottom = 300;
         r.AreaRight = 500;
         r.MouseButton = 2;
         r.MouseByPart = 0;
       }},
      {"screen area edit empty", foundation::acMouseClick,
       [](TDoScripting& d) {
         d.ScreenArea.SetChecked(true);
         d.MTop.SetText("");
       },
       {}, "Invalid top position entered.  Please correct.", [](TDoScripting& d) { return &d.MTop; }},
      {"screen area beyond 16 bits", foundation::acMouseClick,
       [](TDoScripting& d) {
         d.ScreenArea.SetChecked(true);
         // Top gets a valid 1 so that the error names the left edit. 32768 is one above 32767, the
         // largest value a signed 16-bit number holds.
         d.MTop.SetText("1");
         d.MLeft.SetText("32768");
       },
       {}, "Invalid left position entered.  Please correct.", [](TDoScripting& d) { return &d.MLeft; }},
      {"screen area not a number", foundation::acMouseClick,
       [](TDoScripting& d) {
         d.ScreenArea.SetChecked(true);
         d.MRight.SetText("12x");
       },
       {}, "Invalid right position entered.  Please correct.", [](TDoScripting& d) { return &d.MRight; }},
      {"title bar with the right button", foundation::acMouseClick,
       [this](TDoScripting& d) {
         d.WindowPart.SetChecked(true);
         d.TitleButt.SetChecked(true);
         host.QueueAnswer(forms::mrOk);
         d.RightButton.SetChecked(true);
       },
       [](TMacroRec& r) {
         // With MouseByPart at 1, AreaTop holds the number of the window part, 6 for the title
         // bar, and not a position. The other three area fields are expected to keep the values
         // set before the show.
         r.MouseByPart = 1;
         r.AreaTop = 6;
         r.MouseButton = 3;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TMacroRec cur = Macro(row.Activation, R("ab"));
    // The four positions differ from each other and from zero, so a field that Save mixes up,
    // clears or leaves unwritten shows in the encoded record.
    cur.AreaTop = 10;
    cur.AreaLeft = 20;
    cur.AreaBottom = 30;
    cur.AreaRight = 40;
    cur.MouseButton = 1;
    const TMacroRec before = cur;
    const Shown shown = Run(cur, row.User);
    if (row.Expect) {
      // The expected record starts as a copy of the one before the show and gets only the time and
      // the row's changes. Comparing the encoded forms then also proves that Save altered no other
      // field that is encoded.
      TMacroRec expected = before;
      expected.LastModified = kNow;
      row.Expect(expected);
      EXPECT_TRUE(shown.Saved);
      EXPECT_EQ(cur.Encode(), expected.Encode());
    } else {
      EXPECT_FALSE(shown.Saved);
      EXPECT_EQ(cur.Encode(), before.Encode()) << "a refusal leaves the buffer as it was";
      ASSERT_FALSE(shown.Boxes.empty());
      EXPECT_EQ(shown.Boxes.front(), "Error: " + row.Message);
      EXPECT_TRUE(shown.OnProperties);
    }
  }
}

// A nickname with letters the file has no byte for is asked about on its
// page: No keeps the window there, Yes saves it as the file holds it.
TEST_F(ScriptingTest, ANicknameTheFileCannotKeepIsAskedAbout) {
  const auto key = static_cast<foundation::TActivationCode>(foundation::HotKeyCodeOfName("Ctrl+Alt+H"));
  // The question lists just the two letters without a byte. The euro sign and the accented e typed
  // with them do have one in Windows-1252, 80 and E9 in hexadecimal, so they must not be named.
  const std::string ask = "Warning: " + commands::UnkeptQuestion("The nickname", "a macro", "U+0416, U+20BD");
  for (const forms::ModalResult answer : {forms::mrNo, forms::mrYes}) {
    SCOPED_TRACE(answer == forms::mrYes ? "Yes" : "No");
    TMacroRec cur = Macro(key, R("ab"));
    const std::string before(cur.Nickname.View());
    // The answer must wait in the queue before Run, because the box appears while Run presses
    // Save. In the No case Run may queue a second No, which goes to the question on closing.
    host.QueueAnswer(answer);
    const Shown shown = Run(cur, [](TDoScripting& d) { Unicode(d.NickName, "\u0416\u20AC\u00E9\"<>\u20BD"); });
    ASSERT_FALSE(shown.Boxes.empty());
    EXPECT_EQ(shown.Boxes.front(), ask);
    EXPECT_EQ(shown.Saved, answer == forms::mrYes);
    // The seven typed characters become seven bytes: a question mark, 80, E9, the quote, both
    // angle brackets and another question mark. The quote, which a Snipword may not contain, is
    // allowed in a nickname.
    EXPECT_EQ(cur.Nickname.View(), answer == forms::mrYes ? "?\x80\xE9\"<>?" : before);
    if (answer == forms::mrNo) {
      EXPECT_TRUE(shown.OnProperties);
    }
  }
}

TEST_F(ScriptingTest, RefusalsFocusTheEditNamed) {
  TMacroRec cur = Macro(foundation::acMouseClick, R("a"));
  forms::Control* wanted = nullptr;
  forms::Control* focused = nullptr;
  Run(cur, [](TDoScripting& d) {
    d.ScreenArea.SetChecked(true);
    d.MBottom.SetText("");
  }, 0, [&](TDoScripting& d) {
    // The probe runs after the refused Save and before Run closes the window, the only moment when
    // the focus shows the refusal's effect. Both addresses are noted here because the window is
    // gone once Run returns.
    wanted = &d.MBottom;
    focused = d.ActiveControl();
  });
  EXPECT_EQ(focused, wanted);
}

// A key a global macro has: the new macro may have it only in a window it
// names, which the user must choose before Save takes it.
TEST_F(ScriptingTest, ASharedHotKeyIsSavedOnlyWithTheWindowItPlaysIn) {
  TMacroRec cur = Macro(static_cast<foundation::TActivationCode>(foundation::HotKeyCodeOfName("Ctrl+Alt+H")), R("a"));
  bool globalEnabled = true, windowChosen = false;
  const Shown refused = Run(cur, [&](TDoScripting& d) {
    // These two states are read before Save is pressed, since they are what the shared key alone
    // brings about: the global scope is closed off and the window scope is already chosen, without
    // a click by the user.
    globalEnabled = d.Global.Enabled();
    windowChosen = d.Specific.Checked();
  }, 1, [&](TDoScripting& d) { EXPECT_EQ(d.ActiveControl(), &d.ChooseWinProg); });
  EXPECT_FALSE(globalEnabled);
  EXPECT_TRUE(windowChosen);
  EXPECT_FALSE(refused.Saved);
  EXPECT_TRUE(refused.OnProperties);
  // The comparison is with the whole list, so it also shows that closing asked nothing: a window
  // scope chosen by the window itself does not count as a change by the user.
  EXPECT_EQ(refused.Boxes, std::vector<std::string>{"Error: No Window title has been entered."});
  EXPECT_EQ(cur.Scope, foundation::scGlobal) << "a refusal leaves the buffer as it was";

  // The second show starts from the buffer the refusal left untouched. Only the window is chosen,
  // because the scope radio is again set by the shared key.
  const Shown saved = Run(cur, [&](TDoScripting& d) { SelectScopeTarget(d.ChooseWinProg, "Notes"); }, 1);
  EXPECT_TRUE(saved.Saved);
  EXPECT_EQ(cur.Scope, foundation::scWindow);
  EXPECT_EQ(cur.Title.Str(), "Notes");
}

TEST_F(ScriptingTest, AScriptOverTheLimitIsRefusedWholeAndTheWindowStays) {
  // 5001 characters of remarks: one more than a record holds.
  const std::string text = "<REM:" + std::string(4995, 'x') + ">";
  // The opening "<REM:" has 5 characters and the closing bracket 1, so 5 + 4995 + 1 gives 5001. If
  // the text were shorter by one, the refusal expected below would not be due.
  ASSERT_EQ(text.size(), 5001u);
  TMacroRec cur = Macro(foundation::acNone, "<REM:a>");
  const TMacroRec before = cur;
  std::size_t linesLeft = 0;
  const Shown shown = Run(cur, [&](TDoScripting& d) {
    ScriptList big;
    BuildTheScript(big, text, true);
    // The lines are put straight into the model, past the window's own ways of inserting, so it is
    // Save that meets the length. The single long remark must still be there afterwards, neither
    // cut nor removed.
    d.Lines.Lines = big.Lines;
  }, 0, [&](TDoScripting& d) { linesLeft = d.Lines.Lines.size(); });
  EXPECT_FALSE(shown.Saved);
  ASSERT_FALSE(shown.Boxes.empty());
  EXPECT_EQ(shown.Boxes.front(), "Error: " + std::string(kTooLongText));
  EXPECT_EQ(linesLeft, 1u);
  EXPECT_EQ(cur.Encode(), before.Encode());
}

// ---- closing -----------------------------------------------------------------------

TEST_F(ScriptingTest, ClosingAsksToSaveAfterEveryKindOfChangeAndOnlyThen) {
  struct Row {
    const char* Name;
    foundation::TActivationCode Activation;
    std::function<void(TDoScripting&)> Change;
    bool Asks;
  };
  const auto key = static_cast<foundation::TActivationCode>(foundation::HotKeyCodeOfName("Ctrl+Alt+H"));
  const auto select = Pick;
  // Each row makes one change and nothing else, so a change that fails to mark the macro shows up
  // under its own name. The first two rows are the other side of the rule: opening the window or
  // selecting a line must not bring the question.
  const std::vector<Row> rows = {
      {"nothing", key, [](TDoScripting&) {}, false},
      {"only looking at a line", key, [&](TDoScripting& d) { select(d, 1); }, false},
      {"nickname typed", key, [](TDoScripting& d) { d.NickName.SetText("x"); }, true},
      {"line moved", key, [&](TDoScripting& d) { select(d, 1); d.DoUpClick(); }, true},
      {"line deleted", key, [&](TDoScripting& d) { select(d, 0); d.DoDeleteClick(); }, true},
      {"line disabled", key, [&](TDoScripting& d) { select(d, 0); d.RemButtonClick(); }, true},
      {"lines cut", key, [&](TDoScripting& d) { select(d, 0); d.MenuCutClick(); }, true},
      {"scope radio", key, [](TDoScripting& d) { d.Specific.SetChecked(true); }, true},
      {"case radio", foundation::acSnipword, [](TDoScripting& d) { d.CaseMatch.SetChecked(true); }, true},
      {"keys kept", foundation::acSnipword, [](TDoScripting& d) { d.NoRemove.SetChecked(true); }, true},
      {"window part radio", foundation::acMouseClick, [](TDoScripting& d) {
         d.WindowPart.SetChecked(true);
         d.SysButt.SetChecked(true);
       }, true},
      {"area edit", foundation::acMouseClick, [](TDoScripting& d) { d.MTop.SetText("5"); }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TMacroRec cur = Macro(row.Activation, R("abc"));
    cur.Snipword = "ab";
    host.ClearMessages();
    // The window is shown directly and not through Run, which would press Save first and leave no
    // changes to ask about.
    TDoScripting d(context, *this, cur);
    d.MacroType = MacroTypeOf(cur.Activation);
    host.OnModal<TDoScripting>([&](TDoScripting& w) {
      row.Change(w);
      host.QueueAnswer(forms::mrNo);
      w.CancelButtonClick();
    });
    d.ShowModal();
    // The last box is the one looked at, because a change may show a box of its own before the
    // window is closed.
    const bool asked = !host.Messages().empty() && host.Messages().back().Caption == "Save Data";
    EXPECT_EQ(asked, row.Asks);
    if (asked) {
      EXPECT_EQ(host.Messages().back().Text, kSaveQuestionText);
    }
    EXPECT_EQ(d.Saved, 0);
  }
}

TEST_F(ScriptingTest, AnsweringYesSavesOrKeepsTheWindowOpenOnARefusal) {
  TMacroRec cur = Macro(foundation::acSnipword, R("ab"));
  cur.Snipword = "ab";
  TDoScripting d(context, *this, cur);
  d.MacroType = mtSnipword;
  bool stayed = false;
  host.OnModal<TDoScripting>([&](TDoScripting& w) {
    // Both closings happen inside one show. The empty Snipword makes the Yes fail, so
    // CancelButtonClick returns with the window still open; after "cd" is typed the same steps
    // save and close it. Each Yes is queued just before the click that asks for it.
    w.SnipwordName.SetText("");
    host.QueueAnswer(forms::mrYes);
    w.CancelButtonClick();
    stayed = w.Dialog()->isVisible() && w.MainPage.ActivePage() == &w.ScriptProperties;
    w.SnipwordName.SetText("cd");
    host.QueueAnswer(forms::mrYes);
    w.CancelButtonClick();
  });
  d.ShowModal();
  EXPECT_TRUE(stayed);
  EXPECT_EQ(d.Saved, 1);
  EXPECT_EQ(cur.Snipword.View(), "cd");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Save Data: " + std::string(kSaveQuestionText),
                                               "Error: No Snipword name was entered.",
                                               "Save Data: " + std::string(kSaveQuestionText)}));
  // Every close keeps the window's place and tells LoomRun to read it.
  EXPECT_NE(Ini().find("[Script Page]"), std::string::npos);
  EXPECT_EQ(Posts.back(), "29/0");
}

// ---- the Editor page ----------------------------------------------------------------

// LoomRun ending the editor (its WM_QUIT, posted to the main window) does
// not end it over the script editor's changes: they are asked about as the
// window's close asks. No drops them and Yes saves them, and the editor
// ends; a save refused keeps the window and the editor, which ends once the
// user has closed the window. Without changes nothing is asked.
struct PlayerEndCase {
  // A case names one change, the answers to the boxes it leads to, and the expected state at two
  // moments: EndsAtOnce and Boxes right after the quit was posted, Saved after the window has
  // finally closed.
  const char* Name;
  std::function<void(TDoScripting&)> Change;
  std::vector<forms::ModalResult> Answers;  // to the boxes, in turn
  bool EndsAtOnce;
  std::vector<std::string> Boxes;  // by the time the editor ends, or stays
  // In the refused case this is 1 although the first Yes stored nothing, because the user then
  // mends the Snipword and saves on closing.
  int Saved;
};

// GoogleTest finds this function by the type of its argument and prints the case's name in failure
// messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const PlayerEndCase& c, std::ostream* os) { *os << c.Name; }

// ScriptingTest already brings in GoogleTest's base class, so the parameter comes from
// WithParamInterface. TestWithParam would add that base a second time.
class ScriptingPlayerEndTest : public ScriptingTest, public ::testing::WithParamInterface<PlayerEndCase> {};

TEST_P(ScriptingPlayerEndTest, AsksAboutTheChangesAsAnyCloseDoes) {
  const PlayerEndCase& c = GetParam();
  TMacroRec cur = Macro(foundation::acSnipword, R("ab"));
  cur.Snipword = "ab";
  platform::WindowSpec spec;
  spec.Title = "Keyloom Editor (MACROS)";
  const platform::Hwnd editor = program.Windows().CreateWindow(spec, {});
  platform::sim::Program& loomRun = desktop.AddProgram("LoomRun");
  TDoScripting d(context, *this, cur);
  d.MacroType = mtSnipword;
  bool endedAtOnce = false;
  std::vector<std::string> boxes;
  host.OnModal<TDoScripting>([&](TDoScripting& w) {
    c.Change(w);
    for (forms::ModalResult answer : c.Answers) host.QueueAnswer(answer);
    // The message comes from another program and is only queued, so the desktop has to run before
    // it has any effect. The answers are queued ahead of it because the boxes open during that
    // run.
    loomRun.Windows().PostMessage(editor, platform::WM_QUIT, 10, 0);
    desktop.RunFor(100);
    endedAtOnce = program.Windows().QuitReceived();
    // The boxes are copied now, since closing the window below may add another one that does not
    // belong to the case.
    boxes = Boxes();
    if (endedAtOnce) {
      // The loop's end takes the window with it, without a word.
      if (w.Dialog()->isVisible()) {
        host.QueueAnswer(forms::mrNo);
        w.CancelButtonClick();
      }
      return;
    }
    // The user mends what was refused and closes the window, saving.
    w.SnipwordName.SetText("cd");
    host.QueueAnswer(forms::mrYes);
    w.CancelButtonClick();
    // No second quit is posted. Running the desktop again lets the one held back by the refusal
    // take effect, now that the window is closed.
    desktop.RunFor(100);
    EXPECT_TRUE(program.Windows().QuitReceived()) << "the editor ends with the window";
    EXPECT_EQ(Boxes().size(), boxes.size() + 1) << "asked again";
  });
  d.ShowModal();
  EXPECT_EQ(endedAtOnce, c.EndsAtOnce);
  EXPECT_EQ(boxes, c.Boxes);
  EXPECT_EQ(d.Saved, c.Saved);
  // The next LoomRun's end is no longer the window's to ask about.
  EXPECT_FALSE(program.Windows().SetQuitQuery({}));
}

const std::string kAsked = "Save Data: " + std::string(kSaveQuestionText);

// The last argument turns each case's name into part of the test's name. GoogleTest accepts only
// letters, digits and underscores there and needs every name to be unique, hence "YesRefused" in
// one word.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptingPlayerEndTest,
    ::testing::Values(
        PlayerEndCase{"Unchanged", [](TDoScripting&) {}, {}, true, {}, 0},
        PlayerEndCase{"No", [](TDoScripting& d) { d.NickName.SetText("x"); }, {forms::mrNo}, true, {kAsked}, 0},
        PlayerEndCase{"Yes", [](TDoScripting& d) { d.NickName.SetText("x"); }, {forms::mrYes}, true, {kAsked}, 1},
        PlayerEndCase{"YesRefused",
                      [](TDoScripting& d) { d.SnipwordName.SetText(""); },
                      {forms::mrYes},
                      false,
                      {kAsked, "Error: No Snipword name was entered."},
                      1}),
    [](const ::testing::TestParamInfo<PlayerEndCase>& info) { return std::string(info.param.Name); });

TEST_F(ScriptingTest, TheWindowShowsTheIndentedLinesAndSortedCommands) {
  TMacroRec cur = Macro(foundation::acNone, "<REPEAT:0005>" + R("a") + "<ENDREP>");
  Run(cur, [](TDoScripting& d) {
    ASSERT_EQ(d.Script.Count(), 3);
    // The line inside the repeat is shown with three blanks before its own text, while the closing
    // line after it starts at the margin again.
    EXPECT_EQ(d.Script.Item(1).substr(0, 4), "   R");
    EXPECT_EQ(d.Script.Item(2).substr(0, 1), "R");
    EXPECT_EQ(d.OptionBox.Count(), kCommandKinds);
    // The comparison is strict, so it proves more than the order: two commands with the same
    // caption would fail as well.
    for (int i = 1; i < d.OptionBox.Count(); ++i) EXPECT_LT(d.OptionBox.Item(i - 1), d.OptionBox.Item(i));
    EXPECT_EQ(d.Caption(), "Macro Scripting Editor  (None)");
    EXPECT_FALSE(d.AddButton.Enabled()) << "no command has a dialog yet";
    EXPECT_FALSE(d.DoEdit.Enabled());
  });
}

TEST_F(ScriptingTest, InsertsGoWhereTheStyleSaysAndModifyReplacesInPlace) {
  struct Row {
    const char* Name;
    int CurLine;
    std::function<void(TDoScripting&)> Press;
    std::string Token;  // what the dialog gives; empty: cancelled
    std::string Script;
    int CurAfter;
  };
  const std::vector<Row> rows = {
      {"Add appends", 1, [](TDoScripting& d) { d.AddButtonClick(); }, "<REM:n>", R("abcn"), 3},
      {"I&nsert before the line", 1, [](TDoScripting& d) { d.InsertBeforeClick(); }, "<REM:n>", R("anbc"), 1},
      {"&Insert after the line", 1, [](TDoScripting& d) { d.InsertAfterClick(); }, "<REM:n>", R("abnc"), 2},
      {"nothing highlighted inserts at the top", -1, [](TDoScripting& d) { d.InsertBeforeClick(); }, "<REM:n>",
       R("nabc"), 0},
      {"Add cancelled moves to the last line", 0, [](TDoScripting& d) { d.AddButtonClick(); }, "", R("abc"), 2},
      {"after the last line cancelled keeps the line", 2, [](TDoScripting& d) { d.InsertAfterClick(); }, "",
       R("abc"), 2},
      {"Modify replaces the line", 1, [](TDoScripting& d) { d.DoEditClick(); }, "<REM:n>", R("anc"), 1},
      {"Modify cancelled", 1, [](TDoScripting& d) { d.DoEditClick(); }, "", R("abc"), 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TMacroRec cur = Macro(foundation::acNone, R("abc"));
    BridgeKind = 29;  // remarks
    BridgeToken = row.Token;
    int curAfter = -2;
    bool changed = false;
    Run(cur, [&](TDoScripting& d) {
      // The command list is sorted by caption, so the remark command is found by the kind stored
      // with each entry and not by a position.
      for (int i = 0; i < d.OptionBox.Count(); ++i)
        if (d.OptionBox.Objects(i) == 29) d.OptionBox.SetItemIndex(i);
      d.OptionBoxClick();
      EXPECT_TRUE(d.AddButton.Enabled());
      // The row with -1 leaves the script without a highlighted line, so neither Pick nor the
      // check on the Modify button applies to it.
      if (row.CurLine >= 0) {
        Pick(d, row.CurLine);
        EXPECT_TRUE(d.DoEdit.Enabled());
      }
      row.Press(d);
      // Line and change mark are read here, before Run goes on to press Save, so they show the
      // effect of the button alone.
      curAfter = d.Lines.CurLine;
      changed = d.Changed == 1;
    });
    EXPECT_EQ(cur.Script, row.Script);
    EXPECT_EQ(curAfter, row.CurAfter);
    EXPECT_EQ(changed, !row.Token.empty());
  }
}

// A line a dialog makes never changes how the lines beside it play: where it
// would run into them, it is refused with a box and the script stays.
TEST_F(ScriptingTest, ADialogsLineThatWouldRunIntoItsNeighboursIsRefused) {
  struct Row {
    const char* Name;
    std::string Script;
    int CurLine;
    std::function<void(TDoScripting&)> Press;
    std::string Token;
    std::string After;
  };
  // In the first row %T64 is closed only by the end of the script, so a box added behind it would
  // become part of the reference. In the second, "x<" before "ENTER>" would complete the key
  // <ENTER>. In the third, "ab%T1" would run into the remark that follows; the fourth ends the
  // reference with its own percent sign and is accepted.
  const std::vector<Row> rows = {
      {"a box after a reference the script's end closes", "<TVAR:64:01:seven>z%T64", 1,
       [](TDoScripting& d) { d.AddButtonClick(); }, "<TBOX:<HEAD:x>y>", "<TVAR:64:01:seven>z%T64"},
      {"the start of a key before the rest of it", "ENTER><REM:a>", 0,
       [](TDoScripting& d) { d.InsertBeforeClick(); }, "x<", "ENTER><REM:a>"},
      {"a line modified to end in a reference", R("ab"), 0, [](TDoScripting& d) { d.DoEditClick(); }, "ab%T1",
       R("ab")},
      {"a closed reference is made", R("ab"), 0, [](TDoScripting& d) { d.DoEditClick(); }, "ab%T1%",
       "ab%T1%" + R("b")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TMacroRec cur = Macro(foundation::acNone, row.Script);
    BridgeKind = 29;
    BridgeToken = row.Token;
    Run(cur, [&](TDoScripting& d) {
      for (int i = 0; i < d.OptionBox.Count(); ++i)
        if (d.OptionBox.Objects(i) == 29) d.OptionBox.SetItemIndex(i);
      d.OptionBoxClick();
      Pick(d, row.CurLine);
      row.Press(d);
    });
    // Whether a row is a refusal is worked out from its data: the dialog's text is absent from the
    // expected script. A new row must therefore use a token that its starting script does not
    // already contain.
    const bool refused = row.After.find(row.Token) == std::string::npos;
    EXPECT_EQ(cur.Script, row.After);
    EXPECT_EQ(Boxes(), refused ? std::vector<std::string>{"Error: " + std::string(kLinesWouldJoinText)}
                               : std::vector<std::string>{});
  }
}

// A command list that merely took the focus has no command chosen.
TEST_F(ScriptingTest, AddWithTheCommandListFocusedButUntouchedChoosesNothing) {
  TMacroRec cur = Macro(foundation::acNone, R("a"));
  BridgeKind = 29;
  BridgeToken = "<REM:n>";
  Run(cur, [&](TDoScripting& d) {
    auto* view = qobject_cast<QListWidget*>(d.OptionBox.Widget());
    ASSERT_NE(view, nullptr);
    d.OptionBox.SetItemIndex(-1);
    // NoUpdate moves the list's current row without selecting it, which is the state a list is in
    // when it only received the focus. Add must go by the selection; going by the current row
    // would run the first command in the list.
    view->selectionModel()->setCurrentIndex(view->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    d.AddButtonClick();
  });
  EXPECT_EQ(cur.Script, R("a"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: " + std::string(kNoCommandText)});
}

TEST_F(ScriptingTest, WithoutDialUpNetworkingADialUpLineKeepsItsBytesThroughModifyAddAndSave) {
  desktop.Devices().DialUp.Available = false;
  // Blanks around the name: a dialog would write the line otherwise.
  const std::string dial = "<DIAL:<NAME: me ><PASS:" + foundation::ScrambleText("pw").Str() + ">Office>";
  TMacroRec cur = Macro(foundation::acNone, "<REM:a>" + dial);
  Run(cur, [](TDoScripting& d) {
    // These two lines replace the stubs Run has just set with the real bridges, for this window
    // only, because the warning about dial-up comes from them.
    d.HasBridge = commands::HasBridge;
    d.RunBridge = commands::RunBridge;
    Pick(d, 1);
    EXPECT_EQ(d.Script.Item(1), "Dial-Up Networking: Dial Office");
    d.DoEditClick();
    for (int i = 0; i < d.OptionBox.Count(); ++i)
      if (d.OptionBox.Objects(i) == 94) d.OptionBox.SetItemIndex(i);
    d.OptionBoxClick();
    d.AddButtonClick();
    EXPECT_EQ(d.Lines.Lines.size(), 2u);
    // Modify and Add each met the warning and gave no line, so the count of lines and the change
    // mark must both be as they were at the start.
    EXPECT_EQ(d.Changed, 0);
    // The new nickname gives Save something to store. The script is written along with it, and the
    // dial-up line, blanks around the name included, must come out byte for byte.
    d.NickName.SetText("Renamed");
  });
  EXPECT_EQ(cur.Script, "<REM:a>" + dial);
  EXPECT_EQ(cur.Nickname, "Renamed");
  const std::string warning =
      "Warning: Dial-Up Connections cannot be performed on this computer. The necessary Windows files have not been "
      "installed.  Missing RASAPI32.DLL";
  EXPECT_EQ(Boxes(), (std::vector<std::string>{warning, warning}));
}

TEST_F(ScriptingTest, TheClipboardCarriesTokenTextAndForeignTextIsRefused) {
  TMacroRec cur = Macro(foundation::acNone, R("ab") + "caf\xE9");
  Run(cur, [&](TDoScripting& d) {
    d.SelectAll1Click();
    d.DoCopyClick();
    EXPECT_EQ(desktop.Clipboard().Text(), R("ab") + "caf\xE9");
    desktop.Clipboard().SetForeignText("<REM:\xE2\x86\x92>");  // an arrow: no Windows-1252 byte
    d.DoPasteClick();
    // The refused paste must leave the two remarks and the plain text line as they were, even
    // though all three are still selected from the copy.
    EXPECT_EQ(d.Lines.Lines.size(), 3u);
    desktop.Clipboard().SetForeignText("<REM:\xC3\xA9>");  // é has one
    Pick(d, 0);
    d.DoPasteClick();
  });
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: " + std::string(kForeignPasteText)});
  EXPECT_EQ(cur.Script, "<REM:a><REM:\xE9>" + R("b") + "caf\xE9");
}

// ---- icons ---------------------------------------------------------------------------

TEST_F(ScriptingTest, IconsComeThroughTheIconsFolderAndARightClickResetsThem) {
  // The folder is removed so that the first click on the icon button has to make it. The pictures
  // lie in another folder, so the chosen one must also work from outside the icons folder.
  std::filesystem::remove_all(temp.File("data/Icons"));
  std::filesystem::create_directories(temp.File("pics"));
  QPixmap star(8, 8);
  star.fill(Qt::red);
  ASSERT_TRUE(star.save(QString::fromStdString(temp.File("pics/Star.PNG")), "PNG"));
  temp.Write("pics/notes.txt", "x");
  // The file dialog hands these out one per opening, in this order: first the text file, which is
  // refused, then the picture. There must be at least as many entries as clicks on the button,
  // since the handler takes the front without looking whether one is left.
  std::vector<std::string> chosen = {temp.File("pics/notes.txt"), temp.File("pics/Star.PNG")};
  std::string initialDir;
  host.OnOpenFile([&](const forms::FileDialog& dialog) -> std::optional<std::string> {
    initialDir = dialog.InitialDir;
    std::string next = chosen.front();
    chosen.erase(chosen.begin());
    return next;
  });
  TMacroRec cur = Macro(foundation::acNone, R("a"));
  std::string afterPick;
  Run(cur, [&](TDoScripting& d) {
    d.MySpeedClick();
    EXPECT_TRUE(std::filesystem::is_directory(temp.File("data/Icons"))) << "the folder is made";
    d.MySpeedClick();
    afterPick = d.IconName;
  });
  EXPECT_EQ(initialDir, temp.File("data/Icons"));
  // The window keeps the bare file name without its folder, and the same name goes into the record
  // on Save.
  EXPECT_EQ(afterPick, "Star.PNG");
  EXPECT_EQ(cur.IconName.View(), "Star.PNG");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: Invalid file type selected."});

  // Reopened it shows the picture; a right click and Yes give the default back.
  Run(cur, [&](TDoScripting& d) {
    EXPECT_EQ(d.IconName, "Star.PNG");
    host.QueueAnswer(forms::mrYes);
    d.IconReset();
  });
  // The text starts with a colon because this box has an empty caption, and Boxes puts the caption
  // in front of each message.
  EXPECT_EQ(Boxes(), std::vector<std::string>{": Reset icon to program default?"});
  EXPECT_EQ(cur.IconName.View(), "MAIN");

  // A macro whose icon file is gone opens with the default and keeps it.
  cur.IconName = "GONE.ICO";
  // Nothing is done here except Run's own Save, so the name of the missing file is replaced by the
  // default without any action on the icon.
  Run(cur, {});
  EXPECT_EQ(cur.IconName.View(), "MAIN");
}

TEST_F(ScriptingTest, AltKeysOfTheEditorPageFocusTheLists) {
  TMacroRec cur = Macro(foundation::acNone, R("a"));
  Run(cur, [](TDoScripting& d) {
    EXPECT_TRUE(d.FormKeyDown('M'));
    EXPECT_EQ(d.ActiveControl(), &d.OptionBox);
    EXPECT_TRUE(d.FormKeyDown('S'));
    EXPECT_EQ(d.ActiveControl(), &d.Script);
    // The same letter is tried on the other page: FormKeyDown must now return false, which says
    // the key was not used, since the list it would focus belongs to the Editor page.
    d.MainPage.SetActivePage(d.ScriptProperties);
    EXPECT_FALSE(d.FormKeyDown('S'));
  });
}

}  // namespace
}  // namespace editor::script
