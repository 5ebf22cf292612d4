// "Set Schedule" on the test host: each state of the dialog becomes the
// current-macro buffer's schedule bytes and their description, or a refusal
// with its message and focus that leaves the buffer byte-identical after
// Cancel; what the dialog shows of a buffer; the spin buttons' bounds.
#include "editor/commands/ScheduleDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "editor/main/ScheduleText.h"
#include "tests/forms/FormsFixture.h"

namespace editor::commands {
namespace {

using foundation::TMacroRec;

// Monday 14 December 2026, 9:30 in the evening: a once time of today must be later.
const double kNow = base::EncodeDateTime(2026, 12, 14, 21, 30);

// The starting buffer for the tests: a daily schedule at 9:05 in the morning whose date is the day
// of kNow. No weekday is set, so pressing Update on it unchanged is refused; a row that expects a
// daily schedule to be stored must check a day first.
TMacroRec Buffer() {
  TMacroRec r = foundation::NewMacro();
  r.Nickname = "Timed";
  r.Activation = foundation::acTimedMacro;
  r.SchedKind = foundation::skDaily;
  // One byte per weekday with Monday first, so index 4 is Friday and index 6 is Sunday.
  r.SchedDays = {0, 0, 0, 0, 0, 0, 0};
  r.SchedHour = 9;
  // A minute below 10 shows whether the leading zero is written: the dialog and the description
  // must both give 05.
  r.SchedMinute = 5;
  r.SchedPM = 0;
  r.SchedMonth = 12;
  r.SchedDay = 14;
  r.SchedYear = 2026;
  r.SchedPastHour = 15;
  r.SchedMinutes = 15;
  // Counted from Sunday as 1, unlike SchedDays: 2 is Monday and 7 is Saturday.
  r.SchedWeekday = 2;
  return r;
}

// Runs the dialog through EditSchedule the way a user would, with a host handler standing in for
// the user, and gathers what can be checked once the dialog is gone.
class ScheduleDialogTest : public FormsTest {
 protected:
  // Fixes the clock before a test body runs, so that "today" and "already elapsed" do not depend
  // on the day of the run.
  ScheduleDialogTest() { desktop.Clock().SetDateTime(kNow); }

  struct Ended {
    bool Stored = false;
    std::string Message;
    forms::Control* Focus = nullptr;
    // Decided while the dialog is still open, because the controls belong to it. It stays false
    // when Update is accepted or when no target was given.
    bool FocusIsTarget = false;
  };
  // Opens the dialog on `cur`, sets `state`, presses Update; a refused Update
  // is followed by Cancel, as the user would leave it.
  Ended Run(TMacroRec& cur, const std::function<void(TDoSchedule&)>& state,
            const std::function<forms::Control*(TDoSchedule&)>& target = {}) {
    Ended out;
    host.ClearMessages();
    // Has to be registered before EditSchedule is called, since that call opens the dialog and
    // runs this handler inside it.
    host.OnModal<TDoSchedule>([&](TDoSchedule& d) {
      if (state) state(d);
      d.UpdateButton.Click();
      // No modal result after Update means that it was refused. The focus must be read before
      // Cancel is clicked, as it is part of the refusal.
      if (d.ModalResult() == forms::mrNone) {
        out.FocusIsTarget = target && d.ActiveControl() == target(d);
        d.CancelButton.Click();
      }
    });
    // True when Update was accepted, false when the dialog ended by Cancel.
    out.Stored = EditSchedule(context, cur);
    // Only messages captioned "Error" count as refusals. If there are several the last one is
    // kept, and with none the text stays empty.
    for (const auto& m : host.Messages())
      if (m.Caption == "Error") out.Message = m.Text;
    return out;
  }
};

// The time of one panel.
void Time(TDoSchedule& d, forms::Edit& hour, forms::Edit& minute, forms::ComboBox& pm, const char* h, const char* m,
          int pmIndex) {
  // The texts go in as they are, so a row can enter what a user might mistype, such as "7p" for
  // the hour. For the last box, index 0 is AM and 1 is PM.
  hour.SetText(h);
  minute.SetText(m);
  pm.SetItemIndex(pmIndex);
  (void)d;
}

// Fills the whole "once" panel with a full hour in the morning. Rows that need other minutes or PM
// change those controls afterwards, so this has to come first in their state.
void OnceDate(TDoSchedule& d, const char* hour, int month, const char* day, const char* year) {
  d.Once.SetChecked(true);
  Time(d, d.OnceTimeHour, d.OnceTimeMin, d.OnceTimePM, hour, "00", 0);
  // Months are given as 1 to 12 while the list counts from 0, so December, 12, is index 11.
  d.OnceMonth.SetItemIndex(month - 1);
  d.OnceDay.SetText(day);
  d.OnceYear.SetText(year);
}

// Each row starts from a fresh Buffer() and names only what differs. A stored schedule is compared
// byte for byte with that buffer plus the row's changes, so a field that Update should have left
// alone shows up as a failure too.
TEST_F(ScheduleDialogTest, UpdateStoresTheKindsFieldsOrRefusesAndLeavesTheBufferAlone) {
  using Target = std::function<forms::Control*(TDoSchedule&)>;
  // Expect decides which half of a row counts. When it is set, Update must succeed and Text is
  // checked; when it is empty, Message and Focus are checked instead.
  struct Row {
    const char* Name;
    std::function<void(TDoSchedule&)> State;
    std::function<void(TMacroRec&)> Expect;  // the schedule stored …
    std::string Text;                        // … and its description
    std::string Message = {};                // or the refusal
    Target Focus = {};
  };
  // Turns a member of the dialog into a function that finds it later, because the dialog does not
  // exist yet when the table is built.
  const auto at = [](auto member) -> Target { return [member](TDoSchedule& d) -> forms::Control* { return &(d.*member); }; };
  // The clock stands at 21:30, so 11 PM (23:00) is still to come, while 9:30 PM, the present
  // minute, counts as gone, as does 12 AM, which is 0:00. For leap years, 2400 divides by 400 and
  // has a 29 February; 2100 divides by 100 but not by 400 and has none. Hour 268 would become 12
  // if cut to one byte (268 - 256), so the range must be checked on the full number.
  const std::vector<Row> rows = {
      {"at startup keeps the weekday boxes", [](TDoSchedule& d) { d.Startup.SetChecked(true); d.Monday.SetChecked(true); d.Sunday.SetChecked(true); },
       [](TMacroRec& r) { r.SchedKind = 0; r.SchedDays = {1, 0, 0, 0, 0, 0, 1}; }, "At Startup"},
      {"once today, its hour to come", [](TDoSchedule& d) { OnceDate(d, "11", 12, "14", "2026"); d.OnceTimePM.SetItemIndex(1); },
       [](TMacroRec& r) { r.SchedKind = 1; r.SchedHour = 11; r.SchedMinute = 0; r.SchedPM = 1; }, "Once at 11:00PM on 14 December 2026"},
      {"once today, its hour gone by", [](TDoSchedule& d) { OnceDate(d, "1", 12, "14", "2026"); }, {}, "",
       "Specified time has already elapsed.", at(&TDoSchedule::OnceTimeHour)},
      {"once today, the minute now", [](TDoSchedule& d) { OnceDate(d, "9", 12, "14", "2026"); d.OnceTimeMin.SetText("30"); d.OnceTimePM.SetItemIndex(1); },
       {}, "", "Specified time has already elapsed.", at(&TDoSchedule::OnceTimeHour)},
      {"once today, 12 AM is midnight", [](TDoSchedule& d) { OnceDate(d, "12", 12, "14", "2026"); }, {}, "",
       "Specified time has already elapsed.", at(&TDoSchedule::OnceTimeHour)},
      {"once tomorrow, an earlier hour", [](TDoSchedule& d) { OnceDate(d, "1", 12, "15", "2026"); },
       [](TMacroRec& r) { r.SchedKind = 1; r.SchedHour = 1; r.SchedMinute = 0; r.SchedDay = 15; }, "Once at 1:00AM on 15 December 2026"},
      {"once on 29 February of a leap year, PM", [](TDoSchedule& d) { OnceDate(d, "12", 2, " 29 ", "2028"); d.OnceTimePM.SetItemIndex(1); },
       [](TMacroRec& r) { r.SchedKind = 1; r.SchedHour = 12; r.SchedMinute = 0; r.SchedMonth = 2; r.SchedDay = 29; r.SchedYear = 2028; r.SchedPM = 1; },
       "Once at 12:00PM on 29 February 2028"},
      {"29 February 2400 is a leap day", [](TDoSchedule& d) { OnceDate(d, "3", 2, "29", "2400"); },
       [](TMacroRec& r) { r.SchedKind = 1; r.SchedHour = 3; r.SchedMinute = 0; r.SchedMonth = 2; r.SchedDay = 29; r.SchedYear = 2400; },
       "Once at 3:00AM on 29 February 2400"},
      {"29 February 2100 is none", [](TDoSchedule& d) { OnceDate(d, "3", 2, "29", "2100"); }, {}, "",
       "Invalid day of month specified.", at(&TDoSchedule::OnceDay)},
      {"31 April", [](TDoSchedule& d) { OnceDate(d, "3", 4, "31", "2027"); }, {}, "", "Invalid day of month specified.", at(&TDoSchedule::OnceDay)},
      {"a day with letters", [](TDoSchedule& d) { OnceDate(d, "3", 4, "3x", "2027"); }, {}, "", "Invalid day of month specified.", at(&TDoSchedule::OnceDay)},
      {"an earlier year", [](TDoSchedule& d) { OnceDate(d, "3", 12, "20", "2025"); }, {}, "", "Specified date has already elapsed.", at(&TDoSchedule::OnceYear)},
      {"an earlier month", [](TDoSchedule& d) { OnceDate(d, "3", 11, "20", "2026"); }, {}, "", "Specified date has already elapsed.", at(&TDoSchedule::OnceMonth)},
      {"an earlier day", [](TDoSchedule& d) { OnceDate(d, "3", 12, "13", "2026"); }, {}, "", "Specified date has already elapsed.", at(&TDoSchedule::OnceDay)},
      {"year 10000", [](TDoSchedule& d) { OnceDate(d, "3", 1, "1", "10000"); }, {}, "", "Invalid year specified.", at(&TDoSchedule::OnceYear)},
      {"year not a number", [](TDoSchedule& d) { OnceDate(d, "3", 1, "1", "soon"); }, {}, "", "Invalid year specified.", at(&TDoSchedule::OnceYear)},
      {"daily, hour read by its leading number", [](TDoSchedule& d) { d.Daily.SetChecked(true); Time(d, d.DailyHour, d.DailyMin, d.DailyPM, "7p", "30", 1); d.Friday.SetChecked(true); },
       [](TMacroRec& r) { r.SchedHour = 7; r.SchedMinute = 30; r.SchedPM = 1; r.SchedDays[4] = 1; }, "Daily at 7:30PM,Fri"},
      {"hour 13", [](TDoSchedule& d) { d.DailyHour.SetText("13"); }, {}, "", "Invalid hour specified.", at(&TDoSchedule::DailyHour)},
      {"hour 0", [](TDoSchedule& d) { d.DailyHour.SetText("0"); }, {}, "", "Invalid hour specified.", at(&TDoSchedule::DailyHour)},
      {"hour 268 is no 12", [](TDoSchedule& d) { d.DailyHour.SetText("268"); }, {}, "", "Invalid hour specified.", at(&TDoSchedule::DailyHour)},
      {"minute 60", [](TDoSchedule& d) { d.DailyMin.SetText("60"); }, {}, "", "Invalid minute specified.", at(&TDoSchedule::DailyMin)},
      {"minute not a number", [](TDoSchedule& d) { d.Monday.SetChecked(true); d.DailyMin.SetText("xx"); }, {}, "",
       "Invalid minute specified.", at(&TDoSchedule::DailyMin)},
      {"minute left empty", [](TDoSchedule& d) { d.Weekly.SetChecked(true); d.WeeklyMin.SetText(" "); }, {}, "",
       "Invalid minute specified.", at(&TDoSchedule::WeeklyMin)},
      {"once minute not a number", [](TDoSchedule& d) { OnceDate(d, "3", 12, "20", "2026"); d.OnceTimeMin.SetText("xx"); }, {}, "",
       "Invalid minute specified.", at(&TDoSchedule::OnceTimeMin)},
      {"minute read by its leading number", [](TDoSchedule& d) { d.Sunday.SetChecked(true); d.DailyMin.SetText("5 past"); },
       [](TMacroRec& r) { r.SchedDays[6] = 1; }, "Daily at 9:05AM,Sun"},
      {"daily without a day", [](TDoSchedule& d) { d.Daily.SetChecked(true); }, {}, "",
       "No day of the week selected.  Please select at least one.", at(&TDoSchedule::Monday)},
      {"hourly 59", [](TDoSchedule& d) { d.Hourly.SetChecked(true); d.HourlyMinutes.SetText("59"); },
       [](TMacroRec& r) { r.SchedKind = 2; r.SchedPastHour = 59; }, "Hourly at 59 minutes past the hour"},
      {"hourly 60", [](TDoSchedule& d) { d.Hourly.SetChecked(true); d.HourlyMinutes.SetText("60"); }, {}, "", "Invalid minutes specified.", at(&TDoSchedule::HourlyMinutes)},
      {"weekly on Saturday", [](TDoSchedule& d) { d.Weekly.SetChecked(true); d.WeeklyDayOfWeek.SetItemIndex(6); Time(d, d.WeeklyHour, d.WeeklyMin, d.WeeklyPM, "10", "7", 1); },
       [](TMacroRec& r) { r.SchedKind = 4; r.SchedWeekday = 7; r.SchedHour = 10; r.SchedMinute = 7; r.SchedPM = 1; }, "Weekly at 10:07PM on Saturday"},
      {"weekly without a day", [](TDoSchedule& d) { d.Weekly.SetChecked(true); d.WeeklyDayOfWeek.SetItemIndex(-1); }, {}, "",
       "No day of the week selected.  Please select one.", at(&TDoSchedule::WeeklyDayOfWeek)},
      {"monthly on day 31", [](TDoSchedule& d) { d.Monthly.SetChecked(true); d.MonthlyDay.SetText("31"); },
       [](TMacroRec& r) { r.SchedKind = 5; r.SchedDay = 31; }, "Monthly at 9:05AM on day 31 of each month"},
      {"monthly on day 0", [](TDoSchedule& d) { d.Monthly.SetChecked(true); d.MonthlyDay.SetText("0"); }, {}, "", "Invalid day of month specified.", at(&TDoSchedule::MonthlyDay)},
      {"monthly on day 32", [](TDoSchedule& d) { d.Monthly.SetChecked(true); d.MonthlyDay.SetText("32"); }, {}, "", "Invalid day of month specified.", at(&TDoSchedule::MonthlyDay)},
      {"every 720 minutes", [](TDoSchedule& d) { d.Other.SetChecked(true); d.OtherMinutes.SetText("720"); },
       [](TMacroRec& r) { r.SchedKind = 6; r.SchedMinutes = 720; }, "every 720 minutes"},
      {"every 721 minutes", [](TDoSchedule& d) { d.Other.SetChecked(true); d.OtherMinutes.SetText("721"); }, {}, "",
       "Invalid minutes specified.  Must be between 1 and 720.", at(&TDoSchedule::OtherMinutes)},
      {"after 90 idle minutes", [](TDoSchedule& d) { d.Idle.SetChecked(true); d.IdleMinutes.SetText("90"); },
       [](TMacroRec& r) { r.SchedKind = 7; r.SchedMinutes = 90; }, "after 90 minutes of idle time"},
      {"after 91 idle minutes", [](TDoSchedule& d) { d.Idle.SetChecked(true); d.IdleMinutes.SetText("91"); }, {}, "",
       "Invalid minutes specified.  Must be between 1 and 90.", at(&TDoSchedule::IdleMinutes)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TMacroRec cur = Buffer();
    // Taken before the dialog opens, so that a refused Update followed by Cancel can be compared
    // with the untouched bytes.
    const auto before = cur.Encode();
    const Ended got = Run(cur, row.State, row.Focus);
    if (row.Expect) {
      // Built anew instead of copied from cur, which the dialog has already changed by now.
      TMacroRec want = Buffer();
      row.Expect(want);
      EXPECT_TRUE(got.Stored);
      EXPECT_EQ(got.Message, "");
      EXPECT_EQ(cur.Encode(), want.Encode());
      // The description is made from the stored buffer, so this also shows that the saved bytes
      // read back as the intended schedule.
      EXPECT_EQ(GetSched(cur), row.Text);
    } else {
      EXPECT_FALSE(got.Stored);
      EXPECT_EQ(got.Message, row.Message);
      // Holds only if the row names a Focus, so a new refusal row must give one.
      EXPECT_TRUE(got.FocusIsTarget);
      EXPECT_EQ(cur.Encode(), before) << "Cancel after a refused Update";
    }
  }
}

TEST_F(ScheduleDialogTest, ShowFillsEveryCopyFromTheBufferAndAnUnknownKindChecksNone) {
  TMacroRec cur = Buffer();
  // PM and two separate weekdays differ from what Buffer() sets, so a control that is not filled
  // from this buffer can be told from one that is.
  cur.SchedPM = 1;
  cur.SchedDays = {0, 1, 0, 0, 0, 0, 1};
  host.OnModal<TDoSchedule>([&](TDoSchedule& d) {
    EXPECT_TRUE(d.Daily.Checked());
    EXPECT_TRUE(d.DailyPanel.Visible());
    EXPECT_FALSE(d.OncePanel.Visible());
    // The buffer has a single hour, minute and AM/PM choice, but four panels have controls of
    // their own for them. The three loops check that each copy is filled, not only the one on the
    // visible panel.
    for (forms::Edit* e : {&d.OnceTimeHour, &d.DailyHour, &d.WeeklyHour, &d.MonthlyHour}) EXPECT_EQ(e->Text(), "9");
    // The stored minute 5 is shown with two digits.
    for (forms::Edit* e : {&d.OnceTimeMin, &d.DailyMin, &d.WeeklyMin, &d.MonthlyMin}) EXPECT_EQ(e->Text(), "05");
    for (forms::ComboBox* c : {&d.OnceTimePM, &d.DailyPM, &d.WeeklyPM, &d.MonthlyPM}) EXPECT_EQ(c->ItemIndex(), 1);
    EXPECT_EQ(d.OnceMonth.Text(), "December");
    // SchedWeekday 2 is the second entry of a list that starts with Sunday.
    EXPECT_EQ(d.WeeklyDayOfWeek.Text(), "Monday");
    EXPECT_EQ(d.OnceDay.Text(), "14");
    // The once and monthly panels both show SchedDay, just as the "other" and idle panels below
    // both show SchedMinutes. The hourly panel has a field of its own, SchedPastHour.
    EXPECT_EQ(d.MonthlyDay.Text(), "14");
    EXPECT_EQ(d.OnceYear.Text(), "2026");
    EXPECT_EQ(d.HourlyMinutes.Text(), "15");
    EXPECT_EQ(d.OtherMinutes.Text(), "15");
    EXPECT_EQ(d.IdleMinutes.Text(), "15");
    EXPECT_TRUE(d.Tuesday.Checked() && d.Sunday.Checked() && !d.Monday.Checked());
    d.CancelButton.Click();
  });
  // Looking at the dialog and cancelling it must not count as a change.
  EXPECT_FALSE(EditSchedule(context, cur));

  // A kind the dialog does not know: no radio, and Update rewrites only the weekday boxes.
  cur.SchedKind = 9;
  // No focus target is passed, since this Update is expected to succeed.
  const Ended got = Run(cur, [](TDoSchedule& d) {
    for (forms::RadioButton* r : {&d.Startup, &d.Once, &d.Hourly, &d.Daily, &d.Weekly, &d.Monthly, &d.Other, &d.Idle})
      EXPECT_FALSE(r->Checked());
    d.Monday.SetChecked(true);
  });
  EXPECT_TRUE(got.Stored);
  EXPECT_EQ(cur.SchedKind, 9);
  // Monday joins the Tuesday and Sunday set earlier, which shows that the old boxes were loaded
  // and kept even though the kind is unknown.
  EXPECT_EQ(cur.SchedDays, (std::array<std::uint8_t, 7>{1, 1, 0, 0, 0, 0, 1}));
}

// The bounds belong to the buttons and not to the text, which a user can set to anything. The rows
// therefore start inside, at and outside the range.
TEST_F(ScheduleDialogTest, SpinButtonsStepWithinTheirBounds) {
  struct Row {
    const char* Name;
    int Kind;  // whose panel holds the spin
    // Pointers to members let one table name the controls of different panels before a dialog
    // exists.
    forms::SpinButton TDoSchedule::*Spin;
    forms::Edit TDoSchedule::*Edit;
    const char* From;
    bool Up;
    const char* To;
  };
  // A value outside the range moves one step towards it and is not pulled to the nearest bound:
  // 120 goes down to 119, not 90, and -4 goes up to -3, not 1. At a bound, a step outwards leaves
  // the number as it is. The text " 7x" is read as 7, so one step up writes 8.
  const std::vector<Row> rows = {
      {"idle up to 90", 7, &TDoSchedule::SpinButton1, &TDoSchedule::IdleMinutes, "89", true, "90"},
      {"idle stops at 90", 7, &TDoSchedule::SpinButton1, &TDoSchedule::IdleMinutes, "90", true, "90"},
      {"idle above the bound comes down", 7, &TDoSchedule::SpinButton1, &TDoSchedule::IdleMinutes, "120", false, "119"},
      {"idle stops at 1", 7, &TDoSchedule::SpinButton1, &TDoSchedule::IdleMinutes, "1", false, "1"},
      {"other stops at 720", 6, &TDoSchedule::OtherMinutesSpin, &TDoSchedule::OtherMinutes, "720", true, "720"},
      {"other below the bound goes up", 6, &TDoSchedule::OtherMinutesSpin, &TDoSchedule::OtherMinutes, "-4", true, "-3"},
      {"once day stops at 31", 1, &TDoSchedule::OnceDaySpin, &TDoSchedule::OnceDay, "31", true, "31"},
      {"once year down to 1", 1, &TDoSchedule::OnceYearSpin, &TDoSchedule::OnceYear, "2", false, "1"},
      {"once year stops at 9999", 1, &TDoSchedule::OnceYearSpin, &TDoSchedule::OnceYear, "9999", true, "9999"},
      {"monthly day stops at 1", 5, &TDoSchedule::MonthlyDaySpin, &TDoSchedule::MonthlyDay, "1", false, "1"},
      {"hourly reaches 0", 2, &TDoSchedule::HourlyMinutesSpin, &TDoSchedule::HourlyMinutes, "1", false, "0"},
      {"hourly stops at 59", 2, &TDoSchedule::HourlyMinutesSpin, &TDoSchedule::HourlyMinutes, "59", true, "59"},
      {"a text reads as its number", 2, &TDoSchedule::HourlyMinutesSpin, &TDoSchedule::HourlyMinutes, " 7x", true, "8"},
  };
  // The buffer is declared before the dialog that works on it, so it also outlives it.
  TMacroRec cur = Buffer();
  // One dialog serves all rows and is not shown modally. The rows do not affect each other,
  // because each sets its own panel and starting text before it clicks.
  TDoSchedule d(context, cur);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // Switches to the panel that holds the row's spin button before the button is used.
    d.KindClick(row.Kind);
    (d.*row.Edit).SetText(row.From);
    if (row.Up) (d.*row.Spin).ClickUp();
    else (d.*row.Spin).ClickDown();
    // Compares the text itself, so a step must also have replaced leftover characters such as the
    // blank and the "x" of " 7x".
    EXPECT_EQ((d.*row.Edit).Text(), row.To);
  }
}

}  // namespace
}  // namespace editor::commands
