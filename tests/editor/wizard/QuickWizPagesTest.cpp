// The single-purpose pages on the test host: the state the wizard opens in,
// the schedule's panels and number fields, the symbol grid, keystrokes and
// symbols put into the memos within a script's 5000 characters, the program,
// icon, folder and file choices, the phone-book logon, the sound tests, the
// web launch and the control-panel applets.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "editor/commands/TextEditor.h"
#include "editor/wizard/QuickWiz.h"
#include "editor/wizard/WizChecks.h"
#include "editor/wizard/WizLoaders.h"
#include "tests/editor/main/LinkFixture.h"

namespace editor::wizard {
namespace {

// Drives a TQuickWiz on the simulated desktop, one page at a time, and reads the result back from
// its controls. Page, Get, Click, OwnEnabled and OwnVisible go through Wiz(), so the first of them
// to run builds the wizard from the clock and settings of that moment. A test that needs a
// particular start therefore sets it first, and one that needs several starts resets wiz_ between
// them. Dialogs are answered by handlers registered on host before the click that opens them, and
// refusals are compared as the texts of the message boxes.
class QuickWizPagesTest : public LinkFixture {
 protected:
  // The wizard, made on first use (after a test has set the clock or the settings).
  TQuickWiz& Wiz() {
    if (!wiz_) wiz_ = std::make_unique<TQuickWiz>(context, *this);
    return *wiz_;
  }
  // The page as the flow shows it, so that its controls take clicks.
  TQuickWiz& Page(int page) {
    // Shows and enables the one panel directly, without hiding the panels shown before it or
    // setting CurPage and PagePos. Code that goes by the current page needs the flow itself, not
    // this helper.
    Wiz().PanelOf(page).SetVisible(true);
    Wiz().PanelOf(page).SetEnabled(true);
    return Wiz();
  }
  template <class T>
  T& Get(std::string_view name) {
    return Wiz().Get<T>(name);
  }
  void Click(std::string_view name) {
    // Tries the control as a ButtonControl first and takes what is left for a SpeedButton. A null
    // pointer also fails the dynamic_cast, so a name that Find does not know ends in Get as well.
    forms::Control* c = Wiz().Find(name);
    if (auto* button = dynamic_cast<forms::ButtonControl*>(c)) return button->Click();
    Get<forms::SpeedButton>(name).Click();
  }
  // The control's own flags, whatever its page's.
  bool OwnEnabled(std::string_view name) { return !Wiz().Find(name)->Widget()->testAttribute(Qt::WA_ForceDisabled); }
  bool OwnVisible(std::string_view name) { return Wiz().Find(name)->Visible(); }

  // Empty until Wiz() is first called. A reset destroys the wizard with its controls, so a
  // reference taken from Get or Page before the reset must not be used after it.
  std::unique_ptr<TQuickWiz> wiz_;
};

// ---------------------------------------------------------------- start state

TEST_F(QuickWizPagesTest, TheWizardOpensWithItsChoicesMadeAndTheirControlsInStep) {
  // Set before anything calls Wiz(), since the schedule fields take their start from the clock
  // when the wizard is made. The leap day shows that day and month are carried over as they are.
  desktop.Clock().SetDateTime(base::EncodeDateTime(2024, 2, 29, 15, 45));
  ctx.Settings.FirstUse = false;
  enum What { Chosen, NotChosen, Enabled, Disabled, Shown, Hidden };
  struct Case {
    const char* Control;
    What Expect;
  };
  // The first rows are the choices themselves, the later ones what follows from them. P9AddNo is
  // chosen, for instance, so P9PopupList must be disabled, the same pairing that
  // ChoicesSetTheControlsTheyGovern reaches by clicking.
  const Case cases[] = {
      {"P2HotKey", Chosen},        {"P5Toggle", Chosen},        {"P9AddNo", Chosen},        {"P17Both", Chosen},
      {"P29MakePerm", Chosen},     {"P29UseDefault", Chosen},   {"P29ForceDisc", NotChosen}, {"P44AudioMute", Chosen},
      {"P85RightButton", Chosen},  {"P85WindowPart", Chosen},   {"TitleButt", Chosen},      {"P86OpenPanel", Chosen},
      {"P86ChooseApp", Chosen},    {"P87No", Chosen},           {"P88Horz", Chosen},        {"Monday", Chosen},
      {"Friday", Chosen},          {"Saturday", NotChosen},     {"Sunday", NotChosen},      {"P65Show", Chosen},
      // What the choices set on their pages.
      {"P8InstallBox", Enabled},   {"P8Browse", Disabled},      {"P8Path", Disabled},       {"P8ProgPanel", Hidden},
      {"P9PopupList", Disabled},   {"P20FutLabel", Hidden},     {"P20Days", Hidden},        {"ScreenPosPanel", Hidden},
      {"P25SpecList", Disabled},   {"P25Path", Enabled},        {"P26WaveLabel", Disabled}, {"P26ProgPath", Disabled},
      {"P26Browse", Disabled},     {"P29LogName", Disabled},    {"P29LogPass", Disabled},   {"P29LogonLabel", Disabled},
      {"P31FolderLabel", Disabled}, {"P31Browse", Disabled},    {"P31Path", Disabled},      {"P32InstallBox", Enabled},
      {"P32Browse", Disabled},     {"P32Path", Disabled},       {"P41Minutes", Disabled},   {"P41Label", Disabled},
      {"ClickPanel3", Shown},      {"ClickPanel2", Hidden},     {"P86Panel", Hidden},       {"KeystrokePanel", Hidden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Control);
    // Enabled and Disabled read WA_ForceDisabled, which Qt sets on a widget that was disabled
    // itself and not on one that is disabled through its parent. The answer therefore holds
    // although this test shows no page.
    switch (c.Expect) {
      case Chosen: EXPECT_TRUE(Wiz().Chosen(c.Control)); break;
      case NotChosen: EXPECT_FALSE(Wiz().Chosen(c.Control)); break;
      case Enabled: EXPECT_TRUE(OwnEnabled(c.Control)); break;
      case Disabled: EXPECT_FALSE(OwnEnabled(c.Control)); break;
      case Shown: EXPECT_TRUE(OwnVisible(c.Control)); break;
      case Hidden: EXPECT_FALSE(OwnVisible(c.Control)); break;
    }
  }
  // The schedule starts from today on the desktop's clock.
  const std::pair<const char*, const char*> texts[] = {
      {"OnceMonth", "February"}, {"OnceDay", "29"},      {"MonthlyDay", "29"},     {"OnceYear", "2024"},
      {"HourlyMinutes", "30"},   {"OtherMinutes", "30"}, {"IdleMinutes", "10"},    {"WeeklyDayOfWeek", "Sunday"},
      {"MonthlyMin", "00"},      {"OnceTimeMin", "00"},  {"DailyHour", "1"},       {"OnceTimeHour", "5"},
      {"WeeklyPM", "AM"},        {"OnceTimePM", "PM"},   {"P88IconSize", "16 x 16"}, {"P88NumPerRow", "9"},
      {"P14MyMemo", ""},
  };
  // At 15:45 one hour ahead is 16:45, and the next whole hour is 17:00, hence "5" with "PM". Some
  // fields do not follow the clock: 29 February 2024 is a Thursday, yet WeeklyDayOfWeek opens on
  // Sunday.
  for (const auto& [control, text] : texts) EXPECT_EQ(Wiz().Text(control), text) << control;
  // The line breaks are "\n\r", in that order, and the captions are compared whole, so a change to
  // the usual "\r\n" in the wizard's texts would fail here.
  const std::string examples =
      "Examples:\n\r   For Microsoft Word: Microsoft Word\n\r   For WordPad: wordp\n\r   For notepad: tepad";
  for (const char* label : {"P8Examples", "P33Examples", "P37Examples", "P40Examples"})
    EXPECT_EQ(Get<forms::Label>(label).Caption(), examples) << label;
  // The ampersand is doubled because a single one in a caption marks the shortcut letter;
  // Caption() gives the text back with both.
  EXPECT_TRUE(Get<forms::Label>("P70Lab1").Caption().starts_with("Type text, symbols && keystrokes\n\rPaste Text"));
  EXPECT_TRUE(Get<forms::Label>("P70Lab2").Caption().ends_with("\n\rPrompt with Questions or Menus"));
  // "MAIN" is the icon name that stands until a picture has been taken; the icon test expects it
  // again after a refused file and a cancelled dialog.
  EXPECT_EQ(Wiz().IconName, "MAIN");
  EXPECT_FALSE(Wiz().GlobalKeyTaken);
  EXPECT_TRUE(Posts.empty()) << "opening the wizard saves no setting";
}

// A single run's time as the wizard opens is the first whole hour at least an
// hour ahead, so that Next takes it as it stands: a time of today gone by is
// refused as "Set Schedule" refuses it.
TEST_F(QuickWizPagesTest, TheSingleRunStartsAtAWholeHourStillAhead) {
  // The hour is now plus one hour, rounded up to a whole hour. 9:00 gives 10:00, which is whole
  // already and stays; 11:10 gives 12:10 and so 1 PM; 23:10 gives 0:10 and so 1 AM on the next
  // day, March 1; 22:30 on December 31 gives 23:30 and so 12 AM in the new year.
  const struct {
    double Now;
    const char* Starts;  // hour, AM or PM, month, day, year
  } cases[] = {
      {base::EncodeDateTime(2024, 2, 29, 15, 45), "5 PM February 29 2024"},
      {base::EncodeDateTime(2024, 2, 29, 9, 0), "10 AM February 29 2024"},
      {base::EncodeDateTime(2024, 2, 29, 0, 30), "2 AM February 29 2024"},
      {base::EncodeDateTime(2024, 2, 29, 11, 10), "1 PM February 29 2024"},
      {base::EncodeDateTime(2024, 2, 29, 23, 10), "1 AM March 1 2024"},
      {base::EncodeDateTime(2024, 12, 31, 22, 30), "12 AM January 1 2025"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Starts);
    desktop.Clock().SetDateTime(c.Now);
    // The old wizard has to go after the clock is set and before Wiz() is called, or the fields
    // would still show the start of the case before.
    wiz_.reset();
    TQuickWiz& w = Wiz();
    EXPECT_EQ(w.Text("OnceTimeHour") + " " + w.Text("OnceTimePM") + " " + w.Text("OnceMonth") + " " +
                  w.Text("OnceDay") + " " + w.Text("OnceYear"),
              c.Starts);
    EXPECT_EQ(w.Text("OnceTimeMin"), "00");
    // The timed kind and the single run are chosen so that the check of page 3 has the Once fields
    // to judge, left just as the wizard filled them.
    w.Get<forms::RadioButton>("P2Timed").SetChecked(true);
    w.Get<forms::RadioButton>("Once").SetChecked(true);
    CheckContext context;
    // The check takes the time from this function and not from the desktop, so both must be given
    // the same moment. The lambda holds c by reference, which is fine because the context ends
    // with the loop's turn.
    context.Now = [&c] { return c.Now; };
    const CheckOutcome out = ValidData(3, w, context);
    // The streamed part is evaluated only when the expectation fails, so Refused is not touched
    // for an accepted page.
    EXPECT_TRUE(out.Ok()) << out.Refused->Message;
  }
}

TEST_F(QuickWizPagesTest, TheWelcomeBoxIsTickedOnlyWhileTheWelcomeIsOff) {
  for (bool firstUse : {true, false}) {
    ctx.Settings.FirstUse = firstUse;
    // The box gets its tick when the wizard is made, so the setting just written needs a new
    // wizard to show.
    wiz_.reset();
    EXPECT_EQ(Wiz().Chosen("P65Show"), !firstUse);
  }
}

// ---------------------------------------------------------------- page 3

TEST_F(QuickWizPagesTest, EachScheduleChoiceShowsItsOwnPanelOnly) {
  const char* panels[] = {"OncePanel", "HourlyPanel", "DailyPanel", "WeeklyPanel", "MonthlyPanel", "OtherPanel", "IdlePanel"};
  // Startup has no fields to fill in, so its nullptr means that all seven panels must be hidden
  // and disabled. The choices are clicked in turn on one wizard, so each click also has to put
  // away the panel of the one before.
  const std::pair<const char*, const char*> cases[] = {
      {"Once", "OncePanel"},   {"Hourly", "HourlyPanel"}, {"Daily", "DailyPanel"}, {"Weekly", "WeeklyPanel"},
      {"Monthly", "MonthlyPanel"}, {"Other", "OtherPanel"}, {"Idle", "IdlePanel"}, {"Startup", nullptr},
  };
  Page(3);
  for (const auto& [radio, shown] : cases) {
    Click(radio);
    for (const char* panel : panels) {
      // The test for null comes first because comparing a string_view with a null character
      // pointer is undefined. The string_view makes this a comparison of texts, not of addresses.
      const bool expected = shown && std::string_view(panel) == shown;
      EXPECT_EQ(OwnVisible(panel), expected) << radio << " " << panel;
      EXPECT_EQ(OwnEnabled(panel), expected) << radio << " " << panel;
    }
  }
}

TEST_F(QuickWizPagesTest, SpinButtonsStepTheirFieldsWithinTheirBounds) {
  struct Case {
    const char* Radio;  // shows the field's panel
    const char* Spin;
    const char* Field;
    const char* Before;
    bool Up;
    const char* After;
  };
  // A field is read as its leading number: " 12x" counts as 12 and goes to 13, while "" and "abc"
  // count as 0. A bound stops a step but does not pull a value back: with 59 as the top, 75 stays
  // 75 on the way up and goes to 74 on the way down.
  const Case cases[] = {
      {"Hourly", "HourlyMinutesSpin", "HourlyMinutes", "0", false, "0"},
      {"Hourly", "HourlyMinutesSpin", "HourlyMinutes", "0", true, "1"},
      {"Hourly", "HourlyMinutesSpin", "HourlyMinutes", "59", true, "59"},
      {"Hourly", "HourlyMinutesSpin", "HourlyMinutes", "75", false, "74"},
      {"Hourly", "HourlyMinutesSpin", "HourlyMinutes", "75", true, "75"},
      {"Hourly", "HourlyMinutesSpin", "HourlyMinutes", " 12x", true, "13"},
      {"Once", "OnceYearSpin", "OnceYear", "1999", true, "2000"},
      {"Once", "OnceYearSpin", "OnceYear", "9998", true, "9999"},
      {"Once", "OnceYearSpin", "OnceYear", "1", false, "1"},
      {"Once", "OnceDaySpin", "OnceDay", "31", true, "31"},
      {"Monthly", "MonthlyDaySpin", "MonthlyDay", "", true, "1"},
      {"Monthly", "MonthlyDaySpin", "MonthlyDay", "", false, "0"},
      {"Monthly", "MonthlyDaySpin", "MonthlyDay", "abc", false, "0"},
      {"Other", "OtherMinutesSpin", "OtherMinutes", "720", true, "720"},
      {"Other", "OtherMinutesSpin", "OtherMinutes", "2", false, "1"},
      {"Idle", "SpinButton1", "IdleMinutes", "1", false, "1"},
      {"Idle", "SpinButton1", "IdleMinutes", "98", true, "99"},
      // The field holds two digits: 100 would show as 10.
      {"Idle", "SpinButton1", "IdleMinutes", "99", true, "99"},
  };
  Page(3);
  for (const Case& c : cases) {
    Click(c.Radio);
    // Written straight into the field, so a case can start from a value that the spin buttons
    // would not reach, such as 75 minutes, or from text that is no number.
    Get<forms::Edit>(c.Field).SetText(c.Before);
    auto& spin = Get<forms::SpinButton>(c.Spin);
    c.Up ? spin.ClickUp() : spin.ClickDown();
    EXPECT_EQ(Wiz().Text(c.Field), c.After) << c.Field << " \"" << c.Before << "\" " << (c.Up ? "up" : "down");
  }
}

TEST_F(QuickWizPagesTest, TheKeyListNamesItsKeyInTheFieldAndTheCheckFindsKeysTakenGlobally) {
  Page(3);
  // Page only shows the panel, so the rows are filled here from the page's loader. A row's index
  // is also its key code: row 65 stands for code 65 in KeyUsedGlobally and in the key field.
  Wiz().SetRows("P3KeyList", LoadP3(*glob).Lists.at("P3KeyList").Items);
  auto& list = Get<forms::ListBox>("P3KeyList");
  Wiz().KeyUsedGlobally[65] = true;
  struct Case {
    bool HotKey;
    int Row;
    bool TakenBefore;
    bool TakenAfter;
  };
  // Row 65 is marked as taken, so it raises the flag, and row 66 is free, so it clears a flag left
  // from before. Without the hot key choice the taken row does not raise it. With no row selected
  // (-1) the flag stays as it was.
  const Case cases[] = {{true, 65, false, true}, {true, 66, true, false}, {false, 65, false, false}, {true, -1, true, true}};
  for (const Case& c : cases) {
    Get<forms::RadioButton>(c.HotKey ? "P2HotKey" : "P2Other").SetChecked(true);
    list.SetItemIndex(c.Row);
    // Set before each call, since the check may leave the flag alone and the case then has to show
    // the value it started from.
    Wiz().GlobalKeyTaken = c.TakenBefore;
    Wiz().CheckForGlobals();
    EXPECT_EQ(Wiz().GlobalKeyTaken, c.TakenAfter) << c.Row;
  }
  // A click on a row names its key in the field.
  list.SetItemIndex(65);
  // The loop above moved the selection without looking at the key field; here the list's handler
  // is called directly, and the field must then hold the code of the selected row.
  list.OnClick();
  EXPECT_EQ(Get<foundation::THotKeyEdit>("P3HotKeyEntry").Code(), 65);
}

// ---------------------------------------------------------------- symbols and keystrokes

TEST_F(QuickWizPagesTest, TheSymbolGridTakesTheCellClicked) {
  // Shown, so that the grid has its size on the screen.
  Page(4).Show();
  auto& grid = Get<forms::DrawGrid>("P4SymbolGrid");
  EXPECT_EQ(grid.ColCount(), 16);
  EXPECT_EQ(grid.RowCount(), 8);
  // The index runs down the columns, eight cells to a column: column times 8 plus row. Column 9,
  // row 3 gives 9 * 8 + 3 = 75, and the last cell gives 15 * 8 + 7 = 127. Counting along the rows
  // would make column 1, row 0 a 1 and not an 8.
  const struct {
    int Col, Row, Index;
  } cases[] = {{15, 7, 127}, {0, 0, 0}, {9, 3, 75}, {1, 0, 8}};
  for (const auto& c : cases) {
    grid.ClickCell(c.Col, c.Row);
    EXPECT_EQ(Wiz().SymbolIndex, c.Index) << c.Col << "," << c.Row;
  }
  // Ties the last cell to its character: byte 0xFF is 255, which is 128 plus the cell's index of
  // 127.
  EXPECT_EQ(commands::TDoSpecial::SymbolAt(15, 7), '\xFF');
}

TEST_F(QuickWizPagesTest, KeystrokesGoInAtTheCaretWithinAScriptsLength) {
  // Finds the table position of a token, which is also its row in P14KeyList because the list is
  // filled in table order below. An unknown token gives the table's size, one past the last row.
  const auto rowOf = [](std::string_view token) {
    const auto& table = KeystrokeTable();
    return static_cast<int>(std::find_if(table.begin(), table.end(), [&](const Keystroke& k) { return k.Token == token; }) -
                            table.begin());
  };
  // In CaretAfter, -1 means the caret is not checked; a null Token means no row is selected, and a
  // null Box means no message is expected.
  struct Case {
    std::string Before;
    int Caret;
    const char* Token;
    std::string After;
    int CaretAfter;
    const char* Box;
  };
  const std::string full(4995, 'a');
  // The limit is 5000 characters. 4995 and the 4 of "<F1>" make 4999 and fit; the 11 of "<PAGE
  // DOWN>" would make 5006, so nothing is put in. The caret ends behind the inserted token, and a
  // line break counts as two: from 4, just after "ab\r\n", the 6 characters of "<HOME>" take it to
  // 10.
  const Case cases[] = {
      {full, 4995, "<F1>", full + "<F1>", 4999, nullptr},
      {full, 10, "<PAGE DOWN>", full, -1, "Error: Text exceeds maximum length.  Text not added."},
      {"abc", 0, "<TAB>", "<TAB>abc", 5, nullptr},
      {"abc", 3, "<ESC>", "abc<ESC>", 8, nullptr},
      {"ab\r\ncd", 4, "<HOME>", "ab\r\n<HOME>cd", 10, nullptr},
      {"abc", 1, nullptr, "abc", -1, "Error: No keystroke selected."},
  };
  Page(14);
  std::vector<std::string> names;
  for (const Keystroke& k : KeystrokeTable()) names.emplace_back(k.Name);
  // The names go in unsorted, in the order of KeystrokeTable; rowOf and the wizard's choice of
  // token by row depend on the two orders being the same.
  Wiz().SetRows("P14KeyList", names);
  auto& memo = Get<forms::Memo>("P14MyMemo");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Token ? c.Token : "no keystroke");
    host.ClearMessages();
    // Put in as the buttons put text in: the memo takes up to a script's length that way.
    memo.SetText("");
    Wiz().SetIt(c.Before, 1);
    // Placed after SetIt, because putting text in moves the caret, and before the chooser opens,
    // because the token goes in at the caret of the memo.
    memo.SetSelStart(c.Caret);
    Click("P14Keystrokes");
    EXPECT_TRUE(OwnVisible("KeystrokePanel"));
    // The page lies hidden under the chooser: the focus goes into it.
    EXPECT_EQ(Wiz().ActiveControl(), &Get<forms::ListBox>("P14KeyList"));
    Get<forms::ListBox>("P14KeyList").SetItemIndex(c.Token ? rowOf(c.Token) : -1);
    Click("P14Ok");
    EXPECT_EQ(memo.Text(), c.After);
    if (c.CaretAfter >= 0) {
      EXPECT_EQ(memo.SelStart(), c.CaretAfter);
    }
    EXPECT_EQ(Boxes(), c.Box ? std::vector<std::string>{c.Box} : std::vector<std::string>{});
    // The panel closes after an insertion, refused or not; without a choice it stays.
    EXPECT_EQ(OwnVisible("KeystrokePanel"), c.Token == nullptr);
    // After the case without a choice the chooser is still open, and this closes it for the next
    // case. After the others it is closed already, and the focus must be in the memo all the same.
    Click("P14Cancel");
    EXPECT_EQ(Wiz().ActiveControl(), &memo);
  }
}

TEST_F(QuickWizPagesTest, EachSymbolsButtonPutsTheChosenSymbolIntoItsOwnMemo) {
  const struct {
    int Page;
    const char* Button;
    const char* Memo;
  } cases[] = {{14, "P14Symbols", "P14MyMemo"}, {12, "P12Symbols", "P12MyMemo"}, {26, "Button1", "P26MyMemo"}};
  for (const auto& c : cases) {
    Page(c.Page);
    // The handler plays the user inside the dialog and must be registered before the click, which
    // does not return until the dialog has closed.
    host.OnModal<commands::TDoSpecial>([](commands::TDoSpecial& d) {
      EXPECT_FALSE(d.AltPadSeq.Visible()) << "the wizard offers no Alt keypad sequence";
      d.SymbolGrid.SetCol(15);
      d.SymbolGrid.SetRow(7);
      d.OkButtonClick();
    });
    Get<forms::Memo>(c.Memo).SetText("xy");
    Get<forms::Memo>(c.Memo).SetSelStart(1);
    Click(c.Button);
    // The caret stood at 1, so the symbol lands between the two letters. The hex escape ends
    // before the "y" because that is no hex digit; a letter from a to f in its place would be read
    // as part of the escape.
    EXPECT_EQ(Wiz().Text(c.Memo), "x\xFFy") << c.Button;
    // Cancelled: nothing changes.
    host.OnModal<commands::TDoSpecial>([](commands::TDoSpecial& d) { d.SetModalResult(forms::mrCancel); });
    Click(c.Button);
    EXPECT_EQ(Wiz().Text(c.Memo), "x\xFFy") << c.Button;
  }
  // A memo one character short of the limit refuses the symbol.
  Page(14);
  host.OnModal<commands::TDoSpecial>([](commands::TDoSpecial& d) { d.OkButtonClick(); });
  Get<forms::Memo>("P14MyMemo").SetText("");
  // Confirms that 5000 characters still fit, so that the memo can be filled to the limit. The
  // symbol would be character 5001, and the text must stay as it was.
  ASSERT_TRUE(Wiz().CheckSize(5000, 1));
  Wiz().SetIt(std::string(5000, 'b'), 1);
  Click("P14Symbols");
  EXPECT_EQ(Wiz().Text("P14MyMemo"), std::string(5000, 'b'));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: Text exceeds maximum length.  Text not added."});
}

// ---------------------------------------------------------------- programs, icons, files

TEST_F(QuickWizPagesTest, TheRunningProgramListNamesEveryProgramButThoseOfUnknownName) {
  // Programs whose name could not be found out carry a leading "?", alone or followed by more
  // text; both forms are added so that the list has to drop both.
  desktop.Processes().Add("gedit", "/usr/bin/gedit", false);
  desktop.Processes().Add("NOTEPAD.EXE", "/opt/NOTEPAD.EXE", false);
  desktop.Processes().Add("?", "", false);
  desktop.Processes().Add("?kworker", "", false);
  Page(8);
  // The typed path and the list of installed programs exclude each other: choosing one enables its
  // own controls and disables the other's. P8Installed at the end turns this round again.
  Click("P8ProgPath");
  EXPECT_TRUE(OwnEnabled("P8Browse"));
  EXPECT_FALSE(OwnEnabled("P8InstallBox"));
  Click("P8Browse");
  EXPECT_TRUE(OwnVisible("P8ProgPanel"));
  EXPECT_EQ(Wiz().ActiveControl(), &Get<forms::ListBox>("P8ProgBox"));
  // The names are searched for and not compared as a whole list, so other programs running on the
  // simulated desktop do no harm.
  const std::vector<std::string> names = Wiz().Items("P8ProgBox");
  for (const char* shown : {"gedit", "NOTEPAD.EXE"})
    EXPECT_NE(std::find(names.begin(), names.end(), shown), names.end()) << shown;
  for (const std::string& name : names) EXPECT_NE(name.front(), '?') << name;
  // The order is by bytes, with capitals before small letters, so "NOTEPAD.EXE" comes before
  // "gedit". An order that ignores case would put them the other way round and fail.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

  // OK without a selection reports the error and leaves the panel open, so the user can still pick
  // a program; only the second OK, with a row selected, fills the path and closes it.
  Get<forms::ListBox>("P8ProgBox").SetItemIndex(-1);
  Click("P8Ok");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: No program selected."});
  EXPECT_TRUE(OwnVisible("P8ProgPanel"));
  Get<forms::ListBox>("P8ProgBox").SetItemIndex(static_cast<int>(std::find(names.begin(), names.end(), "gedit") - names.begin()));
  Click("P8Ok");
  EXPECT_EQ(Wiz().Text("P8Path"), "gedit");
  EXPECT_FALSE(OwnVisible("P8ProgPanel"));
  EXPECT_EQ(Wiz().ActiveControl(), &Get<forms::Edit>("P8Path"));
  Click("P8Installed");
  EXPECT_FALSE(OwnEnabled("P8Browse"));
  EXPECT_TRUE(OwnEnabled("P8InstallBox"));
}

TEST_F(QuickWizPagesTest, AnIconIsTakenThroughTheIconsFolder) {
  std::filesystem::create_directories(temp.File("pics"));
  temp.Write("data/Icons/GREEN.ICO", "green");
  temp.Write("data/Icons/BLUE.ICO", "blue");
  temp.Write("pics/RED.ico", "red");
  temp.Write("pics/BLUE.ICO", "another blue");
  temp.Write("pics/picture.png", "png");
  // An empty Chosen stands for a cancelled dialog, and a null Stored means that there is no file
  // to compare.
  struct Case {
    std::optional<std::string> Chosen;
    std::string IconName;
    const char* Box;
    const char* Stored;  // the file now in the Icons folder under IconName
  };
  // BLUE.ICO is in the folder with other contents, so the new picture gets a number before its
  // extension and becomes BLUE1.ICO. RED.ico is copied under its own name, the small letters of
  // its extension kept. GREEN.ICO already lies in the folder and is used where it is.
  const Case cases[] = {
      {temp.File("data/Icons/GREEN.ICO"), "GREEN.ICO", nullptr, "green"},
      {temp.File("pics/RED.ico"), "RED.ico", nullptr, "red"},
      // A name the folder holds for another picture: a name of its own.
      {temp.File("pics/BLUE.ICO"), "BLUE1.ICO", nullptr, "another blue"},
      {temp.File("pics/picture.png"), "MAIN", "Error: Invalid file type selected.", nullptr},
      {std::nullopt, "MAIN", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Chosen.value_or("cancelled"));
    // A new wizard for each case, since a name taken by the case before would otherwise stand
    // where "MAIN" is expected. The files copied so far stay in the folder.
    wiz_.reset();
    host.ClearMessages();
    std::string title, folder;
    host.OnOpenFile([&](const forms::FileDialog& d) {
      title = d.Title;
      folder = d.InitialDir;
      return c.Chosen;
    });
    Page(10);
    Click("P10MySpeed");
    EXPECT_EQ(title, "Load in Icon");
    EXPECT_EQ(folder, temp.File("data/Icons"));
    EXPECT_EQ(Wiz().IconName, c.IconName);
    EXPECT_EQ(Boxes(), c.Box ? std::vector<std::string>{c.Box} : std::vector<std::string>{});
    if (c.Stored) {
      EXPECT_EQ(temp.Read("data/Icons/" + c.IconName), c.Stored);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(temp.File("data/Icons/GREEN1.ICO"))) << "a picture of the folder is not copied";
}

TEST_F(QuickWizPagesTest, FoldersAndFilesGoIntoTheirPagesFields) {
  struct Case {
    int Page;
    std::vector<const char*> Before;  // clicked first
    const char* Button;
    const char* Field;
    const char* Title;  // of the folder or file dialog
    bool Folder;
  };
  const Case cases[] = {
      {25, {"P25Folder"}, "P25Browse", "P25Path", "Please choose a folder", true},
      {31, {"P31Yes"}, "P31Browse", "P31Path", "Please choose a folder", true},
      {49, {}, "P49Browse", "P49Path", "Please choose a folder", true},
      {6, {}, "P6Browse", "P6ProgPath", "Please choose a network drive", true},
      {12, {}, "P12Browse", "P12Path", "Text Files", false},
      {23, {}, "P23Browse", "P23Bit", "Bitmap Files", false},
      {24, {}, "P24Browse", "P24Path", "Video Clip Files", false},
      {26, {"P26Wave"}, "P26Browse", "P26ProgPath", "Select Wave File", false},
      {32, {"P32ProgPath"}, "P32Browse", "P32Path", "Program Files", false},
      {34, {}, "P34Browse", "P34Path", "Document Files", false},
      {46, {}, "Button3", "P46FName", "Select Wave File", false},
  };
  Get<forms::RadioButton>("P13File").SetChecked(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Button);
    Page(c.Page);
    // P26Browse, P31Browse and P32Browse are disabled when the wizard opens, so the choice that
    // enables them has to be clicked before the button can do anything.
    for (const char* first : c.Before) Click(first);
    std::string title;
    const std::string chosen = "/mnt/server/share/some folder";
    // Both kinds of dialog get a handler, and the kind that is not expected answers as cancelled.
    // If a button opened the wrong one, the field would keep "before" and the comparison would
    // fail.
    host.OnSelectFolder([&](const forms::FolderDialog& d) -> std::optional<std::string> {
      title = d.Title;
      return c.Folder ? std::optional<std::string>(chosen) : std::nullopt;
    });
    host.OnOpenFile([&](const forms::FileDialog& d) -> std::optional<std::string> {
      title = d.Title;
      return c.Folder ? std::nullopt : std::optional<std::string>(chosen);
    });
    Get<forms::Edit>(c.Field).SetText("before");
    Click(c.Button);
    EXPECT_EQ(title, c.Title);
    EXPECT_EQ(Wiz().Text(c.Field), chosen);
    // A cancelled dialog changes nothing.
    host.OnSelectFolder([](const forms::FolderDialog&) { return std::nullopt; });
    host.OnOpenFile([](const forms::FileDialog&) { return std::nullopt; });
    Click(c.Button);
    EXPECT_EQ(Wiz().Text(c.Field), chosen);
  }
  // Page 49 takes a file for the file commands.
  Get<forms::RadioButton>("P48CopyFile").SetChecked(true);
  // The same button asked for a folder in the loop above; with the copy command chosen on page 48
  // it must ask for a file instead.
  std::string title;
  host.OnOpenFile([&](const forms::FileDialog& d) -> std::optional<std::string> {
    title = d.Title;
    return "/tmp/a.txt";
  });
  Click("P49Browse");
  EXPECT_EQ(title, "All Files");
  EXPECT_EQ(Wiz().Text("P49Path"), "/tmp/a.txt");
}

// ---------------------------------------------------------------- the other pages' controls

TEST_F(QuickWizPagesTest, ChoicesSetTheControlsTheyGovern) {
  enum What { Enabled, Disabled, Shown, Hidden };
  struct Case {
    int Page;
    const char* Choice;
    std::vector<std::pair<const char*, What>> Then;
  };
  // The rows run in order on one wizard, and opposite choices follow each other so that the second
  // has to undo the first. P29UseDefault is a box that starts ticked: the first click clears it
  // and enables the logon fields, the second ticks it and disables them again, so these two rows
  // cannot change places.
  const Case cases[] = {
      {9, "P9AddYes", {{"P9PopupLabel", Enabled}, {"P9PopupList", Enabled}}},
      {9, "P9AddNo", {{"P9PopupLabel", Disabled}, {"P9PopupList", Disabled}}},
      {20, "P20Future", {{"P20FutLabel", Shown}, {"P20Days", Shown}, {"P20Days", Enabled}}},
      {20, "P20Yest", {{"P20FutLabel", Hidden}, {"P20Days", Hidden}, {"P20Days", Disabled}}},
      {23, "P23Positioned", {{"ScreenPosPanel", Shown}, {"ScreenPosPanel", Enabled}}},
      {23, "P23Stretch", {{"ScreenPosPanel", Hidden}}},
      {25, "P25Special", {{"P25SpecList", Enabled}, {"P25Path", Disabled}, {"P25Browse", Disabled}}},
      {25, "P25Folder", {{"P25SpecList", Disabled}, {"P25Path", Enabled}, {"P25Browse", Enabled}}},
      {26, "P26Wave", {{"P26WaveLabel", Enabled}, {"P26ProgPath", Enabled}, {"P26Browse", Enabled}}},
      {26, "P26NoSound", {{"P26WaveLabel", Disabled}, {"P26ProgPath", Disabled}, {"P26Browse", Disabled}}},
      {29, "P29UseDefault", {{"P29LogName", Enabled}, {"P29LogPass", Enabled}, {"P29PassLabel", Enabled}}},
      {29, "P29UseDefault", {{"P29LogName", Disabled}, {"P29LogonLabel", Disabled}}},
      {31, "P31Yes", {{"P31FolderLabel", Enabled}, {"P31Path", Enabled}}},
      {31, "P31No", {{"P31FolderLabel", Disabled}, {"P31Path", Disabled}}},
      {32, "P32ProgPath", {{"P32InstallBox", Disabled}, {"P32Browse", Enabled}, {"P32Path", Enabled}}},
      {41, "P41Idle", {{"P41Label", Enabled}, {"P41Minutes", Enabled}}},
      {41, "P41Off", {{"P41Label", Disabled}, {"P41Minutes", Disabled}}},
      {85, "P85ScreenArea", {{"ClickPanel2", Shown}, {"ClickPanel3", Hidden}}},
      {85, "P85WindowPart", {{"ClickPanel2", Hidden}, {"ClickPanel3", Shown}}},
      {86, "P86RunPanel", {{"P86Panel", Shown}, {"P86AppName", Shown}, {"P86AppStart", Shown}, {"P86AppNameEdit", Hidden}}},
      {86, "P86EnterApp", {{"P86AppName", Hidden}, {"P86AppStartEdit", Shown}, {"P86AppNameEdit", Shown}}},
      {86, "P86OpenPanel", {{"P86Panel", Hidden}}},
  };
  for (const Case& c : cases) {
    Page(c.Page);
    Click(c.Choice);
    for (const auto& [control, what] : c.Then) {
      SCOPED_TRACE(std::string(c.Choice) + " → " + control);
      switch (what) {
        case Enabled: EXPECT_TRUE(OwnEnabled(control)); break;
        case Disabled: EXPECT_FALSE(OwnEnabled(control)); break;
        case Shown: EXPECT_TRUE(OwnVisible(control)); break;
        case Hidden: EXPECT_FALSE(OwnVisible(control)); break;
      }
    }
  }
  // P20Yest hid the label after P20Future had shown it, but the caption still speaks of the
  // future; it is P20Past that changes the wording.
  EXPECT_EQ(Get<forms::Label>("P20FutLabel").Caption(), "Days in the future");
  Click("P20Past");
  EXPECT_EQ(Get<forms::Label>("P20FutLabel").Caption(), "Days in the past");
}

TEST_F(QuickWizPagesTest, AnAppletOpensOnTheTabsItHas) {
  struct Case {
    const char* Applet;
    std::vector<std::string> Tabs;
  };
  // Empty Tabs mean an applet without a choice of start tab. Such applets come after ones with
  // tabs, so the list must also be cleared and not merely left unfilled.
  const Case cases[] = {
      {"Display Properties", {"Background", "Screen Saver", "Appearance", "Settings"}},
      {"Accessibility Options", {"Keyboard", "Sound", "Mouse", "General"}},
      {"Add/Remove Program Properties", {}},
      {"Date/Time Properties", {"Date and Time", "Time Zone"}},
      {"Mouse Properties", {}},
  };
  Page(86);
  Click("P86RunPanel");
  const std::vector<std::string> applets = LoadP86().Lists.at("P86AppName").Items;
  Wiz().SetRows("P86AppName", applets);
  auto& names = Get<forms::ComboBox>("P86AppName");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Applet);
    const auto at = std::find(applets.begin(), applets.end(), c.Applet);
    // Stops the case here if the loader does not know the applet, as the index below would then be
    // one past the last row.
    ASSERT_NE(at, applets.end());
    names.SetItemIndex(static_cast<int>(at - applets.begin()));
    Wiz().P86SetStartTab();
    EXPECT_EQ(Wiz().Items("P86AppStart"), c.Tabs);
    EXPECT_EQ(OwnEnabled("P86AppStart"), !c.Tabs.empty());
    EXPECT_EQ(OwnEnabled("P86Label4"), !c.Tabs.empty());
    // The first tab is selected at once when there are any, so the list does not wait for a
    // choice; with none the index is -1.
    EXPECT_EQ(Wiz().Index("P86AppStart"), c.Tabs.empty() ? -1 : 0);
  }
}

// ---------------------------------------------------------------- desktop services

TEST_F(QuickWizPagesTest, ThePhoneBookGivesTheEntrysLogon) {
  // The third value says whether a password is kept with the logon. Work has one and fills both
  // fields; Home has none, so the user name changes to "bob" while the typed password "p" stays.
  desktop.Devices().DialUp.Logons["Work"] = {"ann", "secret", true};
  desktop.Devices().DialUp.Logons["Home"] = {"bob", "", false};
  struct Case {
    const char* Entry;  // nullptr: none selected
    const char* User;
    const char* Password;
    const char* Box;
  };
  const Case cases[] = {
      {nullptr, "u", "p", "Error: No phone book entry has been selected."},
      {"Work", "ann", "secret", nullptr},
      {"Home", "bob", "p", nullptr},
      {"Office", "u", "p", nullptr},  // no logon kept: nothing changes, nothing is said
  };
  Page(28);
  const std::vector<std::string> entries{"Home", "Office", "Work"};
  Wiz().SetRows("P28PhoneList", entries);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Entry ? c.Entry : "none");
    host.ClearMessages();
    // Both fields are filled anew in each case, so that a value left alone can be told from one
    // the phone book gave and from one left by the case before.
    Get<forms::Edit>("P28UserName").SetText("u");
    Get<forms::Edit>("P28Password").SetText("p");
    Get<forms::ListBox>("P28PhoneList")
        .SetItemIndex(c.Entry ? static_cast<int>(std::find(entries.begin(), entries.end(), c.Entry) - entries.begin()) : -1);
    Click("P28Retrieve");
    EXPECT_EQ(Wiz().Text("P28UserName"), c.User);
    EXPECT_EQ(Wiz().Text("P28Password"), c.Password);
    EXPECT_EQ(Boxes(), c.Box ? std::vector<std::string>{c.Box} : std::vector<std::string>{});
  }
}

TEST_F(QuickWizPagesTest, TheSoundTestsSayWhatTheCardHasAndPlayTheWave) {
  desktop.Devices().Mixers = {platform::sim::Devices::StandardMixer(false)};
  // The two pages have a test button each, and both must give the same report for the same mixer,
  // including the lines for what the card does not support.
  for (const auto& [page, button] : {std::pair{44, "P44Test"}, std::pair{45, "Button2"}}) {
    host.ClearMessages();
    Page(page);
    Click(button);
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "Audio Device: Audio Volume and Balance Control Supported.\n\rAudio Mute Supported.\n\r"
                           "Audio Treble Supported.\n\rAudio Bass Supported.\n\rMIDI Volume and Balance Control NOT "
                           "Supported.\n\rMIDI Mute NOT Supported.\n\r"})
        << button;
  }

  // The file must exist on disk for the wizard's check, and its sound must be known to the
  // simulated desktop under the same path.
  temp.Write("ding.wav", "RIFF");
  desktop.Sounds().AddSound(temp.File("ding.wav"), 300);
  struct Case {
    std::string Typed;
    bool Plays;
  };
  // Spaces around the typed path are dropped before the file is looked for, so the effect carries
  // the bare path. An empty field gets the same message as a missing file.
  const Case cases[] = {{"  " + temp.File("ding.wav") + " ", true}, {temp.File("missing.wav"), false}, {"", false}};
  Page(46);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    host.ClearMessages();
    desktop.Effects().Clear();
    Get<forms::Edit>("P46FName").SetText(c.Typed);
    Click("Button4");
    const auto sounds = desktop.Effects().Of<platform::sim::SoundEffect>();
    if (c.Plays) {
      // An ASSERT and not an EXPECT, because the next line reads the first element, which an empty
      // list does not have.
      ASSERT_EQ(sounds.size(), 1u);
      EXPECT_EQ(sounds[0], (platform::sim::SoundEffect{temp.File("ding.wav"), false, true}));
      EXPECT_TRUE(Boxes().empty());
    } else {
      EXPECT_TRUE(sounds.empty());
      EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: Specified WAV File does not exist.  Please correct."});
    }
  }
}

TEST_F(QuickWizPagesTest, TheWebPageOpensWithItsSchemeAndNeverAsAnOption) {
  struct Case {
    const char* Typed;
    const char* Opened;  // nullptr: refused
    const char* Box;
  };
  const Case cases[] = {
      {"  www.example.com/a?b=1 ", "http://www.example.com/a?b=1", nullptr},
      {"https://example.org", "https://example.org", nullptr},
      {"  ", nullptr, "Error: No web page has been entered.  Please correct."},
      {"--new-window=evil", nullptr, "Error: A web address cannot begin with \"-\".  Please correct it."},
  };
  Page(71);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    host.ClearMessages();
    desktop.Effects().Clear();
    Get<forms::Edit>("P71URL").SetText(c.Typed);
    Click("P71Launch");
    const auto opened = desktop.Effects().Of<platform::sim::DocumentOpenEffect>();
    if (c.Opened) {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0].Target, c.Opened);
      EXPECT_TRUE(Boxes().empty());
    } else {
      // A refusal needs both halves: the message alone would not show that the address was held
      // back from the desktop.
      EXPECT_TRUE(opened.empty());
      EXPECT_EQ(Boxes(), std::vector<std::string>{c.Box});
    }
  }
}

}  // namespace
}  // namespace editor::wizard
