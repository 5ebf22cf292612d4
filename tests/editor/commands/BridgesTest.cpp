// The command bridges: a command chosen in the list opens its dialog at the
// right choice, and what the user accepts becomes one line (its kind, display
// text and token); Cancel makes nothing; Modify reopens a line as the same
// dialog state, so OK at once gives the same token back.
#include <QLineEdit>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "DialogFixture.h"
#include "editor/commands/Bridges.h"
#include "editor/commands/FlowDialogs.h"
#include "editor/commands/KeyDialogs.h"
#include "editor/commands/MacroDialogs.h"
#include "editor/commands/MouseDialogs.h"
#include "editor/commands/TextEditor.h"
#include "editor/commands/WindowDialogs.h"
#include "editor/script/CommandNames.h"
#include "editor/script/DisplayTexts.h"
#include "foundation/DesktopHelp.h"
#include "tests/support/TempFolder.h"

namespace editor::commands::testing {
namespace {

using foundation::HelpAnchor;

// Reads the bytes unchanged, with no line end conversion. A file that cannot be opened gives an
// empty string, so a later search in it fails the test.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the user does in the dialog of type D before OK.
using Drive = std::function<void(forms::TestHost&)>;
// Returns a function that registers the answer for dialog D; `state` runs later, when a bridge
// shows that dialog. An empty `state` means OK on the dialog as it opened.
template <class D>
Drive User(std::function<void(D&)> state) {
  return [state](forms::TestHost& host) {
    host.OnModal<D>([state](D& d) {
      if (state) state(d);
      d.OkButton.Click();
      // A refused OK leaves the result at mrNone and the dialog open. Cancel closes it, so the
      // case is reported as a failure and does not hang in the modal show.
      if (d.ModalResult() == forms::mrNone) {
        ADD_FAILURE() << "OK was refused";
        d.CancelButton.Click();
      }
    });
  };
}

// What the dialog of type D shows when the line reopens.
using Look = std::function<void(CommandDialog&)>;
// Turns a check written for dialog D into one that takes any command dialog, as Answer hands it
// out. If another type of dialog opened, the cast gives null and the failure names its caption.
template <class D>
Look Shows(std::function<void(D&)> look) {
  return [look](CommandDialog& d) {
    auto* dialog = dynamic_cast<D*>(&d);
    ASSERT_TRUE(dialog) << d.Caption();
    look(*dialog);
  };
}

// One row of the table: choose Kind, do Do, and expect the line described by the rest. Kind and
// LineKind differ when the user picks another choice in the dialog: 39 opens on Ctrl Down, and
// picking Shift Up makes a line of kind 41.
struct BridgeCase {
  std::string Name;
  int Kind;     // the command chosen in the list
  Drive Do;     // empty: the line is made without a dialog
  int LineKind;
  std::string Display;
  std::string Token;
  Look Reopened = {};  // what Modify shows before OK
};

// Runs bridges with the host answering their dialogs. Answers are registered before RunBridge,
// which shows the dialog and returns either the finished line or nothing. Answer drops what was
// registered earlier, so NoDialog, OkAtOnce and CancelAll, which go through it, must come before
// an answer for a single dialog type.
class BridgesTest : public DialogTest {
 protected:
  // Must stay declared above textFile, whose initializer calls folder.Path(): members are
  // initialized in the order of their declaration.
  testsupport::TempFolder folder;
  std::string textFile = folder.Path() + "/notes.txt";
  // Gives the path cases a file that really exists; its content, one letter, plays no part.
  void SetUp() override { std::ofstream(textFile) << "x"; }

  // With no `line` the bridge makes a new one; with a line it reopens that one. The call holds
  // bare pointers to the line and to the fixture's cipher and settings, so the line must outlive
  // RunBridge.
  BridgeCall Call(int kind, const script::ScriptLine* line = nullptr) {
    BridgeCall call{context};
    call.Kind = kind;
    call.Line = line;
    call.Cipher = &cipher;
    call.Settings = &settings;
    return call;
  }

  // Any dialog that shows fails the test: the line should come without one.
  void NoDialog() {
    Answer([](CommandDialog& d) {
      ADD_FAILURE() << "a dialog showed: " << d.Caption();
      d.CancelButton.Click();
    });
  }
  void OkAtOnce() {
    Answer([](CommandDialog& d) { d.OkButton.Click(); });
  }
  // `custom` sees the forms that are no command dialog (the keystroke editor).
  void CancelAll(std::function<void(CommandDialog&)> look = {}, std::function<void(forms::Form&)> custom = {}) {
    Answer(
        [look](CommandDialog& d) {
          if (look) look(d);
          d.CancelButton.Click();
        },
        custom);
  }
  // Every command dialog a bridge opens is answered alike; any other form
  // goes to `custom`, and without one fails the test.
  void Answer(std::function<void(CommandDialog&)> answer, std::function<void(forms::Form&)> custom = {}) {
    // Answers of the previous case would otherwise remain registered and could press buttons in
    // this one.
    host.ClearModalResponders();
    // The cast sorts the forms: a command dialog goes to `answer`, another form to `custom`. With
    // neither, the form is closed after the failure is noted, so the modal show still ends.
    host.OnAnyModal([answer, custom](forms::Form& f) {
      auto* d = dynamic_cast<CommandDialog*>(&f);
      if (d) return answer(*d);
      if (custom) return custom(f);
      ADD_FAILURE() << "not a command dialog: " << f.Caption();
      f.Close();
    });
  }

  // Reopens a line read from `token`, lets `look` see the dialog and presses
  // OK: the token of the line it makes.
  template <class D>
  std::string Modify(const std::string& token, std::function<void(D&)> look) {
    script::ScriptList list;
    script::BuildTheScript(list, token, true);
    // ASSERT_EQ cannot be used in a function that returns a string, so the count is checked and
    // then the function leaves by hand, before Lines[0] would be read from an empty list.
    EXPECT_EQ(list.Lines.size(), 1u);
    if (list.Lines.size() != 1) return {};
    // Set by the answer for D alone. If the bridge made its line without a dialog, or opened
    // another type, the check after RunBridge fails.
    bool seen = false;
    host.OnModal<D>([&](D& d) {
      seen = true;
      look(d);
      d.OkButton.Click();
    });
    // The call points into `list`, which lives until this function returns. The kind comes from
    // the parsed line, so the caller gives just the token.
    const std::optional<script::ScriptLine> line = RunBridge(Call(list.Lines[0].Kind, &list.Lines[0]));
    EXPECT_TRUE(seen);
    // No line gives an empty string, which then shows up as a mismatch with the token the caller
    // expects.
    return line ? script::GetText(*line) : std::string();
  }
};

// The path of the test's file goes into the token in full, while the display text shows its last
// part alone: notes.txt.
std::vector<BridgeCase> Cases(const std::string& textFile) {
  return {
      // keys
      {"Control Key, Shift Up picked", 39, User<TDoKeyUpDown>([](TDoKeyUpDown& d) {
         // The dialog opens on the choice of the command picked in the list, here 39. Picking
         // Shift Up afterwards changes the kind of the line to 41 and its token to SHFU.
         EXPECT_TRUE(d.CtrlDown.Checked());
         d.ShiftUp.SetChecked(true);
       }),
       41, "Shift Key Up", "<SHFU>"},
      {"Alt Key", 40, User<TDoKeyUpDown>([](TDoKeyUpDown& d) { EXPECT_TRUE(d.AltDown.Checked()); }), 40,
       "Alt Key Down", "<ALTD>"},
      {"Num Lock", 153, User<TDoToggleKeys>([](TDoToggleKeys& d) { EXPECT_TRUE(d.NumOn.Checked()); }), 153,
       "Num Lock On", "<TOG:3>"},
      // clipboard
      {"Clipboard Paste, no dialog", 31, {}, 31, "Clipboard Paste", "<CLIPP>"},
      {"Clipboard Copy, no dialog", 30, {}, 30, "Clipboard Copy", "<CLIPC>"},
      {"Clipboard Start Copy, no dialog", 35, {}, 35, "Clipboard Start Copy", "<BEGCLIP>"},
      {"Clipboard End Copy, no dialog", 36, {}, 36, "Clipboard End Copy", "<ENDCLIP>"},
      {"Clipboard Type Text, no dialog", 71, {}, 71, "Clipboard Type Text", "<CLIPTYPE>"},
      {"Clipboard File Copy", 37, User<TDoClipboard>([textFile](TDoClipboard& d) {
         EXPECT_TRUE(d.CopyFile.Checked());
         d.ProgPath.SetText(textFile);
       }),
       37, "Clipboard File Copy: notes.txt", "<CLIPF:" + textFile + ">"},
      {"Clipboard Save Text, prompt", 114, User<TDoClipboard>([](TDoClipboard& d) {
         EXPECT_TRUE(d.SaveText.Checked());
         // With the prompt ticked no path is needed; the marker :PROMPT: stands in the token where
         // the path would be.
         d.SavePrompt.SetChecked(true);
       }),
       114, "Clipboard Save Text: (Prompt for file name)", "<CLIPST::PROMPT:>"},
      // text sources
      {"Load Text File", 15, User<TDoTextInsert>([textFile](TDoTextInsert& d) { d.ProgPath.SetText(textFile); }), 15,
       "Load Text File: notes.txt", "<TFILE:" + textFile + ">"},
      {"Remark", 29, User<TDoRemark>([](TDoRemark& d) { d.Comments.SetText(" hello "); }), 29, "Remark: hello",
       "<REM:hello>"},
      {"Text Box", 54, User<TDoTBox>([](TDoTBox& d) {
         d.Header.SetText("Note");
         d.Contents.SetText("Line one");
       }),
       54, "Window of Text: Line one", "<TBOX:<HEAD:Note>Line one>"},
      // windows and programs
      {"Program Launch", 11, User<TDoActive>([textFile](TDoActive& d) {
         EXPECT_TRUE(d.LaunchOnly.Checked());
         EXPECT_EQ(d.MaxSecs.Text(), "12");
         d.ProgPath.SetText(textFile);
       }),
       11, "Program Launch: notes.txt", "<LAUNCHDEL:00" + textFile + ">"},
      {"Program Launch, the check bypassed for a program not there", 11, User<TDoActive>([](TDoActive& d) {
         d.ProgPath.SetText("/no/such/folder/prog.sh");
         // The token has the same 00 before the path as in the case above, where the box is left
         // alone, so it does not record the tick. The line must still reopen with the box ticked,
         // since the program is not there.
         d.Bypass.SetChecked(true);
       }),
       11, "Program Launch: prog.sh", "<LAUNCHDEL:00/no/such/folder/prog.sh>",
       Shows<TDoActive>([](TDoActive& d) { EXPECT_TRUE(d.Bypass.Checked()); })},
      {"Activate or Launch", 33, User<TDoActive>([textFile](TDoActive& d) {
         EXPECT_TRUE(d.ActiveLaunch.Checked());
         d.WinTitle.SetText("KLtarget");
         d.ProgPath.SetText(textFile);
       }),
       33, "Activate or Launch: \"KLtarget\" OR notes.txt", "<LAUNCHYES2:0012KLtarget<LAUNCH:" + textFile + ">",
       Shows<TDoActive>([textFile](TDoActive& d) {
         EXPECT_EQ(d.WinTitle.Text(), "KLtarget");
         EXPECT_EQ(d.ProgPath.Text(), textFile);
         // The counterpart of the bypass case: this file exists, so the box must come back
         // unticked.
         EXPECT_FALSE(d.Bypass.Checked());
       })},
      {"Window Maximize, a title", 18, User<TDoSystemCommand>([](TDoSystemCommand& d) {
         d.SpecificWin.SetChecked(true);
         d.WinTitle.SetText("Calc");
       }),
       18, "Window Maximize - Window Title: Calc", "<WMAX:Calc>"},
      {"Window Minimize, current window", 19, User<TDoSystemCommand>([](TDoSystemCommand& d) {
         EXPECT_TRUE(d.DoMinimize.Checked());
         // Without a title, the word CURRENT in quotes takes the title's place in the token; the
         // quotes are part of it.
         EXPECT_TRUE(d.CurrentWin.Checked());
       }),
       19, "Window Minimize - Current Window", "<WMIN:\"CURRENT\">"},
      {"Window Position, Center picked", 17, User<TDoSizeIt>([](TDoSizeIt& d) {
         EXPECT_TRUE(d.LocExact.Checked());
         EXPECT_TRUE(d.CurrentWin.Checked());
         // Center changes the name in the token to WPOS2CC and drops the coordinates, so the title
         // follows directly. The kind stays 17.
         d.LocCenter.SetChecked(true);
         d.SpecificWin.SetChecked(true);
         d.WinTitle.SetText("Calc");
       }),
       17, "Window Reposition: Center - \"Calc\"", "<WPOS2CC:Calc>"},
      {"Window Size", 16, User<TDoSizeIt>([](TDoSizeIt& d) {
         EXPECT_TRUE(d.ResExact.Checked());
         // Sizes are padded to four digits: 640 by 480 becomes 0640,0480, and the window follows
         // with no separator.
         d.TheWidth.SetText("640");
         d.TheHeight.SetText("480");
       }),
       16, "Window Resize - Current Win (Width: 640 Height: 480)", "<WSIZE:0640,0480\"CURRENT\">"},
      {"Wait Time Elapse", 111, User<TDoWaitWin>([](TDoWaitWin& d) {
         EXPECT_TRUE(d.WaitTime.Checked());
         // The token holds the total in seconds, eight digits wide: 2 * 60 + 5 = 125 gives
         // 00000125, while the display text keeps minutes and seconds apart.
         d.Minutes.SetText("2");
         d.Seconds.SetText("5");
       }),
       111, "Wait Time Elapse: 2 Minutes 5 Seconds", "<WAITTIME:00000125>"},
      // flow and timing
      {"Delay, Timed picked: the kind follows the dialog", 4, User<TDoDelay2>([](TDoDelay2& d) {
         // This choice belongs to another command, so a dialog opened for kind 4 makes a line of
         // kind 117, with the 5 written as 05.
         d.TimedDel.SetChecked(true);
         d.Seconds.SetText("5");
       }),
       117, "Wait Time Delay 5 Seconds", "<TDELAY:05>"},
      {"Wait Time Delay starts in seconds", 117, User<TDoDelay2>([](TDoDelay2& d) {
         // The reverse of the case above: kind 117 opens on seconds, so without another pick the
         // line becomes kind 4, and 1.5 is written as 01.50.
         EXPECT_TRUE(d.DelSecs.Checked());
         d.Seconds.SetText("1.5");
       }),
       4, "Delay 1.50 Seconds", "<DELAY:01.50>"},
      {"Delay in seconds shows both places", 4, User<TDoDelay2>([](TDoDelay2& d) { d.Seconds.SetText("12.5"); }), 4,
       "Delay 12.50 Seconds", "<DELAY:12.50>",
       Shows<TDoDelay2>([](TDoDelay2& d) { EXPECT_EQ(d.Seconds.Text(), "12.50"); })},
      {"Macro speed shows both places", 50, User<TDoSpeed>([](TDoSpeed& d) { d.Count.SetText("5"); }), 50,
       "Macro Playback Speed: 5 Times Slower Than Normal", "<SPEED:05.00>",
       Shows<TDoSpeed>([](TDoSpeed& d) {
         // The 5 typed was stored as 05.00. Reopening drops the leading zero but keeps both
         // decimal places, hence 5.00.
         EXPECT_TRUE(d.MacroSpeed.Checked());
         EXPECT_EQ(d.Count.Text(), "5.00");
       })},
      {"Mouse move to the caret", 24, User<TDoMouse>([](TDoMouse& d) { d.ToCaret.SetChecked(true); }), 24,
       "Mouse Move To Caret", "<MMC>",
       Shows<TDoMouse>([](TDoMouse& d) {
         EXPECT_TRUE(d.ToCaret.Checked());
         // MMC carries no coordinates, so the position fields cannot be filled from the line and
         // must show 0, with plain values chosen for both.
         EXPECT_EQ(d.XPos.Text(), "0");
         EXPECT_EQ(d.YPos.Text(), "0");
         EXPECT_TRUE(d.Value1.Checked());
         EXPECT_TRUE(d.Value2.Checked());
       })},
      {"Repeat Until", 135, User<TDoRepeat>([](TDoRepeat& d) {
         EXPECT_TRUE(d.RepeatUntil.Checked());
         EXPECT_TRUE(d.Equal.Checked());
         d.VarList.SetItemIndex(1);  // N1
         d.CondValue.SetText("5");
       }),
       135, "Repeat Until N1 = 5", "<REP3:06:000001:000002:0001:0:01:5>"},
      {"Repeat with variable offers N2", 134, User<TDoRepeat>([](TDoRepeat& d) {
         // Index 1 is N2 in this list and gives 0002, whereas index 1 of VarList in the case above
         // is N1 and gives 0001. The two lists must not share one conversion.
         EXPECT_EQ(d.RepVar.ItemIndex(), 1);
       }),
       134, "Repeat With Variable using N2", "<REP3:05:000001:000001:0002:0:01:>"},
      {"Pause", 5, User<TDoPausePos>([](TDoPausePos& d) { EXPECT_TRUE(d.ComplexPause.Checked()); }), 5,
       "Pause: Complex", "<PAUSE:000,000>"},
      {"Mouse Speed", 9, User<TDoSpeed>([](TDoSpeed& d) {
         EXPECT_TRUE(d.MouseSpeed.Checked());
         EXPECT_EQ(d.Count.Text(), "1");
       }),
       9, "Mouse Speed: 1 Milliseconds", "<SPMSE:0001>"},
      // macros, loops, logs, menus
      {"Macro Activate", 96, User<TDoNick>([](TDoNick& d) { d.ProgPath.SetText("Backup"); }), 96,
       "Macro Activate: Backup", "<MACACT:Backup>"},
      {"Text file loop end", 123, User<TDoASCIIFile>([](TDoASCIIFile& d) { EXPECT_TRUE(d.EndLoop.Checked()); }), 123,
       "Text File End Process", "<BTFEND>"},
      {"Delimited file loop", 120, User<TDoASCIIFile>([](TDoASCIIFile& d) {
         // The same dialog type serves the plain text file commands, so the caption is checked to
         // tell that it opened for the delimited kind.
         EXPECT_EQ(d.Caption(), "Process An ASCII Delimited Text File");
         // The test makes no such file, and OK is still expected to accept the path.
         d.FName.SetText("/d.csv");
       }),
       120, "ASCII File Begin Process: d.csv", "<ADFBEG:001:000001:000000:/d.csv>"},
      {"Log Errors", 132, User<TDoLogToFile>([](TDoLogToFile& d) { EXPECT_TRUE(d.LogErrors.Checked()); }), 132,
       "Log Errors", "<LOGERR:N>"},
      {"Menu", 133, User<TDoAMenu>([](TDoAMenu& d) {
         d.Title.SetText("Pick");
         // In the expected token the literal is split before the a: a is a hex digit, so \x01a
         // would be read as the single character 0x1a. The \x01 bytes part the title from the
         // choices, whose line break is kept as typed.
         d.CompList.SetText("a\r\nb");
       }),
       133, "Multiple Choice Menu: Pick", "<MENU:01:01:Pick\x01\x01" "a\r\nb\x01>"},
      // lines without a dialog
      {"End If", 137, {}, 137, "End If", "<ENDIF>"},
      {"Else", 138, {}, 138, "Else", "<ELSE>"},
      {"Macro Stop", 139, {}, 139, "Macro Stop", "<MSTOP>"},
      {"Terminate Keyloom", 151, {}, 151, "Terminate Keyloom", "<TERME>"},
  };
}

// Takes each case round the full circle: command to line, then line to dialog and back. Lines made
// without a dialog stop after the first half.
TEST_F(BridgesTest, ACommandChosenBecomesItsLineAndReopensTheSame) {
  for (const BridgeCase& c : Cases(textFile)) {
    SCOPED_TRACE(c.Name);
    // Comes before the case's own answer because it clears the registered ones. For a case with an
    // empty Do it stays the sole answer, so a dialog that shows is a failure.
    NoDialog();
    if (c.Do) c.Do(host);
    const std::optional<script::ScriptLine> line = RunBridge(Call(c.Kind));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Form, script::LineForm::Command);
    EXPECT_EQ(line->Kind, c.LineKind);
    EXPECT_EQ(line->Display, c.Display);
    EXPECT_EQ(script::GetText(*line), c.Token);
    // Modify: the dialog opens as the line was made; OK at once gives it back.
    if (!c.Do) continue;
    // Replaces the first answer, which would otherwise set the fields again and hide a value that
    // the line failed to bring back.
    Answer([&c](CommandDialog& d) {
      if (c.Reopened) c.Reopened(d);
      d.OkButton.Click();
      if (d.ModalResult() == forms::mrNone) {
        ADD_FAILURE() << "OK on the line as it reopened was refused";
        d.CancelButton.Click();
      }
    });
    // Uses the kind of the line made, not the one chosen: a delay opened as 4 may have become 117,
    // and Modify must start from that.
    const std::optional<script::ScriptLine> again = RunBridge(Call(line->Kind, &*line));
    ASSERT_TRUE(again);
    // Compares what the lines hold; the display text is checked separately below.
    EXPECT_TRUE(script::SameContent(*again, *line)) << script::GetText(*again);
    EXPECT_EQ(again->Display, line->Display);
  }
}

// Goes through each command that has a bridge. Whether a dialog showed decides what is expected:
// no line after Cancel, or a bare line when nothing had to be asked.
TEST_F(BridgesTest, CancelMakesNothingAndANewLineOpensAtItsKind) {
  // Both delay commands open on "Delay in Seconds" (the dialog's first choice).
  const std::set<int> opensElsewhere = {117};
  for (int kind = 1; kind <= script::kCommandKinds; ++kind) {
    if (!HasBridge(kind)) continue;
    SCOPED_TRACE(kind);
    bool shown = false;
    CancelAll(
        [&](CommandDialog& d) {
          shown = true;
          const Choice* choice = d.ActiveChoice();
          // A failure here leaves this lambda alone. CancelAll still presses Cancel after it, so
          // the dialog closes.
          ASSERT_TRUE(choice);
          if (opensElsewhere.count(kind)) return;
          bool builds = false;
          // A choice can hold several ids, and the rows tell which kind an id belongs to. One id
          // of the active choice with the wanted kind is enough to show that the dialog opened in
          // the right place.
          for (const script::DisplayRow& row : script::DisplayRows())
            if (row.Kind == kind && std::find(choice->Ids.begin(), choice->Ids.end(), row.Id) != choice->Ids.end())
              builds = true;
          EXPECT_TRUE(builds) << d.Caption();
        },
        [&](forms::Form& f) {
          // A form that is no command dialog counts as shown too, so closing it must also give no
          // line.
          shown = true;
          f.Close();
        });
    const std::optional<script::ScriptLine> line = RunBridge(Call(kind));
    if (shown) {
      EXPECT_FALSE(line);
    } else {
      // Made without a dialog: a bare line of the kind chosen.
      ASSERT_TRUE(line);
      EXPECT_EQ(line->Kind, kind);
      // With no dialog there are no details to show, so the display text is just the name of the
      // command.
      EXPECT_EQ(line->Display, script::CommandName(kind));
    }
  }
  // Cancel on Modify leaves the line as it was.
  script::ScriptList list;
  script::BuildTheScript(list, "<WMIN:Notepad>", true);
  CancelAll();
  EXPECT_FALSE(RunBridge(Call(list.Lines[0].Kind, &list.Lines[0])));
}

// Each token is opened, compared with the fields and accepted unchanged. The same token must come
// out, so a value that shows rightly but is written back differently also fails.
TEST_F(BridgesTest, ModifyPresetsWhatTheLineHolds) {
  // The wait's minutes and seconds.
  EXPECT_EQ(Modify<TDoWaitWin>("<WAITTIME:00000125>",
                               [](TDoWaitWin& d) {
                                 EXPECT_TRUE(d.WaitTime.Checked());
                                 // 125 seconds are split again into 2 minutes and 5 seconds.
                                 EXPECT_EQ(d.Minutes.Text(), "2");
                                 EXPECT_EQ(d.Seconds.Text(), "5");
                                 // The token holds the time and nothing else, so these two show
                                 // what the dialog starts with on its own.
                                 EXPECT_TRUE(d.WaitMax.Checked());
                                 EXPECT_EQ(d.WaitMin.Text(), "10");
                               }),
            "<WAITTIME:00000125>");
  // The repeat's compared variable is taken as held: N7, not N6.
  EXPECT_EQ(Modify<TDoRepeat>("<REP3:06:000002:000002:0007:0:01:5>",
                              [](TDoRepeat& d) {
                                // Compares the item's text, not its index, so the check holds
                                // wherever N7 stands in the list.
                                EXPECT_EQ(d.VarList.Item(d.VarList.ItemIndex()), "N7");
                                // The second field of the token is the comparison: 000002 here,
                                // against 000001 for the equal sign in the Repeat Until case.
                                EXPECT_TRUE(d.NotEqual.Checked());
                                EXPECT_EQ(d.CondValue.Text(), "5");
                              }),
            "<REP3:06:000002:000002:0007:0:01:5>");
  // A clipboard save that prompts for its file.
  EXPECT_EQ(Modify<TDoClipboard>("<CLIPAT::PROMPT:>",
                                 [](TDoClipboard& d) {
                                   EXPECT_TRUE(d.AppendText.Checked());
                                   EXPECT_TRUE(d.SavePrompt.Checked());
                                   // The prompt marker must not turn up as if it were a file name.
                                   EXPECT_EQ(d.ProgPath.Text(), "");
                                 }),
            "<CLIPAT::PROMPT:>");
  // A size from variables.
  EXPECT_EQ(Modify<TDoSizeIt>("<WPOS2PIX:-0012,0005NNotepad>",
                              [](TDoSizeIt& d) {
                                EXPECT_TRUE(d.LocPixels.Checked());
                                EXPECT_TRUE(d.Value1.Checked());
                                // The zeros of -0012 are dropped and the sign is kept.
                                EXPECT_EQ(d.TheWidth.Text(), "-12");
                                EXPECT_TRUE(d.Var2.Checked());
                                // The N after 0005 marks the second number as a variable's, and
                                // the list counts from 0, so variable 5 is item 4.
                                EXPECT_EQ(d.HVar.ItemIndex(), 4);
                                EXPECT_TRUE(d.SpecificWin.Checked());
                                // The title starts right after that single N. Taking both would
                                // leave otepad.
                                EXPECT_EQ(d.WinTitle.Text(), "Notepad");
                              }),
            "<WPOS2PIX:-0012,0005NNotepad>");
}

// Older tokens must still open, and OK then writes the current form, so here the token that comes
// out differs from the one that went in.
TEST_F(BridgesTest, OlderFormsReopenAsTheFormTheDialogWrites) {
  // The count moves unchanged into the fourth field of REP3, and the leading 01 names the choice.
  EXPECT_EQ(Modify<TDoRepeat>("<REPEAT:0005>",
                              [](TDoRepeat& d) {
                                EXPECT_TRUE(d.StartRepeat.Checked());
                                EXPECT_EQ(d.Count.Text(), "5");
                              }),
            "<REP3:01:000001:000001:0005:0:01:>");
  // This form has no count, so the fourth field is written as 0000.
  EXPECT_EQ(Modify<TDoRepeat>("<PROMPTREP>",
                              [](TDoRepeat& d) { EXPECT_TRUE(d.PromptRepeat.Checked()); }),
            "<REP3:02:000001:000001:0000:0:01:>");
  EXPECT_EQ(Modify<TDoRepeat>("<REP3:04:000001:000001:0003:0:00:>",
                              [](TDoRepeat& d) { EXPECT_EQ(d.CounterWidth.Text(), "3"); }),
            "<III>");
  // The coordinates widen from four digits to five: 0010 becomes 00010. The dialog shows the plain
  // 10.
  EXPECT_EQ(Modify<TDoSizeIt>("<WPOS:0010,0020Calc>",
                              [](TDoSizeIt& d) {
                                EXPECT_TRUE(d.LocExact.Checked());
                                EXPECT_EQ(d.TheWidth.Text(), "10");
                              }),
            "<WPOS2:00010,00020Calc>");
}

// Both directions use the fixture's cipher through Call, so the tokens made here can be read back
// by Modify. The same text must also encipher to the same token again, as the token after OK is
// compared with the first.
TEST_F(BridgesTest, SecretsComeBackDecipheredAndMasked) {
  // The cast is unchecked, so this may be given just edits whose widget is a QLineEdit.
  auto masked = [](forms::Edit& e) {
    return static_cast<QLineEdit*>(e.Widget())->echoMode() == QLineEdit::Password;
  };
  std::string pass;
  host.OnModal<TDoPassProtect>([&](TDoPassProtect& d) {
    d.Password.SetText("Sesame");
    d.Pass2.SetText("Sesame");
    d.OkButton.Click();
  });
  const std::optional<script::ScriptLine> line = RunBridge(Call(124));
  ASSERT_TRUE(line);
  // The display text stands in the script list for all to see, so it must not contain the
  // password.
  EXPECT_EQ(line->Display, "Password Protection");
  EXPECT_EQ(Modify<TDoPassProtect>(script::GetText(*line),
                                   [&](TDoPassProtect& d) {
                                     EXPECT_EQ(d.Password.Text(), "Sesame");
                                     EXPECT_EQ(d.Pass2.Text(), "Sesame");
                                     EXPECT_TRUE(masked(d.Password));
                                     EXPECT_TRUE(masked(d.Pass2));
                                   }),
            script::GetText(*line));

  host.OnModal<TDoEncrypt>([&](TDoEncrypt& d) {
    d.Password.SetText("secret");
    d.UseVar.SetChecked(true);
    // The list counts from 0: item 6 is T7, written as 07 in the token.
    d.VarName.SetItemIndex(6);
    d.OkButton.Click();
  });
  const std::optional<script::ScriptLine> enc = RunBridge(Call(113));
  ASSERT_TRUE(enc);
  EXPECT_EQ(enc->Display, "Encrypted Text into variable T7");
  // rfind with position 0 tests for a prefix. The enciphered remainder is not spelled out;
  // reopening the line below checks it.
  EXPECT_EQ(script::GetText(*enc).rfind("<ETEXT2:07:", 0), 0u);
  EXPECT_EQ(Modify<TDoEncrypt>(script::GetText(*enc),
                               [&](TDoEncrypt& d) {
                                 EXPECT_EQ(d.Password.Text(), "secret");
                                 EXPECT_TRUE(masked(d.Password));
                                 EXPECT_TRUE(d.UseVar.Checked());
                                 EXPECT_EQ(d.VarName.ItemIndex(), 6);
                               }),
            script::GetText(*enc));
}

// Presses Help in the dialogs of the bridges and follows the page that opens down to its section.
// After that it tries the editor's own topics, a help folder without pages, and an opener that
// fails late.
TEST_F(BridgesTest, HelpOpensTheTopicOfEveryDialogThatHasOne) {
  // The pages as they ship: every keyword a dialog carries must land on a
  // page of the help folder at a section of that name.
  context.ShowHelp = HelpPages(KEYLOOM_ASSETS);
  std::set<std::string> opened;
  // Runs `ask` and expects it to open exactly one document. An ASSERT leaves this lambda alone,
  // and the keyword is then not added to `opened`, so the list of expected topics reports it as
  // well.
  auto lands = [&](std::string_view keyword, const std::function<void()>& ask) {
    // The effects pile up over the whole test, so the new one is found by comparing with the count
    // before the click.
    const std::size_t before = desktop.Effects().Of<platform::sim::DocumentOpenEffect>().size();
    ask();
    const auto shells = desktop.Effects().Of<platform::sim::DocumentOpenEffect>();
    ASSERT_EQ(shells.size(), before + 1) << keyword;
    // The topic's own page, which sends the browser on to its section.
    const std::string help = std::string(KEYLOOM_ASSETS) + "/help/";
    const std::string target = shells.back().Target;
    ASSERT_EQ(target, help + "topics/" + HelpAnchor(keyword) + ".html");
    const std::string forward = Slurp(target);
    const std::size_t url = forward.find("; url=../");
    ASSERT_NE(url, std::string::npos) << target;
    // The text searched for is 9 characters long. What follows, up to the closing quote, is the
    // page relative to the help folder, a # and the section.
    const std::string to = forward.substr(url + 9, forward.find('"', url) - url - 9);
    const std::size_t hash = to.find('#');
    ASSERT_NE(hash, std::string::npos) << target;
    const std::string anchor = to.substr(hash + 1);
    EXPECT_EQ(anchor, HelpAnchor(keyword));
    // The id and the heading must stand together, so a section with the right id under another
    // title fails.
    EXPECT_NE(Slurp(help + to.substr(0, hash)).find("<h2 id=\"" + anchor + "\">" + std::string(keyword) + "</h2>"),
              std::string::npos)
        << to;
    opened.insert(std::string(keyword));
  };
  // Checks that the button can be seen before clicking it, since a click from code need not prove
  // that the user could have reached it.
  auto press = [&](forms::Button& help, std::string_view keyword) {
    ASSERT_TRUE(help.Visible()) << keyword;
    lands(keyword, [&] { help.Click(); });
  };
  for (int kind = 1; kind <= script::kCommandKinds; ++kind) {
    if (!HasBridge(kind)) continue;
    SCOPED_TRACE(kind);
    CancelAll(
        [&](CommandDialog& d) {
          // A dialog with no keyword must hide its button, so the user is not offered a topic that
          // does not exist.
          if (d.HelpKeyword.empty()) EXPECT_FALSE(d.HelpButton.Visible()) << d.Caption();
          else press(d.HelpButton, d.HelpKeyword);
        },
        [&](forms::Form& f) {
          // The text editor is no command dialog and arrives here by the other path, so its topic
          // is named by hand.
          if (auto* text = dynamic_cast<TModText*>(&f)) press(text->HelpButton, "Text Insertion");
          f.Close();
        });
    // The result is dropped: the dialogs are cancelled, and what matters is the help opened on the
    // way.
    RunBridge(Call(kind));
  }
  EXPECT_TRUE(host.Messages().empty());
  const std::set<std::string> expected = {
      "Text Insertion", "Date Format", "Time Format", "Keys Up Or Down", "Toggle Keys", "Clipboard Options",
      "Insert Text File", "Encrypted Text", "Password Protection", "Activating Windows", "System Commands",
      "Size or Position", "Wait For Window", "Mouse Commands", "Repeat Options", "Set Delays", "Macro Pause",
      "Keyboard and Mouse Speed", "Remarks", "Connect Macro", "Swap Macro File", "Text Box",
      "ASCII Delimited File", "Text File", "Log To File", "Create A Menu", "Set String Variables",
      "Set Integer Variables", "Set Decimal Variables", "Modify String Variables", "Modify Integer Variables",
      "Modify Decimal Variables", "If Variable", "If Message", "If Other", "File Commands", "Explorer",
      "Web Site URL", "Web FTP", "Network Connection", "Dial-Up Networking", "E-Mail Commands", "Desktop Commands",
      "Default Printer", "Screen Setting", "Reboot", "System Controls", "Control Panel", "Speaker Controls",
      "AVI Files", "CDROM Commands", "Set Sound"};
  // Guards the loop above: a dialog that lost its keyword would pass there with a hidden button,
  // but its topic is missed here. Further topics in `opened` are allowed.
  for (const std::string& keyword : expected) EXPECT_TRUE(opened.count(keyword)) << keyword;
  // The editor's own windows have a page of their own.
  forms::Form window(context);
  for (std::string_view keyword : {"Capture Macro", "Capture Complete", "Capture Defaults", "Sort Order", "Import Macros",
                                   "Export Macros", "Keyboard Remapper", "Password Security", "Set Window Title",
                                   "Set Program Name", "Command Wizard", "SYSTEM Hot Keys",
                                   "Scripting Editor", "Modify Hot Key", "Build Macro Menu", "Copy Macro", "Move Macro"})
    lands(keyword, [&] { ShowHelp(window, keyword); });
  EXPECT_TRUE(host.Messages().empty());

  // Where the pages are missing, the user is told which one.
  context.ShowHelp = HelpPages(folder.Path());
  TDoRemark remark(context);
  host.OnModal<TDoRemark>([](TDoRemark& d) {
    // Help comes before Cancel, because the button has to be clicked while the dialog is open.
    d.HelpButton.Click();
    d.CancelButton.Click();
  });
  host.ClearMessages();
  remark.ShowModal();
  // ASSERT, not EXPECT: without a message the index below would read past the end.
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Caption, "Error");
  // The message names the page that holds the section, flow.html, not the small topic page that
  // leads to it.
  EXPECT_EQ(host.Messages()[0].Text, "The help page \"" + folder.File("help/flow.html") +
                                         "\" could not be opened: the file is not there.  Installing Keyloom again "
                                         "puts it back.");

  // The opener fails after the dialog closed: the failure is still told,
  // naming the page and the section.
  context.ShowHelp = HelpPages(KEYLOOM_ASSETS);
  platform::sim::LaunchPlan failsLater;
  // The opener starts well and reports its failure after 3000 ms of the desktop's simulated time.
  failsLater.OpenerFailsAfterMs = 3000;
  // The plan is tied to the file name of the topic page, since that is the document handed to the
  // opener.
  desktop.Processes().PlanOpenDocument(HelpAnchor("Remarks") + ".html", failsLater);
  host.ClearMessages();
  TDoRemark closed(context);
  // No new answer is set: one registered earlier presses Help and then Cancel, so the dialog is
  // closed long before the failure arrives.
  closed.ShowModal();
  // Simulated time has not reached the failure yet, so nothing may be reported at this point.
  EXPECT_TRUE(host.Messages().empty());
  // Goes 100 ms past the planned 3000, so the failure has come in by the time the messages are
  // read.
  desktop.RunFor(3100);
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Text, "The help page \"" + std::string(KEYLOOM_ASSETS) +
                                         "/help/flow.html\" (section \"Remarks\") could not be opened: the opener "
                                         "found no program that opens it.  Open the page in a web browser, or "
                                         "install xdg-utils and a web browser.");
}

}  // namespace
}  // namespace editor::commands::testing
