// The Quick Wizard's checks on Next, page by page: answers in, and either the
// move on or the message with the control that gets the focus. The editor's
// side is fixed: it is 9:05 AM on 29 February 2024, hot key 5 belongs to a global
// macro, the Snipword "dup" to another macro, files live under /there and
// /dir is the one folder.
#include "editor/wizard/WizChecks.h"

#include <gtest/gtest.h>

#include "base/DateTime.h"

#include <algorithm>
#include <string>
#include <vector>

namespace editor::wizard {
namespace {

// "Name" chooses a radio or ticks a box, "Name=text" types a text,
// "Name#n" selects row n, "Name@a,b" selects rows a and b of a multi-select
// list and "Name^n" gives a list n rows.
AnswerTable Answers(const std::vector<std::string>& given) {
  AnswerTable a;
  for (const std::string& g : given) {
    // The equals sign is looked for first, and only its first occurrence splits the entry, so a
    // typed text may itself hold #, @, ^ or a further =. "P66PrefixKeys=#!" thus types "#!"
    // instead of asking for a row number. An entry with none of the four signs falls through to
    // Choose with its whole text.
    if (const auto eq = g.find('='); eq != std::string::npos) a.SetText(g.substr(0, eq), g.substr(eq + 1));
    else if (const auto hash = g.find('#'); hash != std::string::npos) a.SetIndex(g.substr(0, hash), std::stoi(g.substr(hash + 1)));
    else if (const auto at = g.find('@'); at != std::string::npos) {
      // Rows are gathered first and handed over in one call, so the list's selection is set as a
      // whole. With nothing after the @ the loop does not run and the selection is empty.
      std::vector<int> rows;
      for (std::size_t from = at + 1; from < g.size();) {
        // When no comma is left, find returns npos, the largest size_t, and min turns it into the
        // end of the string. For "P50Macros@0,2" the first pass reads 0 between positions 10 and
        // 11, the second reads 2 from 12 up to the size, 13.
        const std::size_t comma = std::min(g.find(',', from), g.size());
        rows.push_back(std::stoi(g.substr(from, comma - from)));
        // After the last number this is one past the size, which ends the loop.
        from = comma + 1;
      }
      a.SetSelected(g.substr(0, at), rows);
    } else if (const auto hat = g.find('^'); hat != std::string::npos)
      a.SetItems(g.substr(0, hat), std::vector<std::string>(std::stoul(g.substr(hat + 1)), "row"));
    else a.Choose(g);
  }
  return a;
}

// Stands in for the editor during one call of ValidData. A test sets the reply to give, passes
// Context() to the check and afterwards reads which questions were put. Each case makes its own
// instance, so no recorded question carries over to the next.
struct Editor {
  // The reply given to every question. It is read when the question is put, not when the context
  // is built, so it only has to be set before ValidData runs.
  bool yes = true;
  // Every question put, in order, each as its caption, a colon and a blank, then the text.
  // Comparing the whole list also proves that nothing was asked when it is expected to be empty.
  std::vector<std::string> asked;
  CheckContext Context(int kind) {
    CheckContext c;
    c.Kind = kind;
    // The minute is part of the fixture: a run today at 9:05 counts as elapsed, while the 9:30
    // that Once() gives is still to come. Changing this moment shifts the expected results of the
    // single-run dates.
    c.Now = [] { return base::EncodeDateTime(2024, 2, 29, 9, 5, 0); };
    // The hot key test picks row 5 of the key list to hit this and row 7 to miss it, so it relies
    // on the chosen row arriving here as the code.
    c.KeyUsedGlobally = [](int code) { return code == 5; };
    c.SnipwordInUse = [](const std::string& s) { return s == "dup"; };
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test: "/there/a.bmp" exists, "/nowhere/a.txt" does not. A path with a leading blank
    // would fail here too, so the case that types " /there/a.bmp " passes only if the check trims
    // the text first.
    c.FileExists = [](const std::string& p) { return p.rfind("/there/", 0) == 0; };
    // The match is exact, so "/dir/sub" and "/dir/new" count as not there, and "/dir " is found
    // only once its blank has been trimmed.
    c.DirExists = [](const std::string& p) { return p == "/dir"; };
    // The lambda keeps a pointer to this Editor, so the Editor must stay alive and in place for as
    // long as the context is used. The tests hold it in a local variable that outlasts the call to
    // ValidData.
    c.Ask = [this](const std::string& q, const std::string& caption) {
      asked.push_back(caption + ": " + q);
      return yes;
    };
    return c;
  }
};

// One row of a table for Expect(). Rows are filled by position, so the order of the fields
// matters, and a row that needs another kind has to spell out the focus as well, as in nullptr,
// "", 4 for a page that passes.
struct Case {
  const char* name;
  int page;
  std::vector<std::string> answers;
  const char* message;  // null: the page passes
  // Looked at only when a message is expected. An empty string then means that the refusal names
  // no control.
  const char* focus = "";
  // The macro kind handed to the check. It decides some results: a nickname "a>b" is refused for
  // kind 10 when P26Delete is chosen, while the row that keeps the default kind accepts it.
  int kind = 1;
};

// Runs each row through ValidData with a fresh Editor that replies Yes. It does not look at the
// questions asked or at the resulting scope, so cases that turn on those have loops of their own
// in the tests below.
void Expect(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor editor;
    const CheckOutcome out = ValidData(c.page, Answers(c.answers), editor.Context(c.kind));
    if (!c.message) {
      // The streamed text is evaluated only when the expectation fails, that is when a refusal is
      // present, so reading Refused here does not touch an empty value on a pass.
      EXPECT_TRUE(out.Ok()) << out.Refused->Message;
      continue;
    }
    // This has to be an ASSERT, because the lines after it read Refused, which is there only when
    // the page was refused. A failure leaves Expect() at once, so the remaining rows of that table
    // are not run, though the calling test goes on.
    ASSERT_FALSE(out.Ok());
    EXPECT_EQ(out.Refused->Message, c.message);
    EXPECT_EQ(out.Refused->Caption, "Error");
    EXPECT_EQ(out.Refused->Focus, c.focus);
  }
}

// Builds a full set of single-run answers at 9:30, later than the fixture's 9:05, so that for
// today's date the time is no obstacle and only the date decides. The month is a row counted from
// 0: 1 is February, 3 April, 11 December, and -1 leaves it unchosen. Year and day stay texts so
// that entries such as "MMXXIV" or "3rd" can be tried.
std::vector<std::string> Once(const char* year, int monthIndex, const char* day) {
  return {"P2Timed", "Once", "OnceTimeHour=9", "OnceTimeMin=30", std::string("OnceYear=") + year,
          "OnceMonth#" + std::to_string(monthIndex), std::string("OnceDay=") + day};
}

// The focus shows which part of the date is to blame: the year for December 2023, although its
// month is later than the current one, the month for 31 January 2024 and the day for 28 February
// 2024. A century is a leap year only if 400 divides it, so 29 February passes in 2400 and fails
// in 2100. Rows that stop at the hour or minute also show that these are checked before the date,
// as no date is given.
TEST(WizChecks, SingleRunDatesAroundLeapDaysAndToday) {
  const char* badDay = "Invalid day of month specified.";
  const char* elapsed = "Specified date has already elapsed.";
  Expect({
      {"today, a leap day, at a time to come", 3, Once("2024", 1, "29"), nullptr},
      {"today at a time gone by", 3, {"P2Timed", "Once", "OnceTimeHour=9", "OnceTimeMin=05", "OnceYear=2024",
                                      "OnceMonth#1", "OnceDay=29"},
       "Specified time has already elapsed.", "OnceTimeHour"},
      {"today, the afternoon", 3, {"P2Timed", "Once", "OnceTimeHour=1", "OnceTimeMin=00", "OnceTimePM#1",
                                   "OnceYear=2024", "OnceMonth#1", "OnceDay=29"},
       nullptr},
      {"yesterday", 3, Once("2024", 1, "28"), elapsed, "OnceDay"},
      {"last month", 3, Once("2024", 0, "31"), elapsed, "OnceMonth"},
      {"last year, a later month", 3, Once("2023", 11, "31"), elapsed, "OnceYear"},
      {"next leap day", 3, Once("2028", 1, "29"), nullptr},
      {"2400 is a leap year", 3, Once("2400", 1, "29"), nullptr},
      {"2100 is no leap year though divisible by 4", 3, Once("2100", 1, "29"), badDay, "OnceDay"},
      {"2025 has no 29 February", 3, Once("2025", 1, "29"), badDay, "OnceDay"},
      {"30 February", 3, Once("2024", 1, "30"), badDay, "OnceDay"},
      {"31 April", 3, Once("2024", 3, "31"), badDay, "OnceDay"},
      {"day 0", 3, Once("2024", 5, "0"), badDay, "OnceDay"},
      {"a day that is no number", 3, Once("2024", 5, "3rd"), badDay, "OnceDay"},
      {"no month chosen", 3, Once("2024", -1, "1"), "Invalid month specified.", "OnceMonth"},
      {"a year that is no number", 3, Once("MMXXIV", 1, "29"), "Invalid year specified.", "OnceYear"},
      {"a hexadecimal day is no number here, as in Set Schedule", 3, Once("2024", 5, "$A"), badDay, "OnceDay"},
      {"hour 0", 3, {"P2Timed", "Once", "OnceTimeHour=0"}, "Invalid hour specified.", "OnceTimeHour"},
      {"minute 60", 3, {"P2Timed", "Once", "OnceTimeHour=12", "OnceTimeMin=60"}, "Invalid minute specified.", "OnceTimeMin"},
      {"a minute that is no number", 3, {"P2Timed", "Once", "OnceTimeHour=12", "OnceTimeMin=xx"},
       "Invalid minute specified.", "OnceTimeMin"},
  });
}

// Each range is tried at or just past its edge, such as 59 and 60 for hourly minutes or 720 and
// 721 for the other interval. Number reading differs by field: hourly minutes must be a number
// throughout, so "5x" is refused, while the daily hour takes its leading digits, so "7pm" reads as
// 7. Blanks around a number are allowed, as " 59 " shows. Daily needs at least one ticked day,
// weekly a selected row, where -1 stands for none.
TEST(WizChecks, RepeatingSchedulesTakeTheirRanges) {
  Expect({
      {"hourly 59", 3, {"P2Timed", "Hourly", "HourlyMinutes= 59 "}, nullptr},
      {"hourly 60", 3, {"P2Timed", "Hourly", "HourlyMinutes=60"}, "Invalid minutes specified.", "HourlyMinutes"},
      {"hourly 300", 3, {"P2Timed", "Hourly", "HourlyMinutes=300"}, "Invalid minutes specified.", "HourlyMinutes"},
      {"hourly must be a number", 3, {"P2Timed", "Hourly", "HourlyMinutes=5x"}, "Invalid minutes specified.", "HourlyMinutes"},
      {"daily hour 13", 3, {"P2Timed", "Daily", "DailyHour=13", "DailyMin=0"}, "Invalid hour specified.", "DailyHour"},
      {"daily hour read from its leading digits", 3, {"P2Timed", "Daily", "DailyHour=7pm", "DailyMin=05", "Friday"}, nullptr},
      {"daily with no day ticked", 3, {"P2Timed", "Daily", "DailyHour=7", "DailyMin=0"},
       "No day of the week selected.  Please select at least one.", "Monday"},
      {"daily on Sunday", 3, {"P2Timed", "Daily", "DailyHour=7", "DailyMin=0", "Sunday"}, nullptr},
      {"daily minute that is no number", 3, {"P2Timed", "Daily", "DailyHour=7", "DailyMin=", "Monday"},
       "Invalid minute specified.", "DailyMin"},
      {"weekly with no day", 3, {"P2Timed", "Weekly", "WeeklyHour=1", "WeeklyMin=0", "WeeklyDayOfWeek#-1"},
       "No day of the week selected.  Please select one.", "WeeklyDayOfWeek"},
      {"weekly on Monday", 3, {"P2Timed", "Weekly", "WeeklyHour=1", "WeeklyMin=0", "WeeklyDayOfWeek#1"}, nullptr},
      {"weekly minute 60", 3, {"P2Timed", "Weekly", "WeeklyHour=1", "WeeklyMin=60"}, "Invalid minute specified.", "WeeklyMin"},
      {"monthly day 32", 3, {"P2Timed", "Monthly", "MonthlyHour=1", "MonthlyMin=0", "MonthlyDay=32"},
       "Invalid day of month specified.", "MonthlyDay"},
      {"monthly day 31", 3, {"P2Timed", "Monthly", "MonthlyHour=1", "MonthlyMin=0", "MonthlyDay=31"}, nullptr},
      {"other 720", 3, {"P2Timed", "Other", "OtherMinutes=720"}, nullptr},
      {"other 721", 3, {"P2Timed", "Other", "OtherMinutes=721"}, "Invalid minutes specified.  Must be between 1 and 720.", "OtherMinutes"},
      {"other 0", 3, {"P2Timed", "Other", "OtherMinutes=0"}, "Invalid minutes specified.  Must be between 1 and 720.", "OtherMinutes"},
      {"idle 91", 3, {"P2Timed", "Idle", "IdleMinutes=91"}, "Invalid minutes specified.  Must be between 1 and 90.", "IdleMinutes"},
      {"at startup", 3, {"P2Timed", "Startup"}, nullptr},
  });
}

// Covers the one clash with three outcomes: going on with a narrower scope, staying on the page
// silently, or being refused outright. It needs its own table because the reply, the scope and the
// questions asked all have to be compared, which Expect() does not do.
TEST(WizChecks, HotKeyTakenByAGlobalMacro) {
  // The leading "Warning: " is the caption as the fixture's Ask joins it to the text, not part of
  // the question itself.
  const std::string question =
      "Warning: A Global Macro already exists for this Hot Key combination. You will not be able to make this macro "
      "\"Global\".  Do you wish to continue?";
  struct Row {
    const char* name;
    int kind;
    int key;
    // The reply matters only in the rows where a question is put. The menu row says Yes and is
    // refused all the same, since it is never asked.
    bool yes;
    bool passes;
    std::string message;
    ScopeChoice scope;
    std::vector<std::string> asked;
  } rows[] = {
      {"a free key", 1, 7, true, true, "", ScopeChoice::GlobalOpen, {}},
      {"Yes: window scope only", 1, 5, true, true, "", ScopeChoice::WindowOnly, {question}},
      {"No: stays without a further message", 1, 5, false, false, "", ScopeChoice::GlobalOpen, {question}},
      {"a menu must be global", 25, 5, true, false,
       "A Global Macro already exists for this Hot Key combination. Popup Menus can only be assigned on a global basis.",
       ScopeChoice::GlobalOpen, {}},
  };
  // The scope and the questions are compared for refused rows too: after No, or for a menu, the
  // scope must still be GlobalOpen, so that a refused page leaves no restriction behind.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Editor editor;
    editor.yes = r.yes;
    const CheckOutcome out = ValidData(3, Answers({"P2HotKey", "P3KeyList#" + std::to_string(r.key)}), editor.Context(r.kind));
    EXPECT_EQ(out.Ok(), r.passes);
    if (!r.passes) {
      EXPECT_EQ(out.Refused->Message, r.message);
      // Neither refusal over a taken key names a control, unlike the missing key below, which
      // sends the focus to the list.
      EXPECT_EQ(out.Refused->Focus, "");
    }
    EXPECT_EQ(out.Scope, r.scope);
    EXPECT_EQ(editor.asked, r.asked);
  }
  Expect({{"no key chosen", 3, {"P2HotKey"}, "A hot key has not been selected. Please select one.", "P3KeyList"}});
}

// The name is trimmed before it is judged: " #!ab;" passes although a blank is not a valid sign,
// "ab cd" is refused for the blank inside, and blanks alone count as no name at all.
TEST(WizChecks, SnipwordCharactersAndOneUsedElsewhere) {
  Expect({
      {"blanks only", 3, {"P2Snipword", "P3SnipwordName=   "}, "A Snipword name has not been entered. Please enter one.",
       "P3SnipwordName"},
      {"signs of the set", 3, {"P2Snipword", "P3SnipwordName= #!ab;"}, nullptr},
      {"a blank inside", 3, {"P2Snipword", "P3SnipwordName=ab cd"},
       "The Snipword name has invalid characters in it.  Valid characters are A - Z, a - z, 0 - 9 and ' ! @ # $ % ^ & "
       "_ = < > ? . ; , * - / + \\",
       "P3SnipwordName"},
  });
  // A word in use elsewhere is left to the user, so both replies are run. Exactly one question is
  // expected either way. After No the message is empty, because the question has already explained
  // the matter, but the focus does go to the name, which differs from the hot key page.
  for (const bool yes : {true, false}) {
    Editor editor;
    editor.yes = yes;
    const CheckOutcome out = ValidData(3, Answers({"P2Snipword", "P3SnipwordName=dup"}), editor.Context(1));
    EXPECT_EQ(editor.asked, std::vector<std::string>{
                                "Warning: The Snipword \"dup\" is already used by another macro.  Would you still like to use it?"});
    EXPECT_EQ(out.Ok(), yes);
    if (!yes) {
      EXPECT_EQ(out.Refused->Message, "");
      EXPECT_EQ(out.Refused->Focus, "P3SnipwordName");
    }
  }
}

// Which field is checked follows from the earlier choice: page 8 wants a title, a typed program or
// a list row, and nothing for global scope. The screen area is checked in the order top, left,
// bottom, right, so a row may stop at the field it tests. Its values must fit -32768 to 32767, may
// be negative and may be hexadecimal, $10 being 16. With P85WindowPart chosen they are not looked
// at, so a top of "x" passes.
TEST(WizChecks, ActivationTailPages) {
  const char* noTitle = "No window title name has been entered. Please enter one.";
  Expect({
      {"window scope without a title", 8, {"P7SpecWin", "P8Title=  "}, noTitle, "P8Title"},
      {"program typed", 8, {"P7SpecProg", "P8ProgPath", "P8Path= "}, "No program name has been entered. Please enter one.", "P8Path"},
      {"program from the list", 8, {"P7SpecProg", "P8Installed"}, "A program has not been selected. Please select one.",
       "P8InstallBox"},
      {"global scope asks nothing", 8, {"P7Global"}, nullptr},
      {"add to a menu not chosen", 9, {"P9AddYes"}, "No menu macro has been selected. Please select one.", "P9PopupList"},
      {"not added to a menu", 9, {"P9AddNo"}, nullptr},
      {"a nickname of blanks", 10, {"P10Nick=   "}, "No nickname has been entered.", "P10Nick"},
      {"a nickname", 10, {"P10Nick=Sign off"}, nullptr},
      {"a self-deleting reminder's nickname ends its token", 10, {"P26Delete", "P10Nick=a>b"},
       "Text may not contain the character \">\".  Please correct.", "P10Nick", 10},
      {"any other kind's nickname may hold it", 10, {"P10Nick=a>b"}, nullptr},
      {"window title empty", 37, {"P37Title="}, noTitle, "P37Title"},
      {"window title with code 2", 37, {"P37Title=ab\x02"}, "Text may not contain the character with code 2.  Please correct.",
       "P37Title"},
      {"screen area top -5", 85, {"P85ScreenArea", "P85MTop=-5", "P85MLeft=0", "P85MBottom=10", "P85MRight=$10"}, nullptr},
      {"top 5x", 85, {"P85ScreenArea", "P85MTop=5x"}, "Invalid top position entered.  Please correct.", "P85MTop"},
      {"left too far", 85, {"P85ScreenArea", "P85MTop=0", "P85MLeft=32768"}, "Value must be no larger than 32767.", "P85MLeft"},
      {"right too far", 85, {"P85ScreenArea", "P85MTop=0", "P85MLeft=0", "P85MBottom=0", "P85MRight=-32769"},
       "Value must be no smaller than -32768.", "P85MRight"},
      {"bottom not given", 85, {"P85ScreenArea", "P85MTop=0", "P85MLeft=0"}, "Invalid bottom position entered.  Please correct.",
       "P85MBottom"},
      {"by window part", 85, {"P85WindowPart", "P85MTop=x"}, nullptr},
  });
}

// Which characters a text may hold depends on where it ends up. Typed text on page 14 may hold
// tokens, paste text may not hold <ENDCLIP>, and a ";" is refused in the source of a copy but
// accepted in its new name or in a file to delete. Page 36 reuses its fields: with P35RepChoice,
// P36Height is read as the left position, as the message shows. Days take hexadecimal, so $FF is
// 255 and lies within the limit of 999.
TEST(WizChecks, PagesOfTheKinds) {
  const char* noFile = "A file name has not been entered. Please correct.";
  // Shared by the paste and document pages. Sound, video and folder pages word the same failure
  // with their own kind of file, so they cannot use this text.
  const char* missing = "Specified file does not exist.  Please correct.";
  Expect({
      {"typed text empty", 14, {"P14MyMemo="}, "No text has been entered.", "P14MyMemo"},
      {"typed text of blanks", 14, {"P14MyMemo= "}, nullptr},
      {"typed text may hold tokens", 14, {"P14MyMemo=<ENTER>"}, nullptr},
      {"paste text empty", 12, {"P13Text"}, "No text has been entered.", "P12MyMemo"},
      {"paste text ending its block", 12, {"P13Text", "P12MyMemo=a<ENDCLIP>b"},
       "Text may not contain the text \"<ENDCLIP>\".  Please correct.", "P12MyMemo"},
      {"paste text with a sign", 12, {"P13Text", "P12MyMemo=a > b"}, nullptr},
      {"paste file missing", 12, {"P13File", "P12Path=/nowhere/a.txt"}, missing, "P12Path"},
      {"paste graphic", 12, {"P13Graphic", "P12Path= /there/a.bmp "}, nullptr},
      {"paste file ending its token", 12, {"P13Graphic", "P12Path=/there/a>b"},
       "Text may not contain the character \">\".  Please correct.", "P12Path"},
      {"no printer", 15, {}, "No printer has been selected. Please select one.", "P15SettingBox"},
      {"no display mode", 16, {}, "No display setting has been selected. Please select one.", "P16SettingBox"},
      {"no date format", 18, {}, "No date format has been selected. Please select one.", "P18Format"},
      {"time format", 19, {"P19Format#0"}, nullptr},
      {"days in the past negative", 20, {"P20Past", "P20Days=-1"}, "Invalid days specified. Please correct.", "P20Days"},
      {"days hexadecimal", 20, {"P20Future", "P20Days=$FF"}, nullptr},
      {"days too wide", 20, {"P20Future", "P20Days=1000"}, "Value must be no larger than 999.", "P20Days"},
      {"today needs no days", 20, {"P20Today", "P20Days=x"}, nullptr},
      {"web address empty", 22, {"P21Web", "P22URL= "}, "No web URL has been entered. Please enter one.", "P22URL"},
      {"ftp address empty", 22, {"P21FTP"}, "No FTP URL has been entered. Please enter one.", "P22URL"},
      {"address with code 1", 22, {"P21Web", "P22URL=a\x01"}, "Text may not contain the character with code 1.  Please correct.",
       "P22URL"},
      {"explorer folder missing", 25, {"P25Folder", "P25Path=/dir/sub"}, "Specified folder does not exist.  Please correct.", "P25Path"},
      {"explorer folder", 25, {"P25Folder", "P25Path=/dir "}, nullptr},
      {"special folder", 25, {"P25Special"}, "A special folder has not been selected. Please select one.", "P25SpecList"},
      {"reminder text", 26, {"P26NoSound", "P26MyMemo=Call > home"},
       "Text may not contain the character \">\".  Please correct.", "P26MyMemo", 10},
      {"reminder sound missing", 26, {"P26Wave", "P26MyMemo=Call", "P26ProgPath=/x.wav"},
       "Specified WAV file does not exist.  Please correct.", "P26ProgPath", 10},
      {"launch folder", 31, {"P31Yes", "P31Path="}, "A folder name has not been entered. Please correct.", "P31Path"},
      {"launch program", 32, {"P32ProgPath", "P32Path=prog>x"}, "Text may not contain the character \">\".  Please correct.",
       "P32Path", 4},
      {"activate a title with <", 33, {"P30Act", "P33Title=a<b"}, nullptr, "", 4},
      {"a title waited for after a launch ends at <", 33, {"P30LaunchAct", "P33Title=a<b"},
       "Text may not contain the character \"<\".  Please correct.", "P33Title", 4},
      {"document missing", 34, {"P34Path=/tmp/x.doc"}, missing, "P34Path", 4},
      {"size negative", 36, {"P36Width=-1"}, "Invalid width specified. Please correct.", "P36Width", 20},
      {"position not a number", 36, {"P35RepChoice", "P36Width=10", "P36Height=y"},
       "Invalid left position specified. Please correct.", "P36Height", 20},
      {"size too wide", 36, {"P36Width=10000"}, "Value must be no larger than 9999.", "P36Width", 20},
      {"maximise a title", 40, {"P39Choice", "P40Title=Editor"}, nullptr, "", 21},
      {"saver minutes 61", 41, {"P41Idle", "P41Minutes=61"},
       "Invalid minutes specified. Value must be between 1 and 60. Please correct.", "P41Minutes", 24},
      {"sound file", 46, {"P43Play", "P46FName=/there/a.wav"}, nullptr, "", 17},
      {"copy source holding its separator", 49, {"P48CopyFile", "P49Path=/there/a;b", "P49NewName=c"},
       "Text may not contain the character \";\".  Please correct.", "P49Path", 11},
      {"delete a file whose name holds ;", 49, {"P48DeleteFile", "P49Path=/there/a;b"}, nullptr, "", 11},
      {"rename without a new name", 49, {"P48RenameFile", "P49Path=/there/a", "P49NewName= "},
       "No new file name specified.  Please correct.", "P49NewName", 11},
      {"copy", 49, {"P48CopyFile", "P49Path=/there/a", "P49NewName=/there/b;c"}, nullptr, "", 11},
      {"delete no file", 49, {"P48DeleteFile"}, noFile, "P49Path", 11},
      {"create a folder not there yet", 49, {"P48CreateFolder", "P49Path=/dir/new"}, nullptr, "", 11},
      {"change to a folder not there", 49, {"P48ChangeDir", "P49Path=/dir/new"}, "Specified folder does not exist.  Please correct.",
       "P49Path", 11},
      {"wallpaper at 0", 23, {"P23Positioned", "P23Bit=/there/a.bmp", "P23Top=0"}, "Invalid top position specified. Please correct.",
       "P23Top", 19},
      {"wallpaper too far left", 23, {"P23Positioned", "P23Bit=/there/a.bmp", "P23Top=1", "P23Left=10000"},
       "Value must be no larger than 9999.", "P23Left", 19},
      {"video clip missing", 24, {"P24Path=/a.avi"}, "Specified AVI file does not exist.  Please correct.", "P24Path", 16},
      {"network drive", 6, {"P5Connect", "P6ProgPath="}, "A network drive has not been entered.", "P6ProgPath", 8},
      {"disconnect takes no path", 6, {"P5Disconnect"}, nullptr, "", 8},
      {"track too wide", 42, {"P42GoTo", "P42Track=100"}, "Value must be no larger than 99.", "P42Track", 15},
      {"dial-up password", 28, {"P27Dial", "P28PhoneList#0", "P28UserName=me"}, "No password has been entered. Please correct.",
       "P28Password", 12},
      {"hang up asks nothing", 28, {"P27Hang"}, nullptr, "", 12},
      {"applet", 86, {"P86RunPanel"}, "No applet has been chosen.", "P86AppName", 30},
      {"typed applet ending at :", 86, {"P86RunPanel", "P86EnterApp", "P86AppName#0", "P86AppNameEdit=a:b"},
       "Text may not contain the character \":\".  Please correct.", "P86AppNameEdit", 30},
      {"a page without checks", 17, {}, nullptr, "", 6},
  });
}

// Page 60 judges its own answer together with the one given on page 59, and either Yes is enough.
// When both are No the focus goes to P60Yes, the choice on the page being left. A start window is
// demanded on page 62, while page 72 passes for kind 18 with no answers at all.
TEST(WizChecks, CapturePagesNeedSomethingToRecordAndAWindowToStartIn) {
  const char* nothing = "You must capture either keystrokes, mouse or both.";
  Expect({
      {"neither keys nor mouse", 60, {"P59No", "P60No"}, nothing, "P60Yes", 7},
      {"keys only", 60, {"P59Yes", "P60No"}, nullptr, "", 7},
      {"mouse only", 60, {"P59No", "P60Yes"}, nullptr, "", 7},
      {"no window chosen", 62, {}, "No window title has been selected.", "P62ProgList", 7},
      {"a window chosen", 62, {"P62ProgList#0"}, nullptr, "", 7},
      {"the entry capture starts elsewhere", 72, {}, nullptr, "", 18},
  });
}

// The two list pages count different things. A menu counts selected rows, so three unselected rows
// are refused, and rows 0 to 36 make 37, one over the limit. The combined macro counts the rows in
// P64NewBox, so a row merely selected in P64AvailBox does not help. Icons per row are read from
// leading digits: " 20x" is 20 and passes, while 0 and 21 lie just outside the range.
TEST(WizChecks, MenuCombinedAndCommandPages) {
  const char* perRow = "Icons in a row or column must be between 1 and 20.";
  Expect({
      {"menu of no macros", 50, {"P50Macros^3"}, "No macros have been selected for the menu. Please correct.", "P50Macros", 25},
      {"menu of two", 50, {"P50Macros^3", "P50Macros@0,2"}, nullptr, "", 25},
      {"menu of 37, more than it shows", 50,
       {"P50Macros^40", "P50Macros@0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36"},
       "A menu can hold at most 36 macros.  Please correct.", "P50Macros", 25},
      {"no command chosen", 58, {"P58Command="}, "A macro command has not been chosen yet.", "P58Choose", 27},
      {"a command chosen", 58, {"P58Command=<BEEP>"}, nullptr, "", 27},
      {"nothing combined", 64, {"P64AvailBox^2", "P64AvailBox#1"},
       "No macro commands have been moved over to form the new macro.", "P64AvailBox", 26},
      {"one macro combined", 64, {"P64NewBox^1"}, nullptr, "", 26},
      {"icons per row 0", 88, {"P88NumPerRow=0"}, perRow, "P88NumPerRow", 25},
      {"icons per row 21", 88, {"P88NumPerRow=21"}, perRow, "P88NumPerRow", 25},
      {"icons per row of leading digits", 88, {"P88NumPerRow= 20x"}, nullptr, "", 25},
      {"icons per row 1", 88, {"P88NumPerRow=1"}, nullptr, "", 25},
  });
}

// Prefix keys are optional and trimmed, so an empty field and " ; " both pass, while a blank
// between two signs is refused. The port is required and must be a number throughout: " 587 "
// passes after trimming, "25x" is not cut down to 25, and 65536 is one past the largest port.
TEST(WizChecks, FirstUsePrefixKeysAndMailPort) {
  const char* prefix =
      "The Prefix Keys has invalid characters in it.  Valid characters are A - Z, a - z, 0 - 9 and ' ! @ # $ % ^ & _ "
      "= < > ? . ; , * - / +";
  const char* port = "Invalid port specified.  Normal port number for e-mail is 25.";
  Expect({
      {"number sign and exclamation mark", 66, {"P66PrefixKeys=#!"}, nullptr, "", 28},
      {"no prefix", 66, {}, nullptr, "", 28},
      {"blanks around it", 66, {"P66PrefixKeys= ; "}, nullptr, "", 28},
      {"apostrophe and backslash, as Snipwords take them", 66, {"P66PrefixKeys='\\"}, nullptr, "", 28},
      {"a blank inside", 66, {"P66PrefixKeys=a b"}, prefix, "P66PrefixKeys", 28},
      {"a bracket", 66, {"P66PrefixKeys=)"}, prefix, "P66PrefixKeys", 28},
      {"the usual port", 74, {"P74SMTPPort= 587 "}, nullptr, "", 28},
      {"no port", 74, {"P74SMTPPort="}, port, "P74SMTPPort", 28},
      {"port past 65535", 74, {"P74SMTPPort=65536"}, port, "P74SMTPPort", 28},
      {"port with a letter", 74, {"P74SMTPPort=25x"}, port, "P74SMTPPort", 28},
  });
}

}  // namespace
}  // namespace editor::wizard
