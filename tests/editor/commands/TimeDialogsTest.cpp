// The date and time dialog (formats, leading zeros, day offsets, variables,
// the last choices kept in the settings) and the one-number dialog in its two
// modes (Alt keypad digits, the scheduler's interval); the date and time lines
// made and reopened through their bridge.
#include <algorithm>

#include "DialogFixture.h"
#include "editor/commands/Bridges.h"
#include "editor/commands/TimeDialogs.h"
#include "foundation/DateTimeFormats.h"

namespace editor::commands::testing {
namespace {

// Gives the zero-based list row of a date format by its place in kDateFormatNames. A name that is
// not in the array gives the array's size, one past the last row, so a misspelt name here selects
// no format instead of failing at once.
int DateRow(std::string_view name) {
  return static_cast<int>(std::find(foundation::kDateFormatNames.begin(), foundation::kDateFormatNames.end(), name) -
                          foundation::kDateFormatNames.begin());
}
// Works like DateRow on the time names. Rows of the two lists are not interchangeable, so the
// result fits only a dialog opened with IsTime true.
int TimeRow(std::string_view name) {
  return static_cast<int>(std::find(foundation::kTimeFormatNames.begin(), foundation::kTimeFormatNames.end(), name) -
                          foundation::kTimeFormatNames.begin());
}

// The user's choices in the date or time dialog; `var` 0 leaves "Place in
// variable" clear, -1 ticks it with no variable chosen.
struct Pick {
  // Zero-based row in the format list; -1 leaves no format selected, which OK refuses.
  int Row = 0;
  bool Suppress = false;
  // Kept as text, not a number, so that a case can type blanks, nothing or "1x" into the edit.
  std::string Days = "0";
  bool Past = false;
  int Var = 0;
  // Makes a Pick usable directly as the state function of a Case or of Run. It sets each choice of
  // the dialog, so the row and zero flag which an earlier run left in the shared settings cannot
  // decide a later result.
  void operator()(TDateOrTime& d) const {
    d.TheFormat.SetItemIndex(Row);
    d.Suppress.SetChecked(Suppress);
    d.Days.SetText(Days);
    (Past ? d.Past : d.Future).SetChecked(true);
    d.UseVar.SetChecked(Var != 0);
    // Var counts from 1 and the list from 0: 3 selects position 2, which is T3. Both 0 and -1 give
    // position -1; what separates them is the tick set just above, and only the ticked one is
    // refused.
    d.VarName.SetItemIndex(Var > 0 ? Var - 1 : -1);
  }
};

// Opens the dialogs against the fixture's settings object, so a test can preset it and then read
// back what OK stored.
class TimeDialogsTest : public DialogTest {
 protected:
  // The returned function captures this and hands out the address of the fixture's settings, so it
  // must not be used after the test ends. IsTime and Settings are filled in here, before the
  // user's part of a test sees the dialog.
  std::function<void(TDateOrTime&)> Open(bool time) {
    return [this, time](TDateOrTime& d) {
      d.UseDefaults = true;
      d.IsTime = time;
      d.Settings = &settings;
    };
  }
  // Sets the mode alone and leaves Settings untouched. The scheduler test needs the settings as
  // well and therefore brings its own opening function.
  static std::function<void(TDoDelay&)> Mode(int mode) {
    return [mode](TDoDelay& d) { d.Mode = mode; };
  }
};

TEST_F(TimeDialogsTest, DateTable) {
  // Inside the braces stand Y or N for zeros shown or suppressed, F or P for future or past, and
  // the offset in three digits; a variable follows the brace in two. So Suppress, "7", Past and
  // Var 3 give {NP007}03. The refused rows with two mistakes fix the order of the checks:
  // variable, then format, then offset.
  const std::vector<Case<TDateOrTime>> cases = {
      {"today, zeros shown", Pick{DateRow("DD.MM.YY")}, "<DD.MM.YY{YF000}>"},
      {"a week back into T3", Pick{DateRow("MM/DD/YYYY"), true, "7", true, 3}, "<MM/DD/YYYY{NP007}03>"},
      {"the widest offset", Pick{DateRow("YYYY-MM-DD"), false, "999"}, "<YYYY-MM-DD{YF999}>"},
      {"an offset with blanks around it", Pick{DateRow("DD"), false, " 45 "}, "<DD{YF045}>"},
      {"an empty offset is none", Pick{DateRow("MMM"), false, ""}, "<MMM{YF000}>"},
      {"the first variable", Pick{DateRow("Day of Week 3"), false, "0", false, 1}, "<Day of Week 3{YF000}01>"},
      {"the last variable", Pick{DateRow("Mmmmm DD, YYYY"), false, "12", true, 99}, "<Mmmmm DD, YYYY{YP012}99>"},
      {"no variable chosen", Pick{0, false, "0", false, -1}, "", "No variable selected.  Please choose one.",
       At(&TDateOrTime::VarName)},
      {"no variable and no format: the variable first", Pick{-1, false, "0", false, -1}, "",
       "No variable selected.  Please choose one.", At(&TDateOrTime::VarName)},
      {"no format", Pick{-1}, "", "No format selected.  Please choose one.", At(&TDateOrTime::TheFormat)},
      {"a negative offset", Pick{0, false, "-1"}, "", "Value must be between 0 and 999.", At(&TDateOrTime::Days)},
      {"an offset that is no number", Pick{0, false, "1x"}, "", "Value must be between 0 and 999.",
       At(&TDateOrTime::Days)},
      {"no format and a bad offset: the format first", Pick{-1, false, "x"}, "",
       "No format selected.  Please choose one.", At(&TDateOrTime::TheFormat)},
  };
  RunTable<TDateOrTime>(cases, Open(false));
}

TEST_F(TimeDialogsTest, TimeTable) {
  // A time token carries only the zero flag in its braces, so no direction or offset appears. The
  // row with "x" as its offset would be refused in the date dialog and has to pass here.
  const std::vector<Case<TDateOrTime>> cases = {
      {"zeros shown", Pick{TimeRow("hh:mm")}, "<hh:mm{Y}>"},
      {"suppressed into T12", Pick{TimeRow("hh:mm:ss AM"), true, "0", false, 12}, "<hh:mm:ss AM{N}12>"},
      // The day offset is hidden for times, whatever it holds.
      {"the hidden offset is ignored", Pick{TimeRow("hh,mma"), false, "x"}, "<hh,mma{Y}>"},
      {"no variable chosen", Pick{0, false, "0", false, -1}, "", "No variable selected.  Please choose one.",
       At(&TDateOrTime::VarName)},
      {"no format", Pick{-1}, "", "No format selected.  Please choose one.", At(&TDateOrTime::TheFormat)},
  };
  RunTable<TDateOrTime>(cases, Open(true));
}

TEST_F(TimeDialogsTest, EveryFormatRowBuildsItsOwnToken) {
  for (bool time : {false, true}) {
    // The counts are written out, not taken from the name arrays, so adding or removing a format
    // makes someone look at this test.
    const int rows = time ? 26 : 51;
    for (int row = 0; row < rows; ++row) {
      // The row number also varies the other choices: odd rows suppress zeros, and row % 3 gives
      // no variable, T1 or T2. Row 5, for instance, is suppressed and goes into T2.
      const Outcome got = Run<TDateOrTime>(Open(time), Pick{row, row % 2 == 1, "3", false, row % 3});
      ASSERT_TRUE(got.Closed) << row;
      const foundation::TokenMatch m = foundation::MatchToken(got.Token, 0);
      ASSERT_TRUE(m) << got.Token;
      EXPECT_EQ(m.Id(), time ? TokenId::Time : TokenId::Date) << got.Token;
      // The matcher numbers formats from 1, while the list counts rows from 0.
      EXPECT_EQ(m.Format, row + 1) << got.Token;
      // A match as long as the token proves that nothing at its end, such as the variable number,
      // was left unread.
      EXPECT_EQ(m.Length, got.Token.size()) << got.Token;
    }
  }
}

TEST_F(TimeDialogsTest, TheLastChoicesComeFromAndGoToTheSettings) {
  // The settings keep the zero-based row, unlike the dialog's FormatNo, which is one higher. Date
  // and time have separate pairs of values, and all four get set here so that a mix-up between
  // them would show.
  settings.LastDateFormat = DateRow("YYMMDD");
  settings.SuppressZerosInDate = false;
  settings.LastTimeFormat = TimeRow("ss");
  settings.SuppressZerosInTime = true;
  Outcome got = Run<TDateOrTime>(Open(false), [](TDateOrTime& d) {
    EXPECT_EQ(d.Caption(), "Dates");
    EXPECT_EQ(d.TheFormat.Count(), 51);
    EXPECT_EQ(d.TheFormat.ItemIndex(), DateRow("YYMMDD"));
    EXPECT_FALSE(d.Suppress.Checked());
    EXPECT_TRUE(d.Future.Checked());
    EXPECT_EQ(d.Days.Text(), "0");
    EXPECT_FALSE(d.VarName.Enabled());
    // Ticks the box only to see the list become enabled, then clears it again; left ticked, it
    // would bring a variable into the expected token.
    d.UseVar.SetChecked(true);
    EXPECT_TRUE(d.VarName.Enabled());
    d.UseVar.SetChecked(false);
    d.TheFormat.SetItemIndex(DateRow("DD Mmm YY"));
    d.Suppress.SetChecked(true);
  });
  EXPECT_EQ(got.Token, "<DD Mmm YY{NF000}>");
  EXPECT_EQ(settings.LastDateFormat, DateRow("DD Mmm YY"));
  EXPECT_TRUE(settings.SuppressZerosInDate);
  EXPECT_EQ(settings.LastTimeFormat, TimeRow("ss"));  // the time's choices stay

  got = Run<TDateOrTime>(
      Open(true),
      [](TDateOrTime& d) {
        EXPECT_EQ(d.Caption(), "Times");
        EXPECT_EQ(d.TitleLabel.Caption(), "Select Time Format");
        EXPECT_EQ(d.TheFormat.Count(), 26);
        EXPECT_EQ(d.TheFormat.ItemIndex(), TimeRow("ss"));
        EXPECT_TRUE(d.Suppress.Checked());
        EXPECT_FALSE(d.Days.Visible());
        EXPECT_FALSE(d.Future.Enabled());
        d.Suppress.SetChecked(false);
        d.UseVar.SetChecked(true);
        // Position 4 is the fifth variable, hence VarNo 5 and the 05 at the end of the token.
        d.VarName.SetItemIndex(4);
      },
      {}, [](TDateOrTime& d) {
        // These checks run after OK has filled the result fields. The offset and direction still
        // hold 0 and 1 for a time, although the token leaves them out.
        EXPECT_EQ(d.FormatNo, TimeRow("ss") + 1);
        EXPECT_EQ(d.ShowZeros, 1);
        EXPECT_EQ(d.VarNo, 5);
        EXPECT_EQ(d.DayOffset, 0);
        EXPECT_EQ(d.InFuture, 1);
      });
  EXPECT_EQ(got.Token, "<ss{Y}05>");
  EXPECT_FALSE(settings.SuppressZerosInTime);

  // A kept position the list does not have selects nothing, and OK says so.
  settings.LastDateFormat = 51;
  // The date list has rows 0 to 50, so 51 is the first position outside it. The empty state
  // function changes nothing, which leaves the stored position as the only reason for the refusal.
  got = Run<TDateOrTime>(Open(false), {}, At(&TDateOrTime::TheFormat));
  EXPECT_FALSE(got.Closed);
  EXPECT_EQ(got.Message, "No format selected.  Please choose one.");
  EXPECT_TRUE(got.FocusOnTarget);
}

TEST_F(TimeDialogsTest, CancelLeavesNoTokenWhateverWasPreset) {
  // Built without Run, because Run's path ends in OK and this test has to end in Cancel.
  auto dlg = Make<TDateOrTime>();
  // The two presets count differently: FormatNo 3 is one-based and selects row 2, while VarIndex 2
  // is already a list position.
  dlg->FormatNo = 3;
  dlg->VarIndex = 2;
  // The handler has to be registered before ShowModal, since it plays the user while that call is
  // running.
  host.OnModal<TDateOrTime>([](TDateOrTime& d) {
    EXPECT_EQ(d.TheFormat.ItemIndex(), 2);
    EXPECT_EQ(d.VarName.ItemIndex(), 2);
    d.CancelButton.Click();
  });
  dlg->ShowModal();
  EXPECT_EQ(dlg->TokenText, "");
}

TEST_F(TimeDialogsTest, AltKeypadTable) {
  // The text is captured by value because the returned function runs long after this call's
  // argument is gone.
  auto typed = [](std::string text) { return [text](TDoDelay& d) { d.Seconds.SetText(text); }; };
  // One to three digits are padded to three under ALT, while four go out as typed under ALT4. A
  // leading zero therefore matters: "169" gives <ALT:169> and "0169" gives <ALT4:0169>. Blanks are
  // dropped at the ends only, and a sign is refused although the text would read as a number.
  const std::vector<Case<TDoDelay>> cases = {
      {"one digit", typed("5"), "<ALT:005>"},
      {"two digits", typed("69"), "<ALT:069>"},
      {"three digits", typed("169"), "<ALT:169>"},
      {"four digits", typed("0169"), "<ALT4:0169>"},
      {"blanks around", typed(" 12 "), "<ALT:012>"},
      {"letters", typed("ab"), "", "Value must be numeric.", At(&TDoDelay::Seconds)},
      {"empty", typed(""), "", "Value must be numeric.", At(&TDoDelay::Seconds)},
      {"a sign", typed("-12"), "", "Value must be numeric.", At(&TDoDelay::Seconds)},
      {"a blank inside", typed("1 2"), "", "Value must be numeric.", At(&TDoDelay::Seconds)},
  };
  RunTable<TDoDelay>(cases, Mode(TDoDelay::kAltKeypad));
  Run<TDoDelay>(Mode(TDoDelay::kAltKeypad), [](TDoDelay& d) {
    EXPECT_EQ(d.Caption(), "Alt Keypad Sequence");
    EXPECT_EQ(d.Label1.Caption(), "Keypad Numbers");
    EXPECT_EQ(d.Seconds.MaxLength(), 4);
    EXPECT_FALSE(d.SecondsLabel.Visible());
  });
}

TEST_F(TimeDialogsTest, SchedulerFrequencyKeepsTheIntervalAndBuildsNoToken) {
  settings.TimerSeconds = 10;
  auto open = [this](TDoDelay& d) {
    d.Mode = TDoDelay::kSchedulerFrequency;
    d.Settings = &settings;
  };
  // 0 and 61 lie just outside the accepted range of 1 to 60; the other two are not numbers, yet
  // get the same message.
  for (const char* bad : {"0", "61", "ab", ""}) {
    SCOPED_TRACE(bad);
    const Outcome got = Run<TDoDelay>(open, [&](TDoDelay& d) { d.Seconds.SetText(bad); }, At(&TDoDelay::Seconds));
    EXPECT_FALSE(got.Closed);
    EXPECT_EQ(got.Message, "Value must be between 1 and 60.");
    EXPECT_TRUE(got.FocusOnTarget);
    // A refused value must not reach the settings, so the interval set at the start is still there
    // after each attempt.
    EXPECT_EQ(settings.TimerSeconds, 10);
  }
  const Outcome got = Run<TDoDelay>(open, [](TDoDelay& d) {
    EXPECT_EQ(d.Caption(), "Scheduler Frequency");
    EXPECT_EQ(d.Label1.Caption(), "Check Every");
    EXPECT_TRUE(d.SecondsLabel.Visible());
    EXPECT_EQ(d.Seconds.Text(), "10");
    EXPECT_EQ(d.Seconds.MaxLength(), 2);
    d.Seconds.SetText("30");
  });
  EXPECT_TRUE(got.Closed);
  // This mode closes with OK but has no command to insert; its result is the interval in the
  // settings.
  EXPECT_EQ(got.Token, "");
  EXPECT_EQ(settings.TimerSeconds, 30);
}

// The date and time lines through their bridge: the kind follows the token,
// the display shows the format with its sample, and Modify reopens the line's
// choices; Cancel makes nothing.
TEST_F(TimeDialogsTest, BridgeMakesAndReopensDateAndTimeLines) {
  // State serves twice: it fills the new dialog, and its fields are then the expected values when
  // the line is reopened.
  struct Row {
    int Kind;
    Pick State;
    std::string Token;
    std::string Display;
  };
  // The second blank in each display before the sample is part of the expected text. In the first
  // row the 7-day offset shows only in the token, since the display names the variable instead.
  const std::vector<Row> rows = {
      {2, Pick{DateRow("MM/DD/YYYY"), true, "7", true, 3}, "<MM/DD/YYYY{NP007}03>",
       "Date into variable T3: MM/DD/YYYY  (03/30/1998)"},
      {2, Pick{DateRow("DD Mmmmm YY"), false, "2", false, 0}, "<DD Mmmmm YY{YF002}>",
       "Date (2 days in future): DD Mmmmm YY  (30 March 98)"},
      {3, Pick{TimeRow("hh:mm am"), false, "0", false, 0}, "<hh:mm am{Y}>", "Time: hh:mm am  (3:04 pm)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Token);
    host.OnModal<TDateOrTime>([&](TDateOrTime& d) {
      EXPECT_EQ(d.IsTime, r.Kind == 3);
      r.State(d);
      d.OkButton.Click();
    });
    // A null line asks the bridge for a new one; the handler above answers the dialog during this
    // call.
    const std::optional<script::ScriptLine> made = RunBridge({context, nullptr, r.Kind, nullptr});
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Kind, r.Kind);
    EXPECT_EQ(made->Display, r.Display);
    EXPECT_EQ(script::GetText(*made), r.Token);

    host.OnModal<TDateOrTime>([&](TDateOrTime& d) {
      EXPECT_EQ(d.TheFormat.ItemIndex(), r.State.Row);
      EXPECT_EQ(d.Suppress.Checked(), r.State.Suppress);
      EXPECT_EQ(d.UseVar.Checked(), r.State.Var > 0);
      // With no variable, Var 0 expects position -1. This holds for 0 and for real variables, but
      // a row with Var -1 would break it.
      EXPECT_EQ(d.VarName.ItemIndex(), r.State.Var - 1);
      if (r.Kind == 2) {
        EXPECT_EQ(d.Days.Text(), r.State.Days);
        EXPECT_EQ(d.Past.Checked(), r.State.Past);
      }
      d.OkButton.Click();
    });
    // The bridge gets a pointer into made, so made must stay alive and unchanged; the result goes
    // into a separate object to be compared with it.
    const std::optional<script::ScriptLine> again = RunBridge({context, nullptr, made->Kind, &*made});
    ASSERT_TRUE(again);
    EXPECT_TRUE(script::SameContent(*again, *made));

    host.OnModal<TDateOrTime>([](TDateOrTime& d) { d.CancelButton.Click(); });
    // Even with an existing line passed in, Cancel gives an empty result and not a copy of the old
    // line.
    EXPECT_FALSE(RunBridge({context, nullptr, made->Kind, &*made}));
  }
}

// A line's zero flag reopens as the player reads it: zeros only for "Y",
// and OK writes the flag the dialog shows, so the line plays as before.
TEST_F(TimeDialogsTest, ModifyReadsTheZeroFlagAsThePlayerDoes) {
  struct Row {
    std::string Line;
    bool Suppressed;
    std::string Written;
  };
  // Only a capital Y means zeros shown: "0", "y", "X" and a blank all reopen as suppressed and are
  // written back as N. A date line without direction and offset gains F000, while the 002 in the
  // fourth row survives.
  const Row rows[] = {
      {"<MM/DD/YY{0}>", true, "<MM/DD/YY{NF000}>"},
      {"<MM/DD/YY{y}>", true, "<MM/DD/YY{NF000}>"},
      {"<MM/DD/YY{Y}>", false, "<MM/DD/YY{YF000}>"},
      {"<MM/DD/YY{XF002}>", true, "<MM/DD/YY{NF002}>"},
      {"<hh:mm{ }>", true, "<hh:mm{N}>"},
      {"<hh:mm{Y}>", false, "<hh:mm{Y}>"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Line);
    script::ScriptList list;
    script::BuildTheScript(list, r.Line, true);
    // Must stop the test on failure, since the next line indexes the list. The line is a reference
    // into it, so the list has to outlive the bridge call.
    ASSERT_EQ(list.Lines.size(), 1u);
    const script::ScriptLine& line = list.Lines[0];
    host.OnModal<TDateOrTime>([&](TDateOrTime& d) {
      EXPECT_EQ(d.Suppress.Checked(), r.Suppressed);
      d.OkButton.Click();
    });
    const std::optional<script::ScriptLine> again = RunBridge({context, nullptr, line.Kind, &line});
    ASSERT_TRUE(again);
    EXPECT_EQ(script::GetText(*again), r.Written);
  }
}

}  // namespace
}  // namespace editor::commands::testing
