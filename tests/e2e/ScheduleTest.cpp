// The script editor on a real desktop: a timed macro's schedule set with
// "Set Sche&dule" (refused first for a once time gone by today, a minute that
// is no number and a daily schedule without a day) and saved, a test run that
// LoomRun plays into an xterm while the record stays as it was, and the
// script printed to a PDF file; and LoomRun on the clock as it runs.
#include <QDate>

#include "E2EFixture.h"

namespace {

const char* const kScripting = "^Macro Scripting Editor";

class ScheduleE2E : public LoomRunE2E {
 protected:
  // The print dialog offers its PDF file in the home folder: a folder of the test's own.
  ScheduleE2E() {
    if (const char* home = std::getenv("HOME")) oldHome_ = home;
    ::setenv("HOME", printHome_.Path().c_str(), 1);
  }
  ~ScheduleE2E() override {
    if (oldHome_.empty()) ::unsetenv("HOME");
    else ::setenv("HOME", oldHome_.c_str(), 1);
  }

  // Waits a moment for the window manager and the editor to take the keys.
  static void Settle(int ms = 400) {
    testing_x11::WaitFor([] { return false; }, ms);
  }
  // The script editor on the row found by `search`, retried while the focus
  // was still on its way.
  platform::Hwnd OpenScripting(platform::Hwnd editor, const char* search) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      const platform::Hwnd w = OpenFromEditor(editor, search, "alt+s", kScripting);
      if (w != platform::kNoWindow) return w;
    }
    return platform::kNoWindow;
  }
  void CloseScripting() {
    Key("Escape");
    Settle();
    if (WindowNamed(kScripting, 0) != platform::kNoWindow) Key("alt+n");
    testing_x11::WaitFor([] { return WindowNamed(kScripting, 0) == platform::kNoWindow; }, 3000);
  }

  testsupport::TempFolder printHome_;
  std::string oldHome_;
};

foundation::TMacroRec Timed() {
  foundation::TMacroRec m = Activated("Timer", foundation::acTimedMacro, "<REM:timed>");
  m.IconName = "MAIN";
  m.SchedKind = foundation::skDaily;
  m.SchedHour = 9;
  m.SchedMinute = 0;
  m.SchedMonth = 1;
  m.SchedDay = 1;
  m.SchedYear = 2026;
  m.SchedPastHour = 15;
  m.SchedMinutes = 15;
  m.SchedWeekday = 1;
  return m;
}

TEST_F(ScheduleE2E, ScheduleTestRunAndPrintFromTheScriptEditor) {
  for (const char* tool : {"xdotool", "xterm", "pdftotext"})
    if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
  const std::string typed = home_.File("typed.txt");
  const std::string catTitle = "Keyloom E2E Cat " + std::to_string(::getpid());
  foundation::TMacroRec runner = Macro("Runner", "Ctrl+Alt+K", "<ACTIVATE:" + catTitle + ">loomword<ENTER>");
  runner.IconName = "MAIN";
  // The once date of the record is today's, for the once time refused below.
  foundation::TMacroRec timedMacro = Timed();
  const QDate today = QDate::currentDate();
  timedMacro.SchedMonth = static_cast<std::uint8_t>(today.month());
  timedMacro.SchedDay = static_cast<std::uint8_t>(today.day());
  timedMacro.SchedYear = static_cast<std::uint16_t>(today.year());
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), runner, timedMacro});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";

  // The schedule: daily at 7:45 PM on Fridays.
  ASSERT_NE(OpenScripting(editor, "timed"), platform::kNoWindow);
  Key("alt+p");
  Settle();
  Key("alt+d");
  const platform::Hwnd schedule = WindowNamed("^Set Schedule$");
  ASSERT_NE(schedule, platform::kNoWindow) << "no schedule dialog";
  // Keys go in once the dialog has come to rest in its frame.
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Centred(schedule); }, kWaitMs));
  Activate(schedule);
  // A click at a place of the dialog's design. (A kind chosen by its
  // accelerator shows its panel only once the button's animated click is
  // over; the pointer shows it at once.)
  const auto click = [&](int x, int y) {
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--window", QString::number(schedule),
                                            QString::number(At(x)), QString::number(At(y)), "click", "1"}),
              0);
  };
  // Update pressed with the pointer on what can never play: an "Error" box
  // (its text in the picture `shot`), and the dialog stays.
  const auto refused = [&](const char* shot, const char* what) {
    Settle();
    click(176, 184);
    const platform::Hwnd refusal = WindowNamed("^Error$");
    ASSERT_NE(refusal, platform::kNoWindow) << "not refused: " << what;
    Activate(refusal);
    Shot(shot);
    Key("Return");
    ASSERT_TRUE(testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(refusal); }, kWaitMs));
    ASSERT_TRUE(desktop_->Windows().IsWindow(schedule));
    Activate(schedule);
  };
  // Once at 12:00 AM today, gone by whatever the time now.
  click(46, 54);  // "&Once"
  Key("Tab");
  Key("ctrl+a");
  Type("12");
  Key("Tab");
  Key("ctrl+a");
  Type("00");
  Key("Tab");
  Key("a");
  refused("set-schedule-refused-once", "a once time gone by");
  // Daily at 7:xx PM: the minute is no number.
  click(46, 98);  // "&Daily"
  Key("Tab");
  Key("ctrl+a");
  Type("7");
  Key("Tab");
  Key("ctrl+a");
  Type("xx");
  Key("Tab");
  Key("p");
  refused("set-schedule-refused-minute", "a minute that is no number");
  // The refusal left the focus on the minute: 45 there, but still no day ticked.
  Key("ctrl+a");
  Type("45");
  refused("set-schedule-refused-day", "daily without a day");
  click(156, 74);  // "&Fri"
  Settle();
  Shot("set-schedule");
  Key("Return");
  testing_x11::WaitFor([] { return WindowNamed("^Set Schedule$", 0) == platform::kNoWindow; }, 3000);
  Settle();
  Key("alt+v");
  testing_x11::WaitFor([&] { return RecordOf(3).SchedHour == 7; }, 5000);
  const foundation::TMacroRec timed = RecordOf(3);
  EXPECT_EQ(timed.SchedKind, foundation::skDaily);
  EXPECT_EQ(timed.SchedHour, 7);
  EXPECT_EQ(timed.SchedMinute, 45);
  EXPECT_EQ(timed.SchedPM, 1);
  EXPECT_EQ(timed.SchedDays, (std::array<std::uint8_t, 7>{0, 0, 0, 0, 1, 0, 0}));
  if (WindowNamed(kScripting, 0) != platform::kNoWindow) CloseScripting();

  // The test run: LoomRun plays the script as it stands in the editor.
  ASSERT_NE(CatTerminal(typed), platform::kNoWindow);
  const auto before = RecordOf(2).Encode();
  ASSERT_NE(OpenScripting(editor, "ctrl+alt+k"), platform::kNoWindow);
  Key("alt+r");
  testing_x11::WaitFor([&] { return ReadText(typed) == "loomword\n"; }, kWaitMs);
  EXPECT_EQ(ReadText(typed), "loomword\n");
  EXPECT_EQ(RecordOf(2).Encode(), before);

  // The script printed: the print dialog's PDF file carries the heading.
  // The script editor comes back in front by itself once the run is over.
  const platform::Hwnd scripting = WindowNamed(kScripting);
  ASSERT_NE(scripting, platform::kNoWindow);
  ASSERT_TRUE(testing_x11::WaitFor(
      [&] { return desktop_->Windows().GetForegroundWindow() == scripting && HasKeyboard(scripting); }, kWaitMs))
      << "the script editor did not come back after the test run";
  Key("alt+f");
  Settle();
  Key("p");
  const platform::Hwnd print = WindowNamed("^Print", 5000);
  ASSERT_NE(print, platform::kNoWindow) << "no print dialog";
  Activate(print);
  Shot("print-dialog");
  Key("Return");
  std::string pdf;
  testing_x11::WaitFor(
      [&] {
        // The programs write and remove files of their own there meanwhile:
        // one that goes amid the walk ends this look, not the test.
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(printHome_.Path(), ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
          std::error_code sizeError;
          const auto size = it->file_size(sizeError);
          if (it->path().extension() == ".pdf" && !sizeError && size > 0) pdf = it->path().string();
        }
        return !pdf.empty();
      },
      kWaitMs);
  ASSERT_FALSE(pdf.empty()) << "no PDF file in the home folder";
  Settle(500);
  EXPECT_NE(Output("pdftotext", {QString::fromStdString(pdf), "-"}).find("Keyloom Script for Runner"), std::string::npos);
  CloseScripting();
  EXPECT_EQ(RecordOf(2).Encode(), before);
}

// LoomRun on the clock as it runs: an every-minute macro plays a minute after
// the start although the table is rebuilt every quarter minute meanwhile
// (another timed macro switched off or on, the file read again), which would
// otherwise start its count over each time and never let it play.
TEST_F(LoomRunE2E, AnEveryMinuteMacroKeepsItsTimeWhileTheTableIsRebuilt) {
  std::ofstream(config_.File("KLOOM.INI"), std::ios::app) << "[Scheduler]\nTimer Seconds=1\n";
  foundation::TMacroRec every = Activated("Every", foundation::acTimedMacro, "tick");
  every.SchedKind = foundation::skEveryMinutes;
  every.SchedMinutes = 1;
  foundation::TMacroRec other = Activated("Other", foundation::acTimedMacro, "other");
  other.SchedKind = foundation::skOnce;
  other.SchedYear = 2000;
  other.SchedMonth = 1;
  other.SchedDay = 1;
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), every, other});
  const auto started = std::chrono::steady_clock::now();
  StartReady();
  ASSERT_TRUE(Focused());
  const auto seconds = [&] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
  };
  // Switching a macro rewrites its active byte alone, as the editor does.
  const auto setActive = [&](int n, bool on) {
    std::fstream file(home_.File("KLOOM.KLX"), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(foundation::MacroRecOffset(n) + foundation::kMacroActiveOffset));
    file.put(on ? '\1' : '\0');
  };
  bool otherOn = true;
  int rebuilds = 0;
  while (!testing_x11::WaitFor([&] { return !recorder_->Text.empty(); }, 15000) && seconds() < 100) {
    otherOn = !otherOn;
    setActive(3, otherOn);
    ASSERT_TRUE(Post(kCommandMessage, kReloadAll));
    ++rebuilds;
  }
  EXPECT_EQ(TextAfterwards("tick"), "tick") << "after " << seconds() << " s and " << rebuilds << " rebuilds";
  EXPECT_GE(rebuilds, 3);
  EXPECT_LT(seconds(), 80);
}

}  // namespace
