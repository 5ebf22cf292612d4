// Remarks, macro commands, the macro-file swap, file loops, logs, menus and
// the key dialogs: state → token or message and focus.
#include <fstream>

#include "DialogFixture.h"
#include "editor/commands/KeyDialogs.h"
#include "editor/commands/MacroDialogs.h"
#include "tests/support/TempFolder.h"

namespace editor::commands::testing {
namespace {

using MacroDialogsTest = DialogTest;

std::vector<Case<TDoRemark>> RemarkCases() {
  // An untouched box is accepted and gives <REM:>. Only the blanks at the two ends of the text are
  // dropped.
  return {
      {"trimmed", [](TDoRemark& d) { d.Comments.SetText("  hello  "); }, "<REM:hello>"},
      {"empty", {}, "<REM:>"},
      // Longer than a short string: kept whole.
      {"600 characters", [](TDoRemark& d) { d.Comments.SetText(std::string(600, 'r')); },
       "<REM:" + std::string(600, 'r') + ">"},
  };
}

TEST_F(MacroDialogsTest, RemarkTable) {
  RunTable<TDoRemark>(RemarkCases());
  Limits<TDoRemark>(RemarkCases());
}

std::vector<Case<TDoNick>> NickCases() {
  // Running is what the dialog opens with, so the first case checks no radio, while the others
  // check theirs. The last case has an empty list, so there is no entry to offer and the refusal
  // comes at once, without a question.
  return {
      {"run", [](TDoNick& d) { d.ProgPath.SetText(" Backup "); }, "<MACRUN:Backup>"},
      {"delete",
       [](TDoNick& d) {
         d.Delete.SetChecked(true);
         d.ProgPath.SetText("Old");
       },
       "<MACDEL:Old>"},
      {"activate",
       [](TDoNick& d) {
         d.ACtivate.SetChecked(true);
         d.ProgPath.SetText("A");
       },
       "<MACACT:A>"},
      {"deactivate",
       [](TDoNick& d) {
         d.Deactivate.SetChecked(true);
         d.ProgPath.SetText("A");
       },
       "<MACDEACT:A>"},
      {"nothing typed, nothing highlighted", {}, "", "No nickname has been entered.  Please correct.",
       At(&TDoNick::ProgPath)},
  };
}

TEST_F(MacroDialogsTest, NickTable) {
  RunTable<TDoNick>(NickCases());
  Limits<TDoNick>(NickCases());
}

TEST_F(MacroDialogsTest, NickOffersTheHighlightedEntry) {
  auto open = [](TDoNick& d) {
    d.UseDefaults = true;
    // Only Backup and Zeta reach the list, and in alphabetical order. System and the nickname made
    // of blanks must be left out.
    d.Macros = {{"Zeta", 1}, {"Backup", 2}, {"System", 5}, {"   ", 1}};
  };
  auto highlight = [](TDoNick& d) {
    EXPECT_EQ(d.NickList.Items(), (std::vector<std::string>{"Backup", "Zeta"}));
    // Position 0 is Backup, the first after sorting, although Zeta was given first.
    d.NickList.SetItemIndex(0);
  };
  // Queued before the run because the question is raised while the dialog is still up, when the
  // test has no other chance to answer.
  host.QueueAnswer(forms::mrYes);
  // Highlighting alone types nothing, so OK finds the edit empty and asks. After Yes the entry is
  // used as if typed, in ChosenNickname as well as in the token.
  Outcome got = Run<TDoNick>(open, highlight, {}, [](TDoNick& d) { EXPECT_EQ(d.ChosenNickname, "Backup"); });
  EXPECT_EQ(got.Token, "<MACRUN:Backup>");
  // A fatal check, because the lines after it index the first message and must not run on an empty
  // list.
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Text,
            "No nickname has been entered.  \"Backup\" is currently highlighted.  Would you like to use it?");
  EXPECT_EQ(host.Messages()[0].Buttons, forms::MessageButtons::YesNo);

  // Answering No has to leave the dialog open with the focus in the edit, ready for a name to be
  // typed.
  host.QueueAnswer(forms::mrNo);
  got = Run<TDoNick>(open, highlight, At(&TDoNick::ProgPath));
  EXPECT_FALSE(got.Closed);
  EXPECT_TRUE(got.FocusOnTarget);
}

class SwapTest : public MacroDialogsTest {
 protected:
  // Must stay declared before file: members are initialised in order of declaration, and file is
  // built from this folder's path.
  testsupport::TempFolder folder;
  std::string file = folder.Path() + "/Other Macros.KLX";
  // The temporary stream is closed at the end of the statement, so the file is on disk before the
  // test body starts.
  void SetUp() override { std::ofstream(file) << "x"; }
};

TEST_F(SwapTest, Table) {
  // The path has a blank inside its name and more around it; only the outer ones may go. Existing
  // is not enough to be accepted, since a folder is refused with the same message as a missing
  // file.
  const std::vector<Case<TDoSwap>> cases = {
      {"existing file", [this](TDoSwap& d) { d.ProgPath.SetText(" " + file + " "); }, "<SWAP:" + file + ">"},
      {"missing file", [this](TDoSwap& d) { d.ProgPath.SetText(file + ".not"); }, "",
       "Specified Macro File does not exist.  Please correct.", At(&TDoSwap::ProgPath)},
      {"a folder is no macro file", [this](TDoSwap& d) { d.ProgPath.SetText(folder.Path()); }, "",
       "Specified Macro File does not exist.  Please correct.", At(&TDoSwap::ProgPath)},
  };
  RunTable<TDoSwap>(cases);
  Limits<TDoSwap>(cases);
}

std::vector<Case<TDoASCIIFile>> LoopCases() {
  // An empty count leaves the dialog on all records; any other text, "0" included, chooses a
  // partial run and types it.
  auto loop = [](int var, std::string start, std::string count, std::string file) {
    return [=](TDoASCIIFile& d) {
      d.VarName.SetItemIndex(var);
      d.StartRecNum.SetText(start);
      if (!count.empty()) {
        d.SpecRecs.SetChecked(true);
        d.NumRecs.SetText(count);
      }
      d.FName.SetText(file);
    };
  };
  // The token holds the variable in three digits, the first record and the count in six each, and
  // the file name last, where its own colon does no harm. Item 4 is written as 005. A count of
  // 000000 stands for all records, so a typed 0 has to be refused and not written. Seven digits
  // would overrun the fields.
  return {
      {"T5, all records", loop(4, "1", "", "C:\\DATA.TXT"), "<BTFBEG:005:000001:000000:C:\\DATA.TXT>"},
      {"partial 12345", loop(0, "2", "12345", "/d.txt"), "<BTFBEG:001:000002:012345:/d.txt>"},
      {"end", [](TDoASCIIFile& d) { d.EndLoop.SetChecked(true); }, "<BTFEND>"},
      {"no file", loop(0, "1", "", "  "), "", "No file name has been entered.", At(&TDoASCIIFile::FName)},
      {"no variable", loop(-1, "1", "", "f"), "", "No variable name has been selected.", At(&TDoASCIIFile::VarName)},
      {"start 0", loop(0, "0", "", "f"), "", "Starting record number must be 1 or greater.",
       At(&TDoASCIIFile::StartRecNum)},
      {"start of seven digits", loop(0, "1000000", "", "f"), "", "Starting record number cannot be more than 6 digits.",
       At(&TDoASCIIFile::StartRecNum)},
      {"count 0", loop(0, "1", "0", "f"), "", "Number of records to process must be 1 or greater.",
       At(&TDoASCIIFile::NumRecs)},
      {"count of seven digits", loop(0, "1", "1000000", "f"), "",
       "Number of records to process cannot be more than 6 digits.", At(&TDoASCIIFile::NumRecs)},
  };
}

TEST_F(MacroDialogsTest, TextFileLoopTable) {
  RunTable<TDoASCIIFile>(LoopCases());
  Limits<TDoASCIIFile>(LoopCases());
}

TEST_F(MacroDialogsTest, DelimitedFileLoopUsesItsOwnTokensAndCaption) {
  auto open = [](TDoASCIIFile& d) {
    d.UseDefaults = true;
    // Kind 1 turns the dialog to delimited files: another caption, a note on fields, and ADF in
    // place of BTF in both tokens.
    d.FileKind = 1;
  };
  const Outcome got = Run<TDoASCIIFile>(open, [](TDoASCIIFile& d) {
    EXPECT_EQ(d.Caption(), "Process An ASCII Delimited Text File");
    EXPECT_TRUE(d.FieldsNote.Visible());
    d.FName.SetText("a.csv");
  });
  EXPECT_EQ(got.Token, "<ADFBEG:001:000001:000000:a.csv>");
  // The token just written must survive a trip back through the dialog unchanged. The same opener
  // goes along because it sets the kind of file.
  EXPECT_EQ(Reopen<TDoASCIIFile>(open, got.Token).Token, got.Token);
  EXPECT_EQ(Run<TDoASCIIFile>(open, [](TDoASCIIFile& d) { d.EndLoop.SetChecked(true); }).Token, "<ADFEND>");
}

std::vector<Case<TDoLogToFile>> LogCases() {
  // LOGERR carries Y when the error is only logged and N otherwise. LOGFILE carries two flags,
  // then the file name, then the message between \x01 marks. The file name is trimmed, but the
  // message keeps its blanks, as " done " shows.
  return {
      {"errors, log only",
       [](TDoLogToFile& d) {
         d.LogErrors.SetChecked(true);
         d.NoDisplay.SetChecked(true);
       },
       "<LOGERR:Y>"},
      {"errors", [](TDoLogToFile& d) { d.LogErrors.SetChecked(true); }, "<LOGERR:N>"},
      {"data to the default file, stamped",
       [](TDoLogToFile& d) {
         // The default file leaves the name in the token empty, and the check for a missing name
         // does not apply to it.
         d.DefaultFile.SetChecked(true);
         d.DateStamp.SetChecked(true);
         d.MyMemo.SetText(" done ");
       },
       "<LOGFILE:YY:\x01 done \x01>"},
      {"data to a file",
       [](TDoLogToFile& d) {
         d.FName.SetText(" /tmp/log.txt ");
         d.MyMemo.SetText("m");
       },
       "<LOGFILE:NN:/tmp/log.txt\x01m\x01>"},
      {"no file", [](TDoLogToFile& d) { d.MyMemo.SetText("m"); }, "", "No log file name entered.  Please correct.",
       At(&TDoLogToFile::FName)},
      {"no message", [](TDoLogToFile& d) { d.FName.SetText("f"); }, "", "No message entered.  Please correct.",
       At(&TDoLogToFile::MyMemo)},
  };
}

TEST_F(MacroDialogsTest, LogTable) {
  RunTable<TDoLogToFile>(LogCases());
  Limits<TDoLogToFile>(LogCases());
}

TEST_F(MacroDialogsTest, LogLayoutFollowsTheChoice) {
  Run<TDoLogToFile>(DefaultOpen<TDoLogToFile>, [](TDoLogToFile& d) {
    // The button row stays inside the window.
    EXPECT_EQ(d.ClientHeight(), 258);
    EXPECT_LE(d.OkButton.Top() + d.OkButton.Height(), d.ClientHeight());
    // Choosing the default file disables the name edit, while choosing errors hides the whole
    // panel and shows the other one.
    d.DefaultFile.SetChecked(true);
    EXPECT_FALSE(d.FName.Enabled());
    d.LogErrors.SetChecked(true);
    EXPECT_EQ(d.ClientHeight(), 132);
    EXPECT_EQ(d.OkButton.Top(), 105);
    EXPECT_FALSE(d.FilePanel.Visible());
    EXPECT_TRUE(d.DisplayPanel.Visible());
  });
}

std::vector<Case<TDoAMenu>> MenuCases() {
  // Sets the variable, title, text and lines but no radio, so the radio menu comes from the
  // default opening. The title has blanks around it to show that it is trimmed.
  auto menu = [](int var, std::string items) {
    return [=](TDoAMenu& d) {
      d.TheVar.SetItemIndex(var);
      d.Title.SetText(" Pick ");
      d.MyMemo.SetText("Choose");
      d.CompList.SetText(items);
    };
  };
  std::string eleven;
  // One line more than the ten a menu can offer. Each line ends in a break, so the text is over
  // the limit whether or not the last break counts as starting another line.
  for (int i = 0; i < 11; ++i) eleven += "line\r\n";
  // The literals are split after "\x01" where the next character is a hex digit: written in one
  // piece, the C of "Choose" or the "a" would be read as part of the escape. The o of "one" is no
  // hex digit, so no split is needed there. The token holds 01 for radio buttons or 02 for check
  // boxes, then the variable, with title, text and lines each ended by \x01.
  return {
      {"radio menu into T3", menu(2, "one\r\ntwo"), "<MENU:01:03:Pick\x01" "Choose\x01one\r\ntwo\x01>"},
      {"check box menu",
       [menu](TDoAMenu& d) {
         // Builds the common closure and runs it at once on this dialog, then changes the one
         // thing that differs.
         menu(0, "a")(d);
         d.CheckBox.SetChecked(true);
       },
       "<MENU:02:01:Pick\x01" "Choose\x01" "a\x01>"},
      {"no variable", menu(-1, "a"), "", "No variable name selected. Please correct.", At(&TDoAMenu::TheVar)},
      {"no menu", menu(0, "   "), "", "No menu has been entered. Please correct.", At(&TDoAMenu::CompList)},
      {"eleven lines pasted", menu(0, eleven), "", "A menu can offer at most 10 lines.  Please correct.",
       At(&TDoAMenu::CompList)},
  };
}

TEST_F(MacroDialogsTest, MenuTable) {
  RunTable<TDoAMenu>(MenuCases());
  Limits<TDoAMenu>(MenuCases());
}

TEST_F(MacroDialogsTest, KeyUpDownTable) {
  std::vector<Case<TDoKeyUpDown>> cases;
  // Pairs each button with its token, which also serves as the name of the case.
  const std::pair<forms::RadioButton TDoKeyUpDown::*, const char*> rows[] = {
      {&TDoKeyUpDown::CtrlDown, "<CTLD>"},  {&TDoKeyUpDown::CtrlUp, "<CTLU>"}, {&TDoKeyUpDown::AltDown, "<ALTD>"},
      {&TDoKeyUpDown::AltUp, "<ALTU>"},     {&TDoKeyUpDown::ShiftDown, "<SHFD>"},
      {&TDoKeyUpDown::ShiftUp, "<SHFU>"},   {&TDoKeyUpDown::WinDown, "<WIND>"}, {&TDoKeyUpDown::WinUp, "<WINU>"}};
  // Each closure keeps its own copy of the pointer to member, since the cases run only after this
  // loop has ended.
  for (auto [radio, token] : rows)
    cases.push_back({token, [radio](TDoKeyUpDown& d) { (d.*radio).SetChecked(true); }, token});
  RunTable<TDoKeyUpDown>(cases);
  // The default opening leaves all eight buttons unchecked, and OK then closes without a message
  // or a token.
  const Outcome none = Run<TDoKeyUpDown>(DefaultOpen<TDoKeyUpDown>, {});
  EXPECT_TRUE(none.Closed);
  EXPECT_EQ(none.Token, "");
}

TEST_F(MacroDialogsTest, ToggleKeysTable) {
  std::vector<Case<TDoToggleKeys>> cases;
  // The order is the numbering: the loop counts from 1, so CapsOn expects <TOG:1> and ScrollOff
  // <TOG:6>. Moving an entry changes the token it is held to.
  forms::RadioButton TDoToggleKeys::* const radios[] = {&TDoToggleKeys::CapsOn,  &TDoToggleKeys::CapsOff,
                                                       &TDoToggleKeys::NumOn,   &TDoToggleKeys::NumOff,
                                                       &TDoToggleKeys::ScrollOn, &TDoToggleKeys::ScrollOff};
  int n = 1;
  for (auto radio : radios) {
    const std::string token = "<TOG:" + std::to_string(n++) + ">";
    cases.push_back({token, [radio](TDoToggleKeys& d) { (d.*radio).SetChecked(true); }, token});
  }
  RunTable<TDoToggleKeys>(cases);
  // Nothing checked gives no token, never "<TOG:0>".
  const Outcome none = Run<TDoToggleKeys>(DefaultOpen<TDoToggleKeys>, {});
  EXPECT_TRUE(none.Closed);
  EXPECT_EQ(none.Token, "");
}

std::vector<Case<TDoTBox>> TBoxCases() {
  auto box = [](std::string header, std::string contents) {
    return [=](TDoTBox& d) {
      d.Header.SetText(header);
      d.Contents.SetText(contents);
    };
  };
  // The header sits in a nested <HEAD:> part and the contents follow it directly, line breaks
  // included. The widest case uses 80 characters of header and 500 of contents, and both must come
  // through whole.
  return {
      {"header and two lines", box(" Note ", "one\r\ntwo"), "<TBOX:<HEAD:Note>one\r\ntwo>"},
      // Nothing is asked for: an empty box is the user's choice.
      {"empty", box("", ""), "<TBOX:<HEAD:>>"},
      {"the widest box", box(std::string(80, 'h'), std::string(500, 'c')),
       "<TBOX:<HEAD:" + std::string(80, 'h') + ">" + std::string(500, 'c') + ">"},
  };
}

TEST_F(MacroDialogsTest, TextBoxTable) {
  RunTable<TDoTBox>(TBoxCases());
  Limits<TDoTBox>(TBoxCases());
}

TEST_F(MacroDialogsTest, TextBoxResults) {
  const Outcome got = Run<TDoTBox>(DefaultOpen<TDoTBox>, [](TDoTBox& d) {
    // Accepted is false while the dialog is up and true only after OK, so it tells an accepted
    // empty box from a cancelled one.
    EXPECT_FALSE(d.Accepted);
    d.Header.SetText("  Hi ");
    d.Contents.SetText(std::string(600, 'x'));
    // The contents are cut to 500 characters as they are set, not refused on OK, so the token ends
    // after the 500th.
    EXPECT_EQ(d.Contents.Text().size(), 500u);
  }, {}, [](TDoTBox& d) {
    EXPECT_TRUE(d.Accepted);
    EXPECT_EQ(d.HeaderText, "Hi");
  });
  EXPECT_EQ(got.Token, "<TBOX:<HEAD:Hi>" + std::string(500, 'x') + ">");
  // Cancel leaves it unaccepted; a show with defaults starts with an empty box.
  TDoTBox dlg(context);
  // Old text is put in first, so the empty box seen in the handler proves that the defaults
  // cleared it.
  dlg.Contents.SetText("old");
  dlg.UseDefaults = true;
  // The handler has to be registered before ShowModal, as it acts while that call is still
  // running.
  host.OnModal<TDoTBox>([](TDoTBox& d) {
    EXPECT_EQ(d.Contents.Text(), "");
    d.CancelButton.Click();
  });
  dlg.ShowModal();
  EXPECT_FALSE(dlg.Accepted);
  EXPECT_EQ(dlg.TokenText, "");
}

}  // namespace
}  // namespace editor::commands::testing
