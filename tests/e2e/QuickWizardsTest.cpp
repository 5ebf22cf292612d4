// The Quick Wizards in the real editor beside the real LoomRun: the page of
// wizard buttons shows under its tab, a wizard whose commands this desktop
// cannot play says what is missing instead of opening, and a wizard walked
// with the keyboard makes a macro LoomRun plays at once.
#include <QDateTime>

#include "base/DateTime.h"
#include "foundation/DateTimeText.h"
#include "tests/e2e/E2EFixture.h"

namespace {

constexpr int kTabsToMinutes = 4;

class QuickWizardsE2E : public LoomRunE2E {
 protected:
  static void Settle(int ms = 400) { testing_x11::WaitFor([] { return false; }, ms); }
  // The editor's "&Quick Wizards" page, then the wizard of the menu item's
  // letter; the wizard's window, in front.
  platform::Hwnd OpenWizard(platform::Hwnd editor, const char* letter, int presses = 1) {
    Activate(editor);
    Key("alt+q");
    Settle();
    Key("alt+w");
    Settle();
    for (int i = 0; i < presses; ++i) Key(letter);
    // A letter several items share only moves to the next of them.
    platform::Hwnd wizard = WindowNamed("^Quick Wizard: ", 1500);
    if (wizard == platform::kNoWindow) {
      Key("Return");
      wizard = WindowNamed("^Quick Wizard: ");
    }
    if (wizard != platform::kNoWindow) Activate(wizard);
    Settle();
    return wizard;
  }
  // Presses `chord` on the wizard and gives the page its moment to show.
  void Press(const char* chord) {
    Key(chord);
    Settle();
  }
  // The pages every kind ends with: a hot key pressed in the key field,
  // all programs, the nickname, Finish.
  void HotKeyTail(const char* hotKey, const char* nickname) {
    Press("alt+h");
    Press("alt+n");
    Press(hotKey);
    Shot("quick-wizard-hot-key");
    // The key field takes every chord, Alt+N too: Tab leaves it first.
    Press("Tab");
    Press("alt+n");
    Press("alt+a");
    Press("alt+n");
    Type(nickname);
    Settle(200);
    Press("alt+f");
  }
  // Waits for LoomRun to hold the new key, then presses it in a terminal
  // and ends the line: the file holds what the macro typed.
  std::string TypedInTerminal(const char* hotKey, KeySym key) {
    testing_x11::WaitFor([] { return false; }, 2000);
    if (!WaitHeld(key, true)) return "LoomRun never took " + std::string(hotKey);
    const std::string file = home_.File("typed.txt");
    if (CatTerminal(file) == platform::kNoWindow) return "no terminal";
    Settle();
    Key(hotKey);
    Settle(1500);
    Key("Return");
    testing_x11::WaitFor([&] { return ReadText(file).ends_with("\n"); }, kWaitMs);
    return ReadText(file);
  }
};

TEST_F(QuickWizardsE2E, ATypedTextWizardMakesAHotKeyThatTypesIt) {
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow);
  const std::size_t before = Records();
  const platform::Hwnd wizard = OpenWizard(editor, "t");
  ASSERT_NE(wizard, platform::kNoWindow) << "no wizard";
  Press("alt+n");
  Type("loom wizard");
  Press("alt+n");
  HotKeyTail("ctrl+alt+k", "typed");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Records() == before + 1; }, kWaitMs)) << "no new record";
  const foundation::TMacroRec made = RecordOf(static_cast<int>(before + 1));
  EXPECT_EQ(made.Script, "loom wizard");
  EXPECT_EQ(made.Activation, HotKeyCode("Ctrl+Alt+K"));
  EXPECT_EQ(made.Nickname.View(), "typed");
  EXPECT_EQ(TypedInTerminal("ctrl+alt+k", XK_k), "loom wizard\n");
}

TEST_F(QuickWizardsE2E, ADateWizardTypesTodayInTheChosenFormat) {
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow);
  const std::size_t before = Records();
  const platform::Hwnd wizard = OpenWizard(editor, "d");
  ASSERT_NE(wizard, platform::kNoWindow) << "no wizard";
  Press("alt+n");
  Press("alt+d");
  Press("alt+n");
  // No format chosen yet: the wizard says so and gives the list the focus,
  // which puts it on the first format; Space chooses that.
  ASSERT_TRUE(AnsweredRefusal(wizard, "alt+n")) << "no refusal for the empty choice";
  Press("space");
  Shot("quick-wizard-date-format");
  Press("alt+n");
  Press("alt+t");
  Press("alt+n");
  HotKeyTail("ctrl+alt+u", "today");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Records() == before + 1; }, kWaitMs)) << "no new record";
  const QDate today = QDate::currentDate();
  const std::string expected =
      foundation::DateText(1, false, base::EncodeDateTime(today.year(), today.month(), today.day())) + "\n";
  EXPECT_EQ(TypedInTerminal("ctrl+alt+u", XK_u), expected) << ScriptOf(static_cast<int>(before + 1));
}

TEST_F(QuickWizardsE2E, AReminderEveryMinuteShowsItsBox) {
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow);
  const std::size_t before = Records();
  // "&Create A Reminder" is the third item of the letter C.
  const platform::Hwnd wizard = OpenWizard(editor, "c", 3);
  ASSERT_NE(wizard, platform::kNoWindow) << "no wizard";
  Press("alt+n");
  Type("Stretch your legs");
  Press("alt+n");
  // "O&ther" shares its letter with "&Time Out": "&Once" takes the focus and
  // the arrow walks down the column of choices to it.
  Press("alt+o");
  for (int i = 0; i < 5; ++i) Press("Down");
  // The minutes field is the page's first: Tab goes on past the last choices
  // and the wizard's buttons to it.
  for (int i = 0; i < kTabsToMinutes; ++i) Press("Tab");
  Press("ctrl+a");
  Type("1");
  Shot("quick-wizard-reminder-schedule");
  Press("alt+n");
  Type("stretch");
  Press("alt+f");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Records() == before + 1; }, kWaitMs)) << "no new record";
  const foundation::TMacroRec made = RecordOf(static_cast<int>(before + 1));
  EXPECT_EQ(made.Activation, foundation::acTimedMacro);
  EXPECT_EQ(made.SchedKind, foundation::skEveryMinutes);
  EXPECT_EQ(made.SchedMinutes, 1);
  // LoomRun runs it within the minute: its box shows the reminder.
  const platform::Hwnd box = WindowNamed("^Reminder$", 75000);
  ASSERT_NE(box, platform::kNoWindow) << "no reminder within the minute; script " << made.Script;
  Shot("quick-wizard-reminder-box");
  Activate(box);
  Key("Return");
}

// The timed page refuses what "Set Schedule" refuses, with its words, and
// hands the field at fault the focus: a daily reminder at a minute that is
// no number, then one without a day; typed right, the reminder is made. A
// single run taken as the page offers it is still ahead.
TEST_F(QuickWizardsE2E, ATimedPageRefusesWhatSetScheduleRefuses) {
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow);
  const std::size_t before = Records();
  // "&Create A Reminder" is the third item of the letter C.
  platform::Hwnd wizard = OpenWizard(editor, "c", 3);
  ASSERT_NE(wizard, platform::kNoWindow) << "no wizard";
  Press("alt+n");
  Type("Stand up");
  Press("alt+n");
  Press("alt+d");
  // The page's first field is the hour: Tab goes on past the choices and the
  // wizard's buttons to it, then to the minute.
  for (int i = 0; i < kTabsToMinutes + 1; ++i) Press("Tab");
  Press("ctrl+a");
  Type("xx");
  Shot("quick-wizard-daily-minute");
  // (Alt+N is also the "Su&n" box's here: Enter presses Next.)
  ASSERT_TRUE(AnsweredRefusal(wizard, "Return")) << "a minute that is no number went on";
  // The focus came back to the minute.
  Press("ctrl+a");
  Type("30");
  // Past AM/PM and Sunday, the days the page ticked, Monday to Friday, cleared.
  Press("Tab");
  Press("Tab");
  for (int day = 0; day < 5; ++day) {
    Press("Tab");
    Press("space");
  }
  Shot("quick-wizard-daily-no-day");
  ASSERT_TRUE(AnsweredRefusal(wizard, "Return")) << "a daily reminder without a day went on";
  // The focus is on the first day, which Space ticks.
  Press("space");
  Press("Return");
  Type("stand");
  Press("alt+f");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Records() == before + 1; }, kWaitMs)) << "no new record";
  const foundation::TMacroRec daily = RecordOf(static_cast<int>(before + 1));
  EXPECT_EQ(daily.SchedKind, foundation::skDaily);
  EXPECT_EQ(daily.SchedHour, 1);
  EXPECT_EQ(daily.SchedMinute, 30);
  EXPECT_EQ(daily.SchedDays, (std::array<std::uint8_t, 7>{1, 0, 0, 0, 0, 0, 0}));

  // Once, as the page offers it: taken, and still to come.
  wizard = OpenWizard(editor, "c", 3);
  ASSERT_NE(wizard, platform::kNoWindow) << "no wizard";
  Press("alt+n");
  Type("Once only");
  Press("alt+n");
  Press("alt+o");
  Shot("quick-wizard-once");
  Press("alt+n");
  EXPECT_EQ(WindowNamed("^Error$", 0), platform::kNoWindow) << "the page's own single run was refused";
  Type("once");
  Press("alt+f");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Records() == before + 2; }, kWaitMs)) << "no new record";
  const foundation::TMacroRec once = RecordOf(static_cast<int>(before + 2));
  EXPECT_EQ(once.SchedKind, foundation::skOnce);
  const int hour = once.SchedHour % 12 + (once.SchedPM ? 12 : 0);
  const QDateTime at(QDate(once.SchedYear, once.SchedMonth, once.SchedDay), QTime(hour, once.SchedMinute));
  EXPECT_GT(at, QDateTime::currentDateTime()) << at.toString().toStdString();
}

TEST_F(QuickWizardsE2E, ACancelOnALaterPageLeavesTheFileAsItWas) {
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow);
  const std::string before = ReadText(home_.File("KLOOM.KLX"));
  const platform::Hwnd wizard = OpenWizard(editor, "t");
  ASSERT_NE(wizard, platform::kNoWindow) << "no wizard";
  Press("alt+n");
  Type("never kept");
  Press("alt+n");
  Press("alt+h");
  Press("alt+n");
  Press("Escape");
  EXPECT_TRUE(testing_x11::WaitFor([] { return WindowNamed("^Quick Wizard: ", 0) == platform::kNoWindow; }, kWaitMs));
  Settle(500);
  EXPECT_EQ(ReadText(home_.File("KLOOM.KLX")), before);
}

TEST_F(QuickWizardsE2E, AVideoClipWizardSaysWhatIsMissingAndLeavesTheFileAlone) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript)});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow);
  const std::string before = ReadText(home_.File("KLOOM.KLX"));
  Activate(editor);
  Key("alt+q");
  testing_x11::WaitFor([] { return false; }, 400);
  Shot("quick-wizards-page");
  Key("alt+w");
  testing_x11::WaitFor([] { return false; }, 400);
  Key("y");
  const platform::Hwnd warning = WindowNamed("^Warning$");
  ASSERT_NE(warning, platform::kNoWindow) << "no warning for the video clip wizard";
  Shot("quick-wizards-video-missing");
  Activate(warning);
  Key("Return");
  EXPECT_TRUE(testing_x11::WaitFor([] { return WindowNamed("^Warning$", 0) == platform::kNoWindow; }, kWaitMs));
  EXPECT_EQ(ReadText(home_.File("KLOOM.KLX")), before);
}

}  // namespace
