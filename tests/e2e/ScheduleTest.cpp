// The script editor on a real desktop: a timed macro's schedule set with
// "Set Sche&dule" and saved, a test run that LoomRun plays into an xterm
// while the record stays as it was, and the script printed to a PDF file.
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
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), runner, Timed()});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";

  // The schedule: daily at 7:45 PM on Fridays.
  ASSERT_NE(OpenScripting(editor, "timed"), platform::kNoWindow);
  Key("alt+p");
  Settle();
  Key("alt+d");
  const platform::Hwnd schedule = WindowNamed("^Set Schedule$");
  ASSERT_NE(schedule, platform::kNoWindow) << "no schedule dialog";
  Activate(schedule);
  Key("alt+d");  // "&Daily"
  Key("Tab");
  Key("ctrl+a");
  Type("7");
  Key("Tab");
  Key("ctrl+a");
  Type("45");
  Key("Tab");
  Key("p");
  Key("alt+f");  // "&Fri"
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

}  // namespace
