// Macros that start without a hot key, on the simulated desktop with the hook
// library's engine: typed Snipwords, a window coming to the front, a click in
// a screen area, and the clock.
#include "tests/monitor/MonitorFixture.h"

namespace monitor {
namespace {

using foundation::TMacroRec;

class ActivationTest : public MonitorFixture {};

TMacroRec SnipwordMacro(const char* word, const char* script, std::int16_t keep = 0) {
  TMacroRec r = Macro(word, foundation::acSnipword, script);
  r.Snipword = word;
  r.SnipCase = 3;
  r.SnipKeep = keep;
  return r;
}

TEST_F(ActivationTest, TypedSnipwordIsErasedAndPlaysItsMacro) {
  WriteMacros({SnipwordMacro("sig", "Ann"), SnipwordMacro("kp", "Kept", 2)});
  Start();
  desktop.RunFor(100);
  desktop.UserType("hi sig");
  desktop.RunFor(1000);
  EXPECT_EQ(Typed(notepad), "hi sig\b\b\bAnn");
  desktop.UserType(" kp");
  desktop.RunFor(1000);
  EXPECT_EQ(Typed(notepad), "hi sig\b\b\bAnn kpKept");
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(ActivationTest, WindowTitleMacroPlaysOnceWhenItsWindowComesToTheFront) {
  WriteMacros({Macro("Calc", foundation::acWindowTitle, "12+", foundation::scGlobal, "Calculator")});
  Start();
  desktop.RunFor(3000);
  const platform::Hwnd calc = Window(desktop.AddProcess("calc.exe"), "Calculator");
  run.Windows().SetForegroundWindow(calc);
  desktop.RunFor(2000);
  EXPECT_EQ(Typed(calc), "12+");
  EXPECT_EQ(Typed(notepad), "");
}

TEST_F(ActivationTest, ClickInAScreenAreaPlaysItsMacro) {
  TMacroRec area = Macro("Area", foundation::acMouseClick, "clicked");
  area.AreaLeft = 200, area.AreaTop = 100, area.AreaRight = 300, area.AreaBottom = 200;
  area.MouseButton = 1;
  WriteMacros({area});
  Start();
  desktop.RunFor(100);
  desktop.UserClick(150, 150);  // outside
  desktop.RunFor(500);
  EXPECT_EQ(Typed(notepad), "");
  desktop.UserClick(250, 150);
  desktop.RunFor(500);
  EXPECT_EQ(Typed(notepad), "clicked");
}

TEST_F(ActivationTest, SchedulesPlayOverAWeekOfVirtualTime) {
  TMacroRec hourly = Macro("Hourly", foundation::acTimedMacro, "h");
  hourly.SchedKind = foundation::skHourly;
  TMacroRec every = Macro("Every", foundation::acTimedMacro, "e");
  every.SchedKind = foundation::skEveryMinutes;
  every.SchedMinutes = 720;
  TMacroRec startUp = Macro("Start", foundation::acTimedMacro, "s");
  startUp.SchedKind = foundation::skAtStartUp;
  WriteMacros({hourly, every, startUp});
  Setting("Scheduler", "Timer Seconds", "60");
  Start();
  desktop.RunFor(4000);
  EXPECT_EQ(Typed(notepad), "");
  desktop.RunFor(1500);  // 5 s after the start
  EXPECT_EQ(Typed(notepad), "s");
  desktop.RunFor(7LL * 24 * 3600 * 1000);
  const std::string typed = Typed(notepad);
  EXPECT_EQ(std::count(typed.begin(), typed.end(), 'h'), 7 * 24);
  EXPECT_EQ(std::count(typed.begin(), typed.end(), 'e'), 7 * 2);
}

}  // namespace
}  // namespace monitor
