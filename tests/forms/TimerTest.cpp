// Timers tick on the desktop's clock through the program's message queue.
#include <memory>

#include "FormsFixture.h"

namespace {

using TimerTest = FormsTest;

TEST_F(TimerTest, FiresOnVirtualTimeWhileTheProgramPumps) {
  // The timer starts enabled, since nothing in this test turns it on before the first tick is
  // counted.
  forms::Timer timer(context, 500);
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  desktop.Advance(5000);  // nobody pumps: nothing fires
  EXPECT_EQ(ticks, 0);
  program.Windows().ProcessMessages();
  EXPECT_EQ(ticks, 1);  // the ticks that piled up come as one

  // One tick is counted so far. RunFor pumps as it goes, so the ticks at 500, 1000 and 1500 ms
  // arrive one by one and make 4; the last 100 ms are too short for another.
  const std::int64_t start = desktop.Ms();
  desktop.RunFor(1600);
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(desktop.Ms(), start + 1600);

  timer.SetEnabled(false);
  desktop.RunFor(2000);
  EXPECT_EQ(ticks, 4);

  timer.SetInterval(100);
  timer.SetEnabled(true);
  desktop.RunFor(250);
  EXPECT_EQ(ticks, 6);
}

TEST_F(TimerTest, ADisabledTimerStaysQuietUntilEnabled) {
  forms::Timer timer(context, 1000, false);
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  desktop.RunFor(3000);
  EXPECT_EQ(ticks, 0);
  timer.SetEnabled(true);
  desktop.RunFor(1000);
  EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, AHandlerMayFreeItsTimer) {
  auto timer = std::make_unique<forms::Timer>(context, 100);
  int ticks = 0;
  timer->OnTimer = [&] {
    ++ticks;
    // This destroys the timer, and its OnTimer member with it, while the handler is running, so
    // nothing captured may be used after it.
    timer.reset();
  };
  desktop.RunFor(1000);
  EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, TwoProgramsTickOnTheirOwnQueues) {
  platform::sim::Program& other = desktop.AddProgram("LoomRun");
  forms::TestHost otherHost;
  forms::Context otherContext(other, otherHost);
  forms::Timer mine(context, 300);
  forms::Timer theirs(otherContext, 200);
  int myTicks = 0, theirTicks = 0;
  mine.OnTimer = [&] { ++myTicks; };
  theirs.OnTimer = [&] { ++theirTicks; };
  // One run serves both queues: 1200 / 300 gives 4 ticks, 1200 / 200 gives 6.
  desktop.RunFor(1200);
  EXPECT_EQ(myTicks, 4);
  EXPECT_EQ(theirTicks, 6);
}

}  // namespace
