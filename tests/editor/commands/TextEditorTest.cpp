// The keystroke text editor, its find/replace dialog and the symbol grid:
// insertions and the 5000-character limit, Update's cut and its refusals,
// find and replace as tables, and the "Text Type" line made through the bridge.
#include <QTest>

#include "DialogFixture.h"
#include "editor/commands/KeystrokeText.h"
#include "editor/commands/TextEditor.h"
#include "editor/commands/TimeDialogs.h"
#include "editor/script/DisplayTexts.h"

namespace editor::commands::testing {
namespace {

// Checks the text editor from its plain functions up to finished script lines. FirstIntruder and
// ReplaceNoCase are tried directly on strings, then the dialog is driven through Edit, which shows
// it, lets a lambda act and returns what the opener would read. The last tests go through
// RunBridge, which turns the dialog's result into a script line or into none. Dialogs here are
// modal, so the handler that plays the user must be registered with the host before the call that
// opens the dialog, also for dialogs opened from within another.
TEST(KeystrokeText, WhatMayNotStandInALine) {
  struct Row {
    std::string Name, Text;
    bool Refused;
    std::size_t Pos;
    std::string Piece;
  };
  // Pos is a byte offset into the text, 2 for "ab<CLIPC>cd". Where a hex escape is followed by
  // letters such as c or d the literal is split in two, since the compiler would otherwise read
  // them as further hex digits.
  const std::vector<Row> rows = {
      {"plain text", "Hello, world", false, 0, ""},
      {"keys, Alt codes and a lone <", "a<ENTER>b<ALT:065><SHIFT>c < d > e", false, 0, ""},
      {"an unfinished token at the end stays text", "see <ACTIVATE:Note", false, 0, ""},
      {"code 1", "ab\x01" "cd", true, 2, "\x01"},
      {"code 2", "\x02", true, 0, "\x02"},
      {"a command in the middle", "ab<CLIPC>cd", true, 2, "<CLIPC>"},
      {"a command first", "<ACTIVATE:Notepad>x", true, 0, "<ACTIVATE:Notepad>"},
      {"the earlier of the two", "a<CLIPC>\x01", true, 1, "<CLIPC>"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    const std::optional<TextIntruder> got = FirstIntruder(r.Text);
    // A mismatch has to end the test here, because got is dereferenced below. Rows that expect no
    // intruder leave the loop body on the next line.
    ASSERT_EQ(got.has_value(), r.Refused);
    if (!got) continue;
    EXPECT_EQ(got->Pos, r.Pos);
    EXPECT_EQ(got->Piece, r.Piece);
  }
}

TEST(KeystrokeText, ReplaceTable) {
  struct Row {
    std::string Text, Find, Replace, Result;
    int Count;
  };
  // The search resumes behind each match: in "aaa" the pattern "aa" matches at 0, the single "a"
  // left over cannot match, and the result is "ba" with a count of 1.
  const std::vector<Row> rows = {
      {"banana", "a", "aa", "baanaanaa", 3},  // the replacement is never searched again
      {"Banana", "AN", "in", "Binina", 2},   // letters compared without case, the rest kept
      {"\xC9t\xE9", "\xE9", "e", "ete", 2},   // accented letters of the code page too
      {"abc", "x", "y", "abc", 0},
      {"aaa", "aa", "b", "ba", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Text + " / " + r.Find);
    const Replaced got = ReplaceNoCase(r.Text, r.Find, r.Replace);
    EXPECT_EQ(got.Text, r.Result);
    EXPECT_EQ(got.Count, r.Count);
  }
}

class TextEditorTest : public DialogTest {
 protected:
  // Opens TModText with `text` in its memo, lets `act` work in it, and keeps
  // what the opener reads afterwards.
  struct Result {
    // Accepted and Token are what Update hands over, while Memo is the text left in the edit,
    // which is filled in even after a cancel.
    bool Accepted = false;
    std::string Token;
    std::string Memo;
  };
  Result Edit(const std::string& text, const std::function<void(TModText&)>& act) {
    // Old messages go first, so that Boxes afterwards sees only what this run produced.
    host.ClearMessages();
    TModText dlg(context);
    dlg.NewFormat.SetText(text);
    host.OnModal<TModText>([&](TModText& d) {
      act(d);
      // An action that leaves the dialog open would keep ShowModal from returning, so it is
      // cancelled here. Tests of refusals and of plain insertions rely on this.
      if (d.ModalResult() == forms::mrNone) d.CancelButton.Click();
    });
    dlg.ShowModal();
    return {dlg.Accepted, dlg.TokenText, dlg.NewFormat.Text()};
  }

  // Keeps only boxes with exactly this caption, in the order shown. Comparing the whole vector
  // therefore also catches a box too many, and an empty vector means none appeared.
  std::vector<std::string> Boxes(const std::string& caption) {
    std::vector<std::string> out;
    for (const forms::MessageBoxRequest& m : host.Messages())
      if (m.Caption == caption) out.push_back(m.Text);
    return out;
  }
};

TEST_F(TextEditorTest, ButtonsMenusAndListsInsertAtTheCaret) {
  struct Row {
    std::string Name;
    std::function<void(TModText&)> Act;
    std::string Memo;
  };
  const std::vector<Row> rows = {
      {"Enter", [](TModText& d) { d.ReturnButton.Click(); }, "ab<ENTER>cd"},
      {"Up Arrow", [](TModText& d) { d.UpButton.Click(); }, "ab<UP ARROW>cd"},
      {"F10", [](TModText& d) { d.F10Button.Click(); }, "ab<F10>cd"},
      {"Keys menu", [](TModText& d) { EXPECT_TRUE(d.MainMenu1.Pick("&Keys|D&own Arrow ")); }, "ab<DOWN ARROW>cd"},
      {"Function Keys menu", [](TModText& d) { EXPECT_TRUE(d.MainMenu1.Pick("FKe&ys|F12")); }, "ab<F12>cd"},
      {"misc key",
       [](TModText& d) {
         // Index 39 ties the test to the order of the misc key list, so inserting a key ahead of
         // it would shift this row.
         d.MiscBox.SetItemIndex(39);
         d.OkButton.Click();
       },
       "ab<PAUSEKEY>cd"},
      {"no misc key chosen", [](TModText& d) { d.OkButton.Click(); }, "abcd"},
      {"variable from the list",
       [](TModText& d) {
         // The list runs in groups of four per number, counted from 0: four full groups take
         // indexes 0 to 15, and 17 is the second entry of the fifth group.
         d.VarBox.SetItemIndex(4 * 4 + 1);  // T1 N1 D1 F1 … N5
         d.OkVarButton.Click();
       },
       "ab%N5%cd"},
      {"variable typed",
       [](TModText& d) {
         d.VarBox.SetText(" hello ");
         d.OkVarButton.Click();
       },
       "ab%hello%cd"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    const Result got = Edit("abcd", [&](TModText& d) {
      // A selection stays: the insertion goes in front of it.
      d.NewFormat.SetSelStart(2);
      // Selects the "c" behind the caret, so an insertion that replaced the selection would show
      // up as a missing letter.
      d.NewFormat.SetSelLength(1);
      r.Act(d);
      if (r.Memo != "abcd") {
        EXPECT_EQ(d.ActiveControl(), &d.NewFormat);
        // The caret must end right behind the insertion, with only "cd" after it: "ab<ENTER>cd"
        // has 11 characters, so it stands at 9. The row that inserts nothing is left out of this
        // check.
        EXPECT_EQ(d.NewFormat.SelStart(), static_cast<int>(r.Memo.size()) - 2);
      }
    });
    EXPECT_EQ(got.Memo, r.Memo);
    EXPECT_TRUE(host.Messages().empty());
  }
  // Every misc key the list shows inserts a key the player knows.
  for (const TModText::MiscKey& key : TModText::MiscKeys()) {
    // The token must match over its whole length; a match of only its first part would leave stray
    // characters as typed text.
    const foundation::TokenMatch m = foundation::MatchToken(key.Token, 0);
    EXPECT_TRUE(m && m.Length == key.Token.size()) << key.Token;
  }
  EXPECT_EQ(TModText::MiscKeys().size(), 42u);
}

TEST_F(TextEditorTest, VariableNamesThatWouldBreakTheReference) {
  for (const std::string typed : {"", "   ", "T1%", "N<2", "a>b", "x\x01", "\x02"}) {
    SCOPED_TRACE(typed);
    const Result got = Edit("", [&](TModText& d) {
      d.VarBox.SetText(typed);
      d.OkVarButton.Click();
      // Focus is required on the variable box only for names with something in them; for blank
      // ones it is left unchecked.
      EXPECT_TRUE(typed.find_first_not_of(' ') == std::string::npos || d.ActiveControl() == &d.VarBox);
    });
    EXPECT_EQ(got.Memo, "");
    const std::string trimmed = TrimBlanks(typed);
    std::string expected = "No variable entered or selected.";
    // Each name in the list holds at most one forbidden piece, so the order of this loop does not
    // matter. With two in a name the later one in the list would win.
    for (const char* piece : {">", "\x01", "\x02", "%", "<"})
      if (!trimmed.empty() && trimmed.find(piece) != std::string::npos) expected = CommandDialog::SplitMessage(piece);
    EXPECT_EQ(Boxes("Error"), std::vector<std::string>{expected});
  }
}

TEST_F(TextEditorTest, InsertionsStopAtTheScriptLimit) {
  struct Row {
    std::size_t Before;
    std::function<void(TModText&)> Act;
    std::size_t After;
  };
  // The limit counts the text after insertion: 4995 plus 5 gives 5000 and is allowed, 4995 plus 7
  // would give 5002 and is refused whole. The typed variable becomes %T9%, four characters, so
  // 4997 is one too many.
  const std::vector<Row> rows = {
      {4995, [](TModText& d) { d.ReturnButton.Click(); }, 4995},  // "<ENTER>" is 7
      {4995, [](TModText& d) { d.EscButton.Click(); }, 5000},     // "<ESC>" is 5
      {4996, [](TModText& d) { d.EscButton.Click(); }, 4996},
      {4990, [](TModText& d) { d.UpButton.Click(); }, 5000},  // "<UP ARROW>" is 10
      {4991, [](TModText& d) { d.UpButton.Click(); }, 4991},
      {4997,
       [](TModText& d) {
         d.VarBox.SetText("T9");
         d.OkVarButton.Click();
       },
       4997},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Before);
    const Result got = Edit(std::string(r.Before, 'a'), r.Act);
    EXPECT_EQ(got.Memo.size(), r.After);
    // An unchanged length marks a refused row, and just those rows must show the error.
    const std::vector<std::string> expected =
        r.After == r.Before ? std::vector<std::string>{"Text exceeds maximum length.  Text not added."}
                            : std::vector<std::string>{};
    EXPECT_EQ(Boxes("Error"), expected);
  }
}

TEST_F(TextEditorTest, UpdateCutsAtABoundaryOnlyAboveTheLimit) {
  const std::string warning =
      "The size of the macro exceeds the 5000 character limit.  The macro will be truncated to 5000 characters.";
  struct Row {
    std::string Name, Memo, Token;
    bool Warned;
  };
  const std::string a4995(4995, 'a');
  // The warning starts at 5000, the cut only above it. With 4995 letters in front, "<ENTER>" would
  // end at 5002, so the cut falls back to 4995 and drops the key whole, while "<ESC>" ends at
  // exactly 5000 and stays.
  const std::vector<Row> rows = {
      {"exactly 5000 warned of and kept whole", std::string(5000, 'a'), std::string(5000, 'a'), true},
      {"4999 kept without a word", std::string(4999, 'a'), std::string(4999, 'a'), false},
      {"5001 cut to 5000", std::string(5001, 'a'), std::string(5000, 'a'), true},
      {"a key across the limit goes whole", a4995 + "<ENTER>b", a4995, true},
      {"a key ending at the limit stays", a4995 + "<ESC>b", a4995 + "<ESC>", true},
      {"tabs become keys", "a\tb\t", "a<TAB>b<TAB>", false},
      {"ten tabs add forty characters", std::string(10, '\t'), [] {
         std::string s;
         // Each tab grows from one character to five, so ten tabs become 50.
         for (int i = 0; i < 10; ++i) s += "<TAB>";
         return s;
       }(), false},
      {"line breaks kept", "one\r\ntwo", "one\r\ntwo", false},
      {"symbols kept", "\x80\xFF", "\x80\xFF", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    const Result got = Edit(r.Memo, [](TModText& d) { d.UpdateButton.Click(); });
    // The size warning does not stop Update: the text is accepted, cut or not.
    EXPECT_TRUE(got.Accepted);
    EXPECT_EQ(got.Token, r.Token);
    EXPECT_EQ(Boxes("Error"), r.Warned ? std::vector<std::string>{warning} : std::vector<std::string>{});
  }
}

TEST_F(TextEditorTest, UpdateRefusesWhatWouldSplitTheLine) {
  struct Row {
    std::string Memo, Piece;
    int Pos;
  };
  // Positions count from 0, so the command in "Hello <CLIPC> there" starts at 6. The control codes
  // are refused in the same way as whole commands.
  const std::vector<Row> rows = {
      {"ab\x01" "c", "\x01", 2},
      {"x\x02", "\x02", 1},
      {"Hello <CLIPC> there", "<CLIPC>", 6},
      {"<CLIPP>", "<CLIPP>", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Piece);
    const Result got = Edit(r.Memo, [&](TModText& d) {
      d.UpdateButton.Click();
      EXPECT_EQ(d.ModalResult(), forms::mrNone);
      EXPECT_EQ(d.ActiveControl(), &d.NewFormat);
      // Update leaves the offending piece selected, so the user sees it and can delete it at once.
      EXPECT_EQ(d.NewFormat.SelStart(), r.Pos);
      EXPECT_EQ(d.NewFormat.SelText(), r.Piece);
    });
    // Edit has cancelled the dialog by now; the memo must still hold the text exactly as it was.
    EXPECT_FALSE(got.Accepted);
    EXPECT_EQ(got.Token, "");
    EXPECT_EQ(got.Memo, r.Memo);
    EXPECT_EQ(Boxes("Error"), std::vector<std::string>{CommandDialog::SplitMessage(r.Piece)});
  }
  // The menu's Update and Exit are the buttons'.
  EXPECT_EQ(Edit("hi", [](TModText& d) { d.MainMenu1.Pick("&File|&Update"); }).Token, "hi");
  const Result cancelled = Edit("hi", [](TModText& d) { d.MainMenu1.Pick("&File|E&xit"); });
  EXPECT_FALSE(cancelled.Accepted);
  EXPECT_EQ(cancelled.Token, "");
}

// Letters the code page has no byte for are named before Update makes each
// "?": No goes back to the text with the first of them chosen, Yes keeps the
// text as a macro can hold it.
TEST_F(TextEditorTest, UpdateNamesTheLettersAMacroCannotKeep) {
  // The omega stands twice in the text below but is named once, and the letters are listed in the
  // order they first appear.
  const std::string ask = UnkeptQuestion("The text", "a macro", "U+03A9, U+4E2D, U+1F600");
  for (const forms::ModalResult answer : {forms::mrNo, forms::mrYes}) {
    SCOPED_TRACE(answer == forms::mrYes ? "Yes" : "No");
    host.QueueAnswer(answer);
    QString chosen;
    const Result got = Edit("", [&](TModText& d) {
      // The text is typed as Unicode because three of its letters have no byte in the code page
      // and could not be given through SetText.
      TypeUnicode(d.NewFormat, QString::fromUtf8("x\u03A9\u4E2D\U0001F600y\u03A9"));
      d.UpdateButton.Click();
      // Read from the Qt widget, where the letter still exists as itself, and inside the handler
      // while the dialog is open.
      chosen = static_cast<QPlainTextEdit*>(d.NewFormat.Widget())->textCursor().selectedText();
    });
    EXPECT_EQ(Boxes("Warning"), std::vector<std::string>{ask});
    EXPECT_EQ(got.Accepted, answer == forms::mrYes);
    // One "?" per letter, even for U+1F600, which takes two units in a QString: x, three marks, y
    // and one more mark.
    EXPECT_EQ(got.Token, answer == forms::mrYes ? "x???y?" : "");
    if (answer == forms::mrNo) {
      EXPECT_EQ(chosen, QString::fromUtf8("\u03A9"));
    }
  }
  // Letters the code page has go without a question.
  host.ClearMessages();
  // The question mark typed here is an ordinary letter and must not be taken for a lost one. The
  // accented e and the euro sign do have bytes, E9 and 80.
  EXPECT_EQ(Edit("", [](TModText& d) {
              TypeUnicode(d.NewFormat, QString::fromUtf8("caf\u00E9 \u20AC?"));
              d.UpdateButton.Click();
            }).Token,
            "caf\xE9 \x80?");
  EXPECT_EQ(Boxes("Warning"), std::vector<std::string>{});
}

TEST_F(TextEditorTest, FindAndFindAgain) {
  // Each step: the selection Find leaves, or -1 for "not found".
  struct Row {
    std::string Memo, Pattern;
    std::vector<int> Steps;
  };
  // Positions count CR and LF separately: in "one\r\ntwo two" the first match starts at 5 and the
  // second at 9.
  const std::vector<Row> rows = {
      {"abc abc", "abc", {0, 4, -1, 0}},  // not found starts again at the top
      {"abcabc", "ABC", {0, 3, -1}},      // a match right behind the last one is found
      {"one\r\ntwo two", "two", {5, 9, -1}},
      {"xyz", "q", {-1, -1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Memo);
    host.OnModal<TDoSearch>([&](TDoSearch& s) {
      EXPECT_EQ(s.Caption(), "Find");
      EXPECT_FALSE(s.Replace.Enabled());
      EXPECT_FALSE(s.ReplaceLabel.Enabled());
      s.Find.SetText(r.Pattern);
      s.OkButton.Click();
    });
    Edit(r.Memo, [&](TModText& d) {
      for (std::size_t i = 0; i < r.Steps.size(); ++i) {
        SCOPED_TRACE(i);
        host.ClearMessages();
        // The caret goes back to the top before every step, so going on to the next match has to
        // come from the dialog's own search position.
        d.NewFormat.SetSelStart(0);
        EXPECT_TRUE(d.MainMenu1.Pick(i == 0 ? "&Edit|&Find" : "&Edit|Find &Again"));
        if (r.Steps[i] < 0) {
          EXPECT_EQ(Boxes("Warning"), std::vector<std::string>{"\"" + r.Pattern + "\" was not found."});
          // A miss resets the position, which is why the fourth step in the first row finds the
          // match at 0 again.
          EXPECT_EQ(d.SearchPos, 0);
        } else {
          EXPECT_TRUE(host.Messages().empty());
          EXPECT_EQ(d.NewFormat.SelStart(), r.Steps[i]);
          EXPECT_EQ(d.NewFormat.SelLength(), static_cast<int>(r.Pattern.size()));
        }
      }
    });
  }
  // OK with nothing to find closes the search dialog and changes nothing.
  host.OnModal<TDoSearch>([](TDoSearch& s) { s.OkButton.Click(); });
  Edit("abc", [&](TModText& d) {
    // Seeds a search in progress, so that an empty pattern overwriting it or moving its position
    // would be noticed.
    d.LastFind = "b";
    d.SearchPos = 2;
    host.ClearMessages();
    d.Find1Click();
    EXPECT_EQ(d.LastFind, "b");
    EXPECT_EQ(d.SearchPos, 2);
    EXPECT_TRUE(host.Messages().empty());
  });
}

TEST_F(TextEditorTest, SearchAndReplace) {
  struct Row {
    std::string Memo, Find, Replace, After, Caption, Box;
  };
  // Keys are searched as plain text, so "<enter>" finds "<ENTER>" without regard to case. The
  // message quotes the pattern as typed, not as found.
  const std::vector<Row> rows = {
      {"banana", "a", "aa", "baanaanaa", "Replaced", "\"a\" was replaced 3 times."},
      {"Say <ENTER>", "<enter>", "<TAB>", "Say <TAB>", "Replaced", "\"<enter>\" was replaced 1 times."},
      {"banana", "x", "y", "banana", "Warning", "\"x\" was not found."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Find);
    host.OnModal<TDoSearch>([&](TDoSearch& s) {
      EXPECT_EQ(s.Caption(), "Search and Replace");
      EXPECT_TRUE(s.Replace.Enabled());
      s.Find.SetText(r.Find);
      s.Replace.SetText(r.Replace);
      s.OkButton.Click();
    });
    const Result got = Edit(r.Memo, [](TModText& d) { EXPECT_TRUE(d.MainMenu1.Pick("&Edit|&Search and Replace")); });
    // Edit cancels the dialog after the replacement, so the check reads the memo itself rather
    // than an accepted token.
    EXPECT_EQ(got.Memo, r.After);
    EXPECT_EQ(Boxes(r.Caption), std::vector<std::string>{r.Box});
  }
}

TEST_F(TextEditorTest, EditMenuWorksOnTheClipboard) {
  platform::ClipboardService& clip = context.Platform().Clipboard();
  const Result got = Edit("abcdef", [&](TModText& d) {
    d.NewFormat.SetFocus();
    d.NewFormat.SetSelStart(1);
    d.NewFormat.SetSelLength(2);
    // The text goes from "abcdef" to "adef" by the cut. Then "f" is copied and deleted, leaving
    // "ade", and pasting it at the front gives "fade".
    d.MainMenu1.Pick("&Edit|Cu&t");
    EXPECT_EQ(clip.GetText(), "bc");
    EXPECT_EQ(d.NewFormat.Text(), "adef");
    d.NewFormat.SetSelStart(3);
    d.NewFormat.SetSelLength(1);
    d.MainMenu1.Pick("&Edit|&Copy");
    EXPECT_EQ(clip.GetText(), "f");
    d.MainMenu1.Pick("&Edit|&Delete");
    d.NewFormat.SetSelStart(0);
    d.MainMenu1.Pick("&Edit|&Paste");
  });
  EXPECT_EQ(got.Memo, "fade");
}

TEST_F(TextEditorTest, SymbolGrid) {
  struct Row {
    std::string Name;
    std::function<void(TDoSpecial&)> Act;
    std::string Memo;
  };
  // Shared by reference between the rows, which set the answer, and the keypad callback below,
  // which returns it and counts its calls.
  std::string altAnswer;
  int altOpened = 0;
  const std::vector<Row> rows = {
      {"first cell", [](TDoSpecial& s) { s.OkButton.Click(); }, "\x80"},
      {"column 1, row 0",
       [](TDoSpecial& s) {
         // Cells are numbered down the columns, eight to each, from 0x80: column 1, row 0 is 0x88,
         // column 2, row 3 is 0x93, and column 15, row 7 is 0xFF.
         s.SymbolGrid.ClickCell(1, 0);
         s.OkButton.Click();
       },
       "\x88"},
      {"last cell by double click",
       [](TDoSpecial& s) {
         s.SymbolGrid.ClickCell(15, 7);
         // A double click takes the symbol and closes the grid without OK.
         s.SymbolGrid.OnDblClick();
       },
       "\xFF"},
      {"cancel", [](TDoSpecial& s) { s.CancelButton.Click(); }, ""},
      {"Alt keypad sequence",
       [&](TDoSpecial& s) {
         altAnswer = "<ALT4:0169>";
         EXPECT_TRUE(s.AltPadSeq.Visible());
         s.AltPadSeq.Click();
       },
       "<ALT4:0169>"},
      {"Alt keypad cancelled keeps the grid open",
       [&](TDoSpecial& s) {
         // An empty answer stands for a cancelled keypad. The grid must then stay usable, so the
         // row goes on to pick a cell.
         altAnswer = "";
         s.AltPadSeq.Click();
         EXPECT_EQ(s.ModalResult(), forms::mrNone);
         EXPECT_EQ(s.TokenText, "");
         s.SymbolGrid.ClickCell(2, 3);
         s.OkButton.Click();
       },
       "\x93"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    host.OnModal<TDoSpecial>([&](TDoSpecial& s) {
      EXPECT_EQ(s.Caption(), "Insert Symbol");
      EXPECT_EQ(s.ActiveControl(), &s.SymbolGrid);
      r.Act(s);
    });
    const Result got = Edit("", [&](TModText& d) {
      // Set before the Symbols click, because the grid is opened during that click and offers the
      // keypad button only if there is a callback.
      d.AltKeypad = [&](forms::Form&) {
        ++altOpened;
        return altAnswer;
      };
      d.Symbols.Click();
    });
    EXPECT_EQ(got.Memo, r.Memo);
  }
  // Only the two rows that click the keypad button may reach the callback.
  EXPECT_EQ(altOpened, 2);
  // Without an Alt keypad dialog, or hidden by the opener, the button is not offered.
  for (bool hide : {false, true}) {
    TDoSpecial special(context);
    special.HideAltPad = hide;
    // The hidden case is given a callback on purpose, so that only HideAltPad can be what removes
    // the button.
    if (hide) special.AltKeypad = [](forms::Form&) { return std::string("<ALT:065>"); };
    host.OnModal<TDoSpecial>([](TDoSpecial& s) {
      EXPECT_FALSE(s.AltPadSeq.Visible());
      EXPECT_FALSE(s.AltPadSeq.Enabled());
      s.CancelButton.Click();
    });
    special.ShowModal();
    EXPECT_EQ(special.TokenText, "");
  }
}

TEST_F(TextEditorTest, BridgeMakesAndReopensTextTypeLines) {
  EXPECT_TRUE(HasBridge(1));
  // A new line: the memo starts empty.
  host.OnModal<TModText>([](TModText& d) {
    EXPECT_EQ(d.NewFormat.Text(), "");
    EXPECT_FALSE(d.Accepted);
    d.NewFormat.SetText("Hello\t");
    // The caret stands before the tab, so the key lands between the word and the tab. The tab
    // itself turns into "<TAB>" on Update, giving "Hello<ENTER><TAB>".
    d.NewFormat.SetSelStart(5);
    d.ReturnButton.Click();
    d.UpdateButton.Click();
  });
  // The last member is the line being modified; null asks for a new one.
  std::optional<script::ScriptLine> line = RunBridge({context, nullptr, 1, nullptr});
  ASSERT_TRUE(line);
  EXPECT_EQ(line->Form, script::LineForm::Text);
  EXPECT_EQ(line->Kind, 1);
  EXPECT_EQ(line->Bytes, "Hello<ENTER><TAB>");
  EXPECT_EQ(line->Display, script::TextTypeDisplay("Hello<ENTER><TAB>"));

  // Modify: the memo holds the line's bytes; the line keeps what Update gives.
  const script::ScriptLine old = script::MakeTextLine("abc\r\ndef%T1%");
  host.OnModal<TModText>([](TModText& d) {
    EXPECT_EQ(d.NewFormat.Text(), "abc\r\ndef%T1%");
    d.NewFormat.SetSelStart(0);
    d.ShiftButton.Click();
    d.UpdateButton.Click();
  });
  line = RunBridge({context, nullptr, 1, &old});
  ASSERT_TRUE(line);
  EXPECT_EQ(line->Bytes, "<SHIFT>abc\r\ndef%T1%");

  // Cancel gives no line; so does Escape's close.
  host.OnModal<TModText>([](TModText& d) {
    d.NewFormat.SetText("lost");
    d.CancelButton.Click();
  });
  EXPECT_FALSE(RunBridge({context, nullptr, 1, &old}));
  host.OnModal<TModText>([](TModText& d) {
    d.NewFormat.SetText("lost");
    // The key is sent to the memo, where the user would be typing, so it has to reach the dialog
    // from there.
    QTest::keyClick(d.NewFormat.Widget(), Qt::Key_Escape);
  });
  EXPECT_FALSE(RunBridge({context, nullptr, 1, nullptr}));
}

// The memo shows a lone LF or CR as a line break like CR LF; Update on a
// line the user left alone gives its bytes back, a changed one is taken as
// the memo shows it.
TEST_F(TextEditorTest, AnUnchangedLineKeepsItsOwnLineBreaks) {
  struct Row {
    std::string Bytes;
    std::string Typed;  // put in front of the text; "" leaves it alone
    std::string After;
  };
  // Left alone, even a raw tab comes back as it was, although Update otherwise writes "<TAB>".
  // Once "x" is put in front, lone LF and CR alike become CR LF.
  const Row rows[] = {
      {"a\nb", "", "a\nb"},
      {"a\rb\r\nc", "", "a\rb\r\nc"},
      {"a\tb\n", "", "a\tb\n"},
      {"a\nb", "x", "xa\r\nb"},
      {"a\rb", "x", "xa\r\nb"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Bytes);
    const script::ScriptLine old = script::MakeTextLine(r.Bytes);
    host.OnModal<TModText>([&](TModText& d) {
      if (!r.Typed.empty()) {
        d.NewFormat.SetSelStart(0);
        // Nothing is selected, so this inserts at the caret instead of replacing text.
        d.NewFormat.SetSelText(r.Typed);
      }
      d.UpdateButton.Click();
    });
    const std::optional<script::ScriptLine> line = RunBridge({context, nullptr, 1, &old});
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Bytes, r.After);
  }
}

TEST_F(TextEditorTest, TheLinesSymbolGridOpensTheAltKeypadDialog) {
  // Through the bridge, the symbol grid's button opens the keypad dialog; a
  // sign is refused there and the dialog stays open for digits.
  host.OnModal<TModText>([](TModText& d) {
    d.NewFormat.SetText("x");
    d.NewFormat.SetSelStart(1);
    // Returns only after the grid and the keypad dialog have both closed, so the token is in the
    // memo before Update is clicked.
    d.Symbols.Click();
    d.UpdateButton.Click();
  });
  host.OnModal<TDoSpecial>([](TDoSpecial& s) {
    ASSERT_TRUE(s.AltPadSeq.Visible());
    s.AltPadSeq.Click();
  });
  std::vector<std::string> shown;
  host.OnModal<TDoDelay>([&](TDoDelay& k) {
    // Recording the captions shows how often the dialog opened: the refused sign must be corrected
    // in the same dialog, not in a second one.
    shown.push_back(k.Caption());
    k.Seconds.SetText("-169");
    k.OkButton.Click();
    EXPECT_EQ(k.ModalResult(), forms::mrNone);
    EXPECT_EQ(k.ActiveControl(), &k.Seconds);
    // The leading zero has to survive into the token, so the entry is kept as digits and not
    // rewritten as a number.
    k.Seconds.SetText("0169");
    k.OkButton.Click();
  });
  const std::optional<script::ScriptLine> line = RunBridge({context, nullptr, 1, nullptr});
  ASSERT_TRUE(line);
  EXPECT_EQ(line->Bytes, "x<ALT4:0169>");
  EXPECT_EQ(shown, std::vector<std::string>{"Alt Keypad Sequence"});
  // The one message belongs to "-169"; the second entry passes without any.
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Text, "Value must be numeric.");
}

}  // namespace
}  // namespace editor::commands::testing
