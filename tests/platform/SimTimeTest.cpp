/*
 * Checks the virtual clock, the timers and the message waits of the simulated desktop. Time moves
 * when a program sleeps or waits, or when the test runs or advances the desktop, and events queued
 * with At and After run on the way. A timer tick reaches its window handler through a pump, so it
 * needs that as well as a passed due time. Exact milliseconds can be expected because simulated
 * time does not follow the real clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "base/DateTime.h"
#include "platform/sim/SimDesktop.h"
#include "SimTestWindows.h"

namespace {

using namespace platform;
using platform::sim::Desktop;
using platform::sim::Program;

struct Tick {
  std::uintptr_t Id;
  std::int64_t At;
};

// LoomRun with one message window that notes every timer tick.
struct TimerFixture : ::testing::Test {
  // The members are built in this order: run needs the desktop, and the handler given to wnd
  // captures this and writes to ticks, so ticks must stay declared before wnd.
  Desktop desktop;
  Program& run = desktop.AddProgram("LoomRun");
  std::vector<Tick> ticks;
  Hwnd wnd = run.Windows().CreateWindow(simtest::MessageWindow(), [this](Hwnd, std::uint32_t msg, WParam wp, LParam) {
    if (msg == WM_TIMER) ticks.push_back({wp, desktop.Ms()});
    return LResult{0};
  });
};

TEST(VirtualClock, StartsAtAFixedDateAndFollowsTheVirtualTime) {
  Desktop desktop;
  Program& run = desktop.AddProgram("LoomRun");
  EXPECT_DOUBLE_EQ(run.Clock().Now(), base::EncodeDateTime(2026, 1, 5, 9, 0, 0, 0));
  run.Clock().Sleep(1234);
  EXPECT_EQ(run.Clock().TickCount(), 1234u);
  EXPECT_EQ(base::TimeOfDayMs(run.Clock().Now()), (9 * 3600) * 1000 + 1234);
  desktop.Clock().SetDateTime(base::EncodeDateTime(2026, 3, 1, 23, 59, 59, 500));
  // 23:59:59.500 plus 600 ms is 00:00:00.100 on the 2nd. The tick count ignores the new date and
  // adds up the sleeps: 1234 + 600 = 1834.
  run.Clock().Sleep(600);
  const base::DateParts p = base::DecodeDateTime(run.Clock().Now());
  EXPECT_EQ(p.Day, 2);
  EXPECT_EQ(p.Millisecond, 100);
  EXPECT_EQ(run.Clock().TickCount(), 1834u);
}

TEST(VirtualClock, ScheduledEventsRunInTimeOrderInsideASleep) {
  Desktop desktop;
  Program& run = desktop.AddProgram("LoomRun");
  std::vector<std::int64_t> ran;
  desktop.At(2000, [&] { ran.push_back(desktop.Ms()); });
  desktop.At(1000, [&] {
    ran.push_back(desktop.Ms());
    desktop.After(500, [&] { ran.push_back(desktop.Ms()); });  // falls inside the same sleep
  });
  desktop.At(9000, [&] { ran.push_back(desktop.Ms()); });
  run.Clock().Sleep(5000);
  // The event added at 1000 for 1500 runs before the one registered earlier for 2000: due time
  // decides, not the order of registration.
  EXPECT_EQ(ran, (std::vector<std::int64_t>{1000, 1500, 2000}));
  EXPECT_EQ(desktop.Ms(), 5000);
  desktop.Advance(4000);
  EXPECT_EQ(ran.back(), 9000);
}

TEST(VirtualClock, LongWaitsTakeNoRealTime) {
  struct Case {
    const char* name;
    std::function<void(Desktop&, Program& waiter, Program& other)> wait;
  } cases[] = {
      {"sleep", [](Desktop&, Program& p, Program&) { p.Clock().Sleep(30000); }},
      {"wait for a message",
       [](Desktop&, Program& p, Program&) { EXPECT_FALSE(p.Windows().WaitMessage(30000)); }},
      {"mutex held by another program",
       [](Desktop&, Program& p, Program& other) {
         // Taken by the other program at creation. held stays in scope through the wait, so mine
         // cannot get the mutex.
         auto held = other.Kernel().CreateMutex("KLQJaveR", true);
         auto mine = p.Kernel().OpenMutex("KLQJaveR");
         EXPECT_EQ(mine->Wait(30000), WaitResult::Timeout);
       }},
      {"semaphore nobody releases",
       [](Desktop&, Program& p, Program&) {
         auto sem = p.Kernel().CreateSemaphore("LoomRunWaitTimer", 0, 10);
         EXPECT_EQ(sem->Wait(30000), WaitResult::Timeout);
       }},
  };
  for (const Case& c : cases) {
    Desktop desktop;
    Program& run = desktop.AddProgram("LoomRun");
    Program& edit = desktop.AddProgram("LoomEdit");
    const double before = desktop.Now();
    const auto realStart = std::chrono::steady_clock::now();
    c.wait(desktop, run, edit);
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(1)) << c.name;
    EXPECT_EQ(desktop.Ms(), 30000) << c.name;
    EXPECT_EQ(base::TimeOfDayMs(desktop.Now()) - base::TimeOfDayMs(before), 30000) << c.name;
  }
}

TEST_F(TimerFixture, FiresOnceWhenItsIntervalHasPassed) {
  ASSERT_TRUE(run.Windows().SetTimer(wnd, 7, 15000));
  desktop.RunFor(14999);
  EXPECT_TRUE(ticks.empty());
  desktop.RunFor(1);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0].Id, 7u);
  EXPECT_EQ(ticks[0].At, 15000);
}

TEST_F(TimerFixture, AProgramThatSleptThroughSeveralTicksGetsOneAndKeepsTheRhythm) {
  run.Windows().SetTimer(wnd, 1, 15000);
  run.Clock().Sleep(50000);  // 15000, 30000 and 45000 pass without a pump
  run.Windows().ProcessMessages();
  ASSERT_EQ(ticks.size(), 1u);
  // The three missed ticks merge into one, noted at the time of the pump. The timer keeps its grid
  // of 15000, so the next tick comes at 60000, not at 50000 + 15000 = 65000.
  EXPECT_EQ(ticks[0].At, 50000);
  desktop.RunFor(20000);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[1].At, 60000);
  run.Windows().KillTimer(wnd, 1);
  desktop.RunFor(60000);
  EXPECT_EQ(ticks.size(), 2u);
}

TEST_F(TimerFixture, SettingAnExistingTimerRestartsIt) {
  run.Windows().SetTimer(wnd, 1, 1000);
  run.Windows().SetTimer(wnd, 2, 1500);
  desktop.RunFor(800);
  run.Windows().SetTimer(wnd, 1, 1000);  // now due at 1800
  // Runs to 2000. Timer 2 fires at 1500 and the restarted timer 1 at 1800; without the restart
  // timer 1 would have come first, at 1000.
  desktop.RunFor(1200);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[0].Id, 2u);
  EXPECT_EQ(ticks[0].At, 1500);
  EXPECT_EQ(ticks[1].Id, 1u);
  EXPECT_EQ(ticks[1].At, 1800);
}

TEST_F(TimerFixture, PumpAndWaitLoopFindsAWindowTheMomentItAppears) {
  const std::uint32_t notepad = desktop.AddProcess("notepad.exe");
  desktop.After(2000, [&] { desktop.CreateWindow(notepad, simtest::AppWindow("Untitled - Notepad")); });
  run.Windows().SetTimer(wnd, 1, 500);  // the loop must keep serving timers while it waits

  WindowService& w = run.Windows();
  auto findNotepad = [&] {
    for (Hwnd h : w.EnumWindows())
      if (w.GetWindowText(h) == "Untitled - Notepad") return h;
    return kNoWindow;
  };
  Hwnd found = kNoWindow;
  // Pump and search come before each wait, so nothing that has already arrived is slept over. The
  // deadline test precedes the subtraction, which keeps the remaining time above zero when it is
  // cast to unsigned.
  for (const std::int64_t deadline = desktop.Ms() + 10000;;) {
    w.ProcessMessages();
    if ((found = findNotepad()) || desktop.Ms() >= deadline) break;
    w.WaitMessage(static_cast<std::uint32_t>(deadline - desktop.Ms()));
  }
  EXPECT_NE(found, kNoWindow);
  EXPECT_EQ(desktop.Ms(), 2000);
  // Ticks at 500, 1000, 1500 and 2000: the last is pumped in the same round that finds the window.
  EXPECT_EQ(ticks.size(), 4u);
}

TEST_F(TimerFixture, WaitMessageReturnsAtOnceWhenAMessageIsWaiting) {
  run.Windows().PostMessage(wnd, WM_USER, 0, 0);
  EXPECT_TRUE(run.Windows().WaitMessage(5000));
  EXPECT_EQ(desktop.Ms(), 0);
  // Empties the queue; otherwise the posted message would end the next wait at 0 ms too.
  run.Windows().ProcessMessages();
  run.Windows().SetTimer(wnd, 1, 700);
  EXPECT_TRUE(run.Windows().WaitMessage(5000));  // wakes for the timer
  EXPECT_EQ(desktop.Ms(), 700);
}

TEST(RunUntil, StopsWhenTheConditionHoldsOrTheTimeIsUp) {
  Desktop desktop;
  bool flag = false;
  desktop.After(1200, [&] { flag = true; });
  EXPECT_TRUE(desktop.RunUntil([&] { return flag; }, 5000));
  EXPECT_EQ(desktop.Ms(), 1200);
  EXPECT_FALSE(desktop.RunUntil([] { return false; }, 800));
  EXPECT_EQ(desktop.Ms(), 2000);
}

}  // namespace
