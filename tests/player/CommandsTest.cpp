// Repeat blocks, conditions, variables, dates and times, windows, programs
// and prompts, played as scripts on the simulated desktop.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <utility>

#include "base/DateTime.h"
#include "foundation/Cipher.h"
#include "player/Prompts.h"
#include "tests/player/PlayerFixture.h"

namespace player {
namespace {

using Lines = std::vector<std::string>;

// PATH set for one test and put back after it.
class PathSetTo {
 public:
  // The old value is copied before setenv replaces it. getenv gives null for an unset variable,
  // and a string must not be built from null.
  explicit PathSetTo(const std::string& path) : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    ::setenv("PATH", path.c_str(), 1);
  }
  // Being a destructor, this also runs when a failed ASSERT leaves the test early.
  ~PathSetTo() { ::setenv("PATH", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

class CommandsTest : public PlayerFixture, public ::testing::Test {
 protected:
  // What the script typed into Notepad.
  std::string Play(std::string_view script) {
    // Typed() holds everything typed during the test, so the part after this length is what the
    // script added.
    const std::size_t before = Typed().size();
    // An aborted script leaves the flag set, and it would carry over into the next play. Tests
    // that call player.DoMacro directly do not get this reset.
    player.State.AbortFlag = false;
    player.DoMacro(script);
    return Typed().substr(before);
  }
  void SetClock(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    desktop.Clock().SetDateTime(base::EncodeDateTime(y, mo, d, h, mi, s));
  }
  // Each window gets a process of its own, so ending one window's program leaves the others
  // running.
  platform::Hwnd AddWindow(std::string title, platform::Rect bounds, std::string exe = "app.exe") {
    platform::WindowSpec spec;
    spec.Title = std::move(title);
    spec.Visible = true;
    spec.Bounds = bounds;
    return desktop.CreateWindow(desktop.AddProcess(std::move(exe)), spec);
  }
  // The window must still exist, because Find gives null for a closed one and the result is
  // dereferenced here.
  const platform::sim::WindowRec& Window(platform::Hwnd w) { return *desktop.Windows().Find(w); }
  void FocusNotepad() { desktop.Windows().SetFocus(notepad, 0); }
};

// ---- repeat blocks ----------------------------------------------------------

TEST_F(CommandsTest, RepeatBlocksAndCounters) {
  player.State.IntegerVariables[4] = 2;
  // Fields give the kind of repeat, start, step and count: 10, 5 and 3 type 10,15,20. Kind 05
  // takes its count from a variable, here I4 with 2. The counter of <REP:> wraps at 65536, so
  // 70000 is typed as 4464. <REPEAT:> does not advance a counter, hence "001" on both passes, and
  // the number of I's sets the least number of digits.
  const std::pair<const char*, const char*> cases[] = {
      {"<REPEAT:0003>a<ENDREP>", "aaa"},
      {"<REP3:01:000010:000005:0003:0:00:><II>,<ENDREP>", "10,15,20,"},
      {"<REP:0002:070000:000001>x<I> <ENDREP>", "x4464 x4465 "},
      {"<REPEAT:0002>(<REPEAT:0002>i<ENDREP>)<ENDREP>!", "(ii)(ii)!"},
      {"<REPEAT:0002><IFVAR:1:01:1:><III><ENDIF><ENDREP>", "001001"},
      {"a<REPEAT:0000>b<ENDREP>c", "ac"},
      {"<REP3:05:000000:000000:0004:0:00:>z<ENDREP>", "zz"},
      {"<REP3:01:000001:000001:0003:1:07:>%N7%<ENDREP>", "123"},
      {"<IIII>", "0001"},
  };
  for (const auto& [script, typed] : cases) EXPECT_EQ(Play(script), typed) << script;
  // The variable keeps the counter of the last pass, not the value after it.
  EXPECT_EQ(player.State.IntegerVariables[7], 3);
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(CommandsTest, RepeatUntilAVariableComparisonHolds) {
  player.State.TextVariables[1] = "abc";
  // Holding before the first pass: the body still plays once.
  EXPECT_EQ(Play("<REP3:06:000001:000001:0001:0:00:abc>q<ENDREP>"), "q");
  // Until N2 >= 3, counting up in the body.
  EXPECT_EQ(Play("<REP3:06:000005:000002:0002:0:00:3><NMVAR:01:02:1:0000002:0:0000001>n<ENDREP>"), "nnn");
  // The comparison comes after each pass: N2 goes 1, 2, 3, and the third pass meets N2 >= 3.
  EXPECT_EQ(player.State.IntegerVariables[2], 3);
  // Kinds the editor writes for its F and L variables compare nothing: the
  // repeat would never end, so it is refused before its body plays.
  EXPECT_EQ(Play("<REP3:06:000001:000004:0001:0:00:x>w<ENDREP>after"), "");
  EXPECT_EQ(Boxes, (Lines{"Repeat Error: The variable type of the \"Repeat Until\" macro command is not supported. "
                          "Macro will abort."}));
  EXPECT_TRUE(player.State.AbortFlag);
}

TEST_F(CommandsTest, RepeatForEveryFileOfAFolder) {
  // A folder of its own, so that files the fixture may have written do not turn up in the list.
  testsupport::TempFolder files;
  files.Write("b.txt", "");
  files.Write(".hidden", "");
  files.Write("a.txt", "");
  ::mkdir(files.File("sub").c_str(), 0700);
  // Files come sorted by name and not in the order written, hidden ones included, while the folder
  // "sub" is passed over. T3 holds the current name during each pass.
  EXPECT_EQ(Play("<REP3:07:000001:000000:0003:0:00:" + files.Path() + "/>%T3%;<ENDREP>"), ".hidden;a.txt;b.txt;");
  EXPECT_EQ(player.State.TextVariables[3], "b.txt");
  // With 2 in place of 1 the variable gets the full path, and the folder may be given with or
  // without a closing slash.
  player.DoMacro("<REP3:07:000002:000000:0003:0:00:" + files.Path() + "><ENDREP>");
  EXPECT_EQ(player.State.TextVariables[3], files.File("b.txt"));

  testsupport::TempFolder empty;
  // A folder without files is refused like an invalid one, so neither the body nor the text after
  // the block is typed.
  EXPECT_EQ(Play("<REP3:07:000001:000000:0003:0:00:" + empty.Path() + ">x<ENDREP>y"), "");
  EXPECT_EQ(Boxes, (Lines{"Repeat With Folder Error: Invalid folder path name specified in the \"Repeat With "
                          "Folder\" macro command. Macro will abort."}));
}

TEST_F(CommandsTest, MissingEndRepeat) {
  // The matching end is looked for before the first pass, so not even one "ab" is typed.
  EXPECT_EQ(Play("<REPEAT:0002>ab"), "");
  EXPECT_EQ(Play("<REP3:01:000001:000001:0002:0:00:>ab"), "");
  const std::string error =
      "Repeat Error: No \"End Repeat\" that matches the initial repeat specified in the macro. Macro will abort.";
  // The inline form's level shows the abort message at its next step.
  EXPECT_EQ(Boxes, (Lines{error, "Macro Abort: Keyloom macro has been aborted.", error}));
}

// A variable number outside its bank never reaches memory: the command that
// would write it says so and the macro stops.
TEST_F(CommandsTest, VariableNumbersOutsideTheBanksStopTheMacro) {
  // Valid numbers run from 1 to 50, so the cases try 0 and numbers above 50 through each kind of
  // command that stores a value. The message gives the number without leading zeros: "00" is
  // reported as T0 or I0.
  const std::pair<const char*, const char*> cases[] = {
      {"<IVAR:51:01:5>x", "Set Variable: I51 is not a valid variable name."},
      {"<IVAR:00:01:5>x", "Set Variable: I0 is not a valid variable name."},
      {"<TMVAR:07:00:00:000:000:abc>x", "Set Variable: T0 is not a valid variable name."},
      {"<NMVAR:01:99:0:0000001:0:0000001>x", "Set Variable: I99 is not a valid variable name."},
      {"<REP3:01:000001:000001:0002:1:51:>x<ENDREP>y", "Repeat Error: I51 is not a valid variable name."},
      {"<REP3:07:000001:000000:0100:0:00:/tmp>x<ENDREP>y", "Repeat Error: T100 is not a valid variable name."},
      {"<MENU:01:00:t\x01p\x01one\x01>x", "Set Variable: T0 is not a valid variable name."},
      {"<hh{Y}00>x", "Set Variable: T0 is not a valid variable name."},
  };
  for (const auto& [script, error] : cases) {
    Boxes.clear();
    EXPECT_EQ(Play(script), "") << script;
    // The test must stop here if no box was shown, because Boxes[0] would then read past the end
    // of an empty list.
    ASSERT_FALSE(Boxes.empty()) << script;
    EXPECT_EQ(Boxes[0], error);
  }
  // The last valid number still works, and the refused scripts before it have left no text in any
  // variable.
  EXPECT_EQ(Play("<IVAR:50:01:5>%N50%"), "5");
  for (const std::string& t : player.State.TextVariables) EXPECT_EQ(t, "");
}

// ---- conditions -------------------------------------------------------------

TEST_F(CommandsTest, ConditionsChooseTheirPart) {
  player.State.TextVariables[1] = "abc";
  player.State.TextVariables[2] = "ABC";
  // Comparison 1 heeds case and 7 ignores it: T2 is "ABC", so "abc" fails the first and passes the
  // second. Kind 4 compares with another variable, here T1 with T2. A false condition without an
  // ELSE types nothing, and when a block has two ELSE parts, the last one is played.
  const std::pair<const char*, const char*> cases[] = {
      {"<IFVAR:1:01:1:abc>then<ELSE>else<ENDIF>.", "then."},
      {"<IFVAR:1:02:1:abc>then<ELSE>else<ENDIF>.", "else."},
      {"<IFVAR:1:02:7:abc>then<ELSE>else<ENDIF>.", "then."},
      {"<IFVAR:4:01:1:T02>then<ELSE>else<ENDIF>.", "else."},
      {"<IFVAR:1:01:1:x><ENDIF>.", "."},
      {"<IFVAR:1:01:1:abc>A<IFVAR:1:01:1:x>i<ELSE>e<ENDIF>B<ELSE>C<ENDIF>", "AeB"},
      {"<IFVAR:1:01:1:x>A<ELSE>B<ELSE>C<ENDIF>", "C"},
      {"<IFOTH:04:0:notepad>y<ELSE>n<ENDIF>", "y"},
      {"<IFOTH:04:1:notepad>y<ELSE>n<ENDIF>", "n"},
      {"<IFOTH:12:1:untitled - notepad>y<ELSE>n<ENDIF>", "n"},
      {"<IFOTH:03:0:Notepad>y<ELSE>n<ENDIF>", "y"},
      {"<IFOTH:11:0:Notepad>y<ELSE>n<ENDIF>", "n"},
      {"<IFOTH:05:0:notepad>y<ELSE>n<ENDIF>", "y"},
      {"<IFOTH:06:0:LOOMRUN>y<ELSE>n<ENDIF>", "y"},
      {"<IFOTH:14:0:nosuch>y<ELSE>n<ENDIF>", "y"},
      {"<IFOTH:08:0:x>y<ELSE>n<ENDIF>", "n"},  // empty clipboard
      {"<IFOTH:02:0:/>y<ELSE>n<ENDIF>", "y"},
      {"<IFOTH:10:0:/no/such/folder>y<ELSE>n<ENDIF>", "y"},
  };
  for (const auto& [script, typed] : cases) EXPECT_EQ(Play(script), typed) << script;

  // Against "Hello", conditions 07 and 08 accept another case, while 16 refuses "hello".
  run.Clipboard().SetText("Hello");
  EXPECT_EQ(Play("<IFOTH:16:0:hello>y<ELSE>n<ENDIF>"), "n");
  EXPECT_EQ(Play("<IFOTH:08:0:hello>y<ELSE>n<ENDIF>"), "y");
  EXPECT_EQ(Play("<IFOTH:07:0:HELLO>y<ELSE>n<ENDIF>"), "y");
  EXPECT_EQ(Play("<IFOTH:15:0:Hello>y<ELSE>n<ENDIF>"), "y");
}

TEST_F(CommandsTest, FileConditionLooksAlongThePath) {
  testsupport::TempFolder bin;
  bin.Write("kltool", "");
  // The first entry does not exist, so the search has to carry on to the second one.
  const PathSetTo path("/no/such:" + bin.Path());
  // The middle field decides whether PATH is searched: 1 finds the tool and 0 does not. Condition
  // 09 is the opposite of 01, so it fails for the same file.
  EXPECT_EQ(Play("<IFOTH:01:1:kltool>y<ELSE>n<ENDIF>"), "y");
  EXPECT_EQ(Play("<IFOTH:01:0:kltool>y<ELSE>n<ENDIF>"), "n");
  EXPECT_EQ(Play("<IFOTH:09:1:kltool>y<ELSE>n<ENDIF>"), "n");
}

TEST_F(CommandsTest, QuestionsAndMissingEndIf) {
  std::vector<std::string> seen;
  bool first = true;
  // The first question is answered with the OK button and the next one with the close box;
  // captions and text are noted before the answer.
  host.OnModal<TShowAQuestion>([&](TShowAQuestion& q) {
    seen.push_back(q.Caption() + "|" + q.PromptText + "|" + q.OkButton.Caption() + "|" + q.CancelButton.Caption());
    if (first) q.OkButton.Click();
    else q.Close();  // the close box counts as the second button
    first = false;
  });
  player.State.TextVariables[3] = "Go";
  // The fields are parted by 0x01. Both button texts are empty here, so the window shows &True and
  // &False.
  EXPECT_EQ(Play("<IFMESS:3:Cap\x01%T3%?\x01\x01\x01>yes<ELSE>no<ENDIF>"), "yes");
  EXPECT_EQ(Play("<IFMESS:4:C\x01Q\x01Left\x01Right\x01>yes<ELSE>no<ENDIF>"), "no");
  EXPECT_EQ(seen, (Lines{"Cap|Go?|&True|&False", "C|Q|Left|Right"}));

  // T1 is empty, so the condition holds, yet "x" is not typed: the missing end is found before
  // either part plays.
  EXPECT_EQ(Play("<IFVAR:1:01:1:>x"), "");
  EXPECT_EQ(Boxes, (Lines{"If / Then Error: No \"EndIf\" statement that matches the initial if condition in the "
                          "macro. Macro will abort."}));
}

// An abort in the innermost of three nested blocks stops every level, with
// one abort message at the level that saw it.
TEST_F(CommandsTest, AbortFromTheInnermostOfThreeLevels) {
  // <MSTOP> comes after the first a, b and c; nothing from d onwards is typed at any level, and no
  // box appears.
  const char* script = "<REPEAT:0003>a<IFVAR:1:01:1:>b<REPEAT:0002>c<MSTOP>d<ENDREP>e<ENDIF>f<ENDREP>g";
  EXPECT_EQ(Play(script), "abc");
  EXPECT_TRUE(Boxes.empty());

  // The tray's abort during a delay in the innermost body.
  At(1500, [this] { player.RequestAbort(); });
  // The first delay runs from 0 to 1000 ms, then d and c are typed. The abort at 1500 ms falls
  // into the second delay, so the text ends at "abcdc".
  EXPECT_EQ(Play("<REPEAT:0003>a<IFVAR:1:01:1:>b<REPEAT:0002>c<DELAY:01.00>d<ENDREP>e<ENDIF>f<ENDREP>g"), "abcdc");
  EXPECT_EQ(Boxes, (Lines{"Macro Abort: Keyloom macro has been aborted."}));
}

// ---- variables --------------------------------------------------------------

TEST_F(CommandsTest, VariablesFromEverySource) {
  folder.Write("data.txt", std::string("line\r\nrest\x1A", 11));
  // The explicit length keeps the zero byte and what follows it in the file; a plain literal would
  // end at "ab". Reading into a text variable stops there too.
  folder.Write("nul.txt", std::string("ab\0cd", 5));
  folder.Write("set.ini", "[Sec]\r\nKey=Value\r\n");
  run.Clipboard().SetText("  42\r\n");
  desktop.UserMove(123, 456);
  host.OnModal<TInputAValue>([](TInputAValue& input) {
    // ValueKind 1 asks for text and 2 for a whole number; the remaining prompt here is for a
    // decimal.
    input.Value.SetText(input.ValueKind == 1 ? "typed" : input.ValueKind == 2 ? "17" : "1.25");
    input.OkButton.Click();
  });
  host.OnOpenFile([](const forms::FileDialog& d) { return std::optional<std::string>("/chosen/" + d.Title); });
  host.OnSelectFolder([](const forms::FolderDialog&) { return std::optional<std::string>(); });
  player.State.TextVariables[10] = "kept";

  // The first number is the variable and the second the source of its value. The tokens run from
  // left to right, so T1 picks up "kept" from T10 before the last token tries to set T10. The
  // section and key of the INI file are found although their case differs.
  player.DoMacro("<TVAR:01:01:plain %T10%><TVAR:02:02:Name?><TVAR:03:03:><TVAR:04:04:" + folder.File("data.txt") +
                 "><TVAR:05:04:" + folder.File("nul.txt") + "><TVAR:06:06:><TVAR:07:05:><TVAR:08:08:" +
                 folder.File("set.ini") + "\x01sec\x01KEY><TVAR:09:09:pick><TVAR:10:10:folder>");
  const auto& t = player.State.TextVariables;
  EXPECT_EQ(t[1], "plain kept");
  EXPECT_EQ(t[2], "typed");
  EXPECT_EQ(t[3], "  42\r\n");
  EXPECT_EQ(t[4], "line\r\nrest");
  EXPECT_EQ(t[5], "ab");
  EXPECT_EQ(t[6], "Untitled - Notepad");
  EXPECT_EQ(t[7], "NOTEPAD.EXE");
  EXPECT_EQ(t[8], "Value");
  EXPECT_EQ(t[9], "/chosen/pick");
  EXPECT_EQ(t[10], "kept");  // the folder dialog was cancelled

  // Text is read as a number up to the first character that does not fit, so " -12x" gives -12.
  // Source 05 gives a file's size, 11 bytes for data.txt with its closing 0x1A, and 0 for a
  // missing file.
  player.DoMacro("<IVAR:01:01: -12x><IVAR:02:02:How many?><IVAR:03:03:><IVAR:04:04:><IVAR:05:05:" +
                 folder.File("data.txt") + "><IVAR:06:06:3><IVAR:07:07:><IVAR:08:08:><IVAR:09:09:><IVAR:10:10:>"
                 "<IVAR:11:11:><IVAR:12:05:/no/such/file><DVAR:01:01:2.5><DVAR:02:02:x><DVAR:03:03:>");
  const auto& n = player.State.IntegerVariables;
  // Element 0 is not a variable, so the slice takes I1 to I12. I6 is random, so it is compared
  // with itself here and its range of 0 to 2 is checked below.
  EXPECT_EQ((std::vector<std::int32_t>(n.begin() + 1, n.begin() + 13)),
            (std::vector<std::int32_t>{-12, 17, 123, 456, 11, n[6], 50, 100, 500, 400, 42, 0}));
  EXPECT_GE(n[6], 0);
  EXPECT_LT(n[6], 3);
  const auto& d = player.State.DecimalVariables;
  EXPECT_EQ(d[1], 2.5);
  EXPECT_EQ(d[2], 1.25);
  EXPECT_EQ(d[3], 42.0);
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(CommandsTest, ManipulationAndArithmeticTokens) {
  player.State.TextVariables[1] = "abcde";
  player.State.DecimalVariables[3] = 3.14159;
  player.State.IntegerVariables[1] = 7;
  // The first token pads T1 on the left to 8 characters and the second turns the stored result
  // into capitals, so the three blanks are still there.
  EXPECT_EQ(Play("<TMVAR:14:01:00:008:000:>[%T1%]<TMVAR:12:01:00:000:000:>%T1%"), "[   abcde]   ABCDE");
  // 7 divided by -2 is cut toward zero to -3, and dividing by zero gives 0; typed one after the
  // other they read "-30".
  EXPECT_EQ(Play("<NMVAR:04:02:1:0000001:0:-000002>%N2%<NMVAR:04:02:1:0000001:0:0000000>%N2%"), "-30");
  // Rounds D3 to two places and stores the text in T9.
  EXPECT_EQ(Play("<DMVAR:05:03:0:0000000000009.000000:0:0000000000002.000000>%T9%"), "3.14");
  player.State.DecimalVariables[4] = -2.7;
  // The conversion to a whole number drops the fraction: -2.7 becomes -2, not -3.
  EXPECT_EQ(Play("<DMVAR:06:04:0:0000000000005.000000:0:0000000000000.000000>%N5%"), "-2");
}

// ---- dates and times --------------------------------------------------------

TEST_F(CommandsTest, DatesWithOffsetsAcrossMonthEndsAndALeapDay) {
  struct Case {
    int Y, M, D;
    const char* Script;
    const char* Typed;
  };
  // In the braces, Y keeps leading zeros and N drops them; F and P with three digits move the date
  // forward or back by that many days. 31 January 2024 plus 30 days passes the 29 days of February
  // and lands on 1 March. A format that is not known is typed as it stands.
  const Case cases[] = {
      {2024, 2, 28, "<DD/MM/YYYY{YF001}>", "29/02/2024"},
      {2024, 2, 28, "<DD/MM/YYYY{YF002}>", "01/03/2024"},
      {2023, 2, 28, "<DD/MM/YYYY{YF001}>", "01/03/2023"},
      {2024, 3, 1, "<DD/MM/YYYY{YP001}>", "29/02/2024"},
      {2024, 12, 31, "<YYYY-MM-DD{NF001}>", "2025-1-1"},
      {2024, 1, 31, "<Mmmmm DD, YYYY{YF030}>", "March 01, 2024"},
      {2024, 5, 6, "<MM{Y}> <MM{N}> <Mmm{Y}> <MMM{Y}>", "05 5 May MAY"},
      {2024, 5, 6, "<Day of Week 3{Y}> <Day of Week 2{YF001}>", "Monday TUE"},
      {2024, 5, 6, "<MMMX{Y}>", "<MMMX{Y}>"},
  };
  for (const Case& c : cases) {
    SetClock(c.Y, c.M, c.D, 10, 0, 0);
    EXPECT_EQ(Play(c.Script), c.Typed) << c.Script;
  }
  SetClock(2024, 5, 6, 0, 30, 0);
  // With "am" the half hour after midnight counts as 12; without it the hour runs from 0.
  EXPECT_EQ(Play("<hh:mm am{N}> <mm{Y}> <hh{N}>"), "12:30 am 30 0");
  SetClock(2024, 5, 6, 12, 30, 7);
  // Two digits after the braces name a text variable that takes the result, and nothing is typed
  // for that token. 6 May plus 30 days is 5 June.
  EXPECT_EQ(Play("<hh:mm am{N}><hhmmss{Y}05><DD/MM/YYYY{YF030}07>"), "12:30 pm");
  EXPECT_EQ(player.State.TextVariables[5], "123007");
  EXPECT_EQ(player.State.TextVariables[7], "05/06/2024");
}

// ---- windows and programs ---------------------------------------------------

TEST_F(CommandsTest, WindowCommandsFindTheirWindow) {
  const platform::Hwnd w = AddWindow("Report Viewer", {10, 20, 410, 320});
  player.State.IntegerVariables[12] = 300;
  struct Case {
    const char* Script;
    platform::Rect Bounds;
  };
  // Bounds are left, top, right, bottom, and each case starts from those the one before it left,
  // so the order matters. WSIZEPIX adds 50 and -20 to 400 by 300, giving 450 by 280; WSIZEPER adds
  // half to each side, giving 600 by 450. 012N takes the width from I12, which is 300, while 077N
  // comes out as 77. Centring on the 1000 by 800 screen gives (1000-300)/2 = 350 and (800-77)/2 =
  // 361. A title that is not found changes nothing.
  const Case cases[] = {
      {"<WSIZEPIX:0050,-020report viewer>", {10, 20, 460, 300}},
      {"<WSIZE:0400,0300Report Viewer>", {10, 20, 410, 320}},
      {"<WSIZEPER:0050,0050Viewer>", {10, 20, 610, 470}},
      {"<WSIZE:012N,077NViewer>", {10, 20, 310, 97}},
      {"<WPOS2CC:Viewer>", {350, 361, 650, 438}},
      {"<WPOS2:-0005,00010Viewer>", {-5, 10, 295, 87}},
      {"<WPOS2BR:\"CURRENT\">", {700, 723, 1000, 800}},
      {"<WPOS:0001,0002No such window>", {700, 723, 1000, 800}},
  };
  for (const Case& c : cases) {
    player.DoMacro(c.Script);
    EXPECT_EQ(Window(w).Bounds, c.Bounds) << c.Script;
  }
  player.DoMacro("<WMIN:viewer>");
  EXPECT_TRUE(Window(w).Minimized);
  // Activating restores the minimized window, brings it to the front and remembers it.
  player.DoMacro("<ACTIVATE:report viewer>");
  EXPECT_FALSE(Window(w).Minimized);
  EXPECT_EQ(desktop.Windows().Foreground(), w);
  EXPECT_EQ(player.State.LastActivatedWindow, w);
  player.DoMacro("<WMAX:\"CURRENT\">");
  EXPECT_TRUE(Window(w).Maximized);
  player.DoMacro("<WHIDE:Report Viewer>");
  EXPECT_FALSE(Window(w).Visible);
  player.DoMacro("<WSHOW:Report Viewer>");
  EXPECT_TRUE(Window(w).Visible);
  // Taken before the window closes, since Window(w) cannot be used afterwards.
  const std::uint32_t pid = Window(w).Pid;
  player.DoMacro("<WCLS:Report>");
  EXPECT_EQ(desktop.Windows().Find(w), nullptr);
  const platform::Hwnd other = AddWindow("Other", {0, 0, 100, 100}, "other.exe");
  const std::uint32_t otherPid = Window(other).Pid;
  player.DoMacro("<WSHUT:Other>");
  EXPECT_FALSE(desktop.Processes().IsRunning(otherPid));
  // Closing a window leaves its process running, whereas <WSHUT> ends the process itself.
  EXPECT_TRUE(desktop.Processes().IsRunning(pid));
  EXPECT_TRUE(Boxes.empty());
}

// Keys meant for a window that is not there go nowhere: the whole macro stops.
TEST_F(CommandsTest, ActivateFailureStopsEveryLevel) {
  EXPECT_EQ(Play("<REPEAT:0002>a<ACTIVATE:Nowhere>b<ENDREP>c"), "a");
  EXPECT_EQ(Boxes, (Lines{"Activate Command Failed: Specified window title of \"Nowhere\" could not be found on your "
                          "computer. Macro will abort."}));
  EXPECT_TRUE(player.State.AbortFlag);
}

TEST_F(CommandsTest, LaunchesStartProgramsWithTheirArguments) {
  testsupport::TempFolder bin;
  bin.Write("kltool", "#!/bin/sh\n");
  ::chmod(bin.File("kltool").c_str(), 0755);
  const PathSetTo path(bin.Path());
  player.State.TextVariables[2] = "two words";
  // Arguments are split at blanks outside quotes: T2's two words stay together, the quotes go, and
  // the semicolon does not split. The leading 2 before 0x01 asks for a maximized window and is not
  // passed on. <HTTP> opens a document, so it does not count among the launches.
  player.DoMacro("<LAUNCH:kltool<PARAM>-a \"%T2%\" x;y>"
                 "<LAUNCH:/opt/app/run.sh<PARAM>2\x01>"
                 "<HTTP:www.example.com/%T2%>");
  const auto launches = desktop.Effects().LaunchEffects();
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0].Request.Program, bin.File("kltool"));
  EXPECT_EQ(launches[0].Request.Args, (Lines{"-a", "two words", "x;y"}));
  EXPECT_EQ(launches[1].Request.Program, "/opt/app/run.sh");
  EXPECT_TRUE(launches[1].Request.Args.empty());
  EXPECT_TRUE(launches[1].Request.Maximized);
  const auto opened = desktop.Effects().Of<platform::sim::DocumentOpenEffect>();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].Target, "www.example.com/two words");
}

TEST_F(CommandsTest, LaunchAndWaitForTheWindow) {
  platform::sim::LaunchPlan plan;
  plan.WindowTitle = "My Editor";
  plan.WindowDelayMs = 2000;
  desktop.Processes().PlanLaunch("editor", plan);
  const std::int64_t start = desktop.Ms();
  // The four digits are two pairs: a delay of 1 second once the window is there, and a wait of up
  // to 5 seconds for it to appear.
  player.DoMacro("<LAUNCHNO2:0105My Editor<LAUNCH:editor>hi");
  const platform::Hwnd editor = desktop.Windows().Foreground();
  EXPECT_EQ(Window(editor).Title, "My Editor");
  EXPECT_EQ(desktop.Windows().Received(editor).Text, "hi");
  // The window after 2 s, then the one-second delay.
  EXPECT_GE(desktop.Ms() - start, 3000);
  EXPECT_LT(desktop.Ms() - start, 3600);

  // Already there: nothing starts.
  desktop.Effects().Clear();
  // The record was cleared just before, so the launch from the first script is not mistaken for a
  // new one.
  player.DoMacro("<LAUNCHYES:00My Editor<LAUNCH:editor>");
  EXPECT_TRUE(desktop.Effects().LaunchEffects().empty());
}

TEST_F(CommandsTest, LaunchFailures) {
  platform::sim::LaunchPlan never;  // starts, but shows no window
  desktop.Processes().PlanLaunch("quiet", never);
  platform::sim::LaunchPlan broken;
  broken.Fails = true;
  desktop.Processes().PlanLaunch("nosuch.exe", broken);

  std::int64_t start = desktop.Ms();
  // This form gives no waiting time of its own, so the fixed limit applies.
  EXPECT_EQ(Play("<LAUNCHNO:00Quiet Window<LAUNCH:quiet>typed"), "");
  // Twelve seconds of waiting, then the 0.3 s every error box waits first.
  EXPECT_EQ(desktop.Ms() - start, 12000 + 300);
  EXPECT_EQ(Play("<LAUNCH:nosuch.exe>typed"), "");
  EXPECT_EQ(Boxes, (Lines{"Launch Failed: Specified window title of \"Quiet Window\" could not be found on your "
                          "computer. Macro will abort.",
                          "Launch Error: \"nosuch.exe\" failed to launch because the specified file was not found. "
                          "Macro will abort."}));

  // A wait from 23:59:50 with 30 seconds ends 30 seconds later, after midnight.
  SetClock(2024, 5, 6, 23, 59, 50);
  start = desktop.Ms();
  Play("<LAUNCHNO2:0030Quiet Window<LAUNCH:quiet>");
  EXPECT_EQ(desktop.Ms() - start, 30000 + 300);
}

// A launch that fails while a box is open gets its box once that one is
// closed, each failure in turn, the same failure once; any other message of
// that time is dropped.
TEST_F(CommandsTest, LaunchFailuresWhileABoxIsOpenComeInTurn) {
  platform::sim::LaunchPlan broken;
  broken.Fails = true;
  desktop.Processes().PlanLaunch("nosuch.exe", broken);
  desktop.Processes().PlanLaunch("gone.exe", broken);
  bool first = true;
  // Notes each box in Boxes itself, then clicks OK last, so the nested macros run while the first
  // box is still open.
  host.OnModal<TOnTopMessage>([&](TOnTopMessage& box) {
    Boxes.push_back(box.Caption() + ": " + box.TheMessage.Caption());
    // Macros played from the box's own loop, one after the other.
    if (std::exchange(first, false)) {
      for (const char* script :
           {"<LAUNCH:nosuch.exe>", "<ACTIVATE:No Such Window>", "<LAUNCH:gone.exe>", "<LAUNCH:nosuch.exe>"}) {
        // Each of these scripts fails and sets the flag, which would carry over into the next one.
        player.State.AbortFlag = false;
        player.DoMacro(script);
      }
    }
    box.OkButton.Click();
  });
  player.DoAMessage("Error", "first");
  const std::string notFound = "\" failed to launch because the specified file was not found. Macro will abort.";
  // Four failures leave two further boxes: the failed activation is dropped and the second
  // "nosuch.exe" is not repeated.
  EXPECT_EQ(Boxes, (Lines{"Error: first", "Launch Error: \"nosuch.exe" + notFound, "Launch Error: \"gone.exe" + notFound}));
}

// ---- prompts ----------------------------------------------------------------

TEST_F(CommandsTest, PromptTokens) {
  // A count of -1 is refused and the prompt stays open, so the second click with 2 is the one that
  // counts.
  host.OnModal<TRepeatPrompt>([](TRepeatPrompt& p) {
    p.NumReps.SetText("-1");
    p.OkButton.Click();
    p.NumReps.SetText("2");
    p.OkButton.Click();
  });
  EXPECT_EQ(Play("<PROMPTREP>r<ENDREP><REP3:02:000000:000000:0000:0:00:>s<ENDREP>"), "rrss");

  host.OnModal<TShowAMenu>([](TShowAMenu& m) {
    // The choice is stored as a letter by position, so the second entry gives "B".
    m.Radio(2).SetChecked(true);
    m.OkButton.Click();
  });
  Play("<MENU:01:04:Title\x01Pick %T1%\x01One\r\nTwo\x01>");
  EXPECT_EQ(player.State.TextVariables[4], "B");

  int top = 0, left = 0;
  host.OnModal<TPauseMacro>([&](TPauseMacro& p) {
    top = p.Top();
    left = p.Left();
    p.ResumeButton.Click();
  });
  EXPECT_EQ(Play("<PAUSE:900,900Hello>on"), "on");
  // 900,900 would put the window partly off the 1000 by 800 screen, so it is moved back until its
  // 224 by 113 pixels fit.
  EXPECT_EQ(top, 800 - 113);
  EXPECT_EQ(left, 1000 - 224);
}

TEST_F(CommandsTest, PasswordProtection) {
  foundation::TBrisEncryption cipher;
  base::ShortString<> sealed;
  // The token carries the password encrypted under the same settings the player runs with.
  foundation::EncryptIt(cipher, program.Settings, "secret", sealed);
  const std::string token = "<PASSP:" + sealed.Str() + ">";
  host.OnModal<TProcessPassword>([](TProcessPassword& p) {
    p.Password.SetText("secret");
    p.OkButton.Click();
  });
  EXPECT_EQ(Play(token + "in"), "in");
  host.OnModal<TProcessPassword>([](TProcessPassword& p) { p.AbortButton.Click(); });
  // Refusing the password stops the whole macro, so even "after", which stands outside the repeat,
  // is not typed.
  EXPECT_EQ(Play("<REPEAT:0002>" + token + "in<ENDREP>after"), "");
  EXPECT_EQ(Boxes, (Lines{"Password Protection: Password input aborted. Macro will abort."}));
}

// The pause window's Abort ends the text in hand; Caps Lock, turned off for
// the play, comes back on once, at the end of the top-level play.
TEST_F(CommandsTest, PauseAbortInANestedPlayLeavesCapsLockToTheTopLevel) {
  desktop.Input().SetToggled(platform::vk::CAPITAL, true);
  host.OnModal<TPauseMacro>([](TPauseMacro& p) { p.AbortButton.Click(); });
  foundation::TMacroRec macro;
  macro.Script = "<REPEAT:0001>a<PAUSE>b<ENDREP>c";
  desktop.Effects().Clear();
  player.PlayMacro(macro);
  int capsPresses = 0;
  for (const auto& k : desktop.Effects().KeyEffects())
    if (k.Vk == platform::vk::CAPITAL && !k.Up()) ++capsPresses;
  // One press turns Caps Lock off and one turns it back on; the nested play of the repeat body
  // adds none.
  EXPECT_EQ(capsPresses, 2);
  EXPECT_TRUE(desktop.Input().KeyState(platform::vk::CAPITAL) & 1);
  // The abort drops the rest of the repeat body, "b", but the outer text goes on with "c".
  EXPECT_EQ(Typed(), "ac");
}

}  // namespace
}  // namespace player
