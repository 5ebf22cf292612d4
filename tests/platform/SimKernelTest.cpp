/*
 * Checks the simulated kernel objects that two programs on one desktop share by name: shared
 * memory, mutexes, semaphores and instance claims. One program creates an object and the other
 * opens it, so every test is about what crosses from one to the other. Waits run on the desktop's
 * simulated clock, which lets the tests state exact times. The last release of a handle, or the
 * end of a program, is what frees an object or its ownership.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/sim/SimDesktop.h"

namespace {

using namespace platform;
using platform::sim::Desktop;
using platform::sim::Program;

struct KernelObjects : ::testing::Test {
  Desktop desktop;
  Program& run = desktop.AddProgram("LoomRun");
  Program& edit = desktop.AddProgram("LoomEdit");
};

TEST_F(KernelObjects, SharedMemoryWrittenThroughOneHandleIsReadThroughAnother) {
  // Starts as the opposite of the expected answer, so the check fails if the call does not write
  // it.
  bool existed = true;
  auto mine = run.Kernel().CreateSharedMemory("KLTT1KGR", 104, &existed);
  ASSERT_NE(mine, nullptr);
  EXPECT_FALSE(existed);
  ASSERT_EQ(mine->Size(), 104u);
  EXPECT_EQ(std::count(mine->Data(), mine->Data() + 104, 0), 104);
  std::memcpy(mine->Data() + 8, "remap", 5);

  auto theirs = edit.Kernel().OpenSharedMemory("KLTT1KGR");
  ASSERT_NE(theirs, nullptr);
  EXPECT_EQ(std::memcmp(theirs->Data() + 8, "remap", 5), 0);
  auto again = edit.Kernel().CreateSharedMemory("KLTT1KGR", 999, &existed);
  EXPECT_TRUE(existed);
  // Opening an existing block ignores the requested 999 bytes and keeps the first size.
  EXPECT_EQ(again->Size(), 104u);
  // Written through the other handle this time, so the bytes are shared both ways and not copied
  // on opening.
  theirs->Data()[0] = 7;
  EXPECT_EQ(mine->Data()[0], 7);

  // The instance test: the object lives while some handle holds it.
  EXPECT_TRUE(edit.Kernel().SharedMemoryExists("KLTT1KGR"));
  // Object names are case-sensitive, unlike window titles and registered message names.
  EXPECT_FALSE(edit.Kernel().SharedMemoryExists("kltt1kgr"));
  // All three handles have to go; any one left would keep the block alive.
  mine.reset(), theirs.reset(), again.reset();
  EXPECT_FALSE(edit.Kernel().SharedMemoryExists("KLTT1KGR"));
  EXPECT_EQ(edit.Kernel().OpenSharedMemory("KLTT1KGR"), nullptr);
}

TEST_F(KernelObjects, MutexHeldByOneProgramTimesOutForAnotherAfterTheGivenWait) {
  auto held = run.Kernel().CreateMutex("KLQJaveR", false);
  // Created without an owner, so this wait is what takes the mutex.
  ASSERT_EQ(held->Wait(0), WaitResult::Signaled);
  EXPECT_EQ(held->Wait(0), WaitResult::Signaled) << "the owner may take it again";

  auto waiter = edit.Kernel().OpenMutex("KLQJaveR");
  ASSERT_NE(waiter, nullptr);
  EXPECT_EQ(waiter->Wait(1000), WaitResult::Timeout);
  // A wait that times out moves the clock by exactly its limit.
  EXPECT_EQ(desktop.Ms(), 1000);
  EXPECT_FALSE(waiter->Release()) << "only the owner releases";

  // Released by the owner while the other program waits: the wait ends then.
  desktop.After(400, [&] { held->Release(), held->Release(); });
  // The owner took the mutex twice, so it takes both scheduled releases to free it. The wait ends
  // at 1000 + 400, before its own limit at 2000.
  EXPECT_EQ(waiter->Wait(1000), WaitResult::Signaled);
  EXPECT_EQ(desktop.Ms(), 1400);
  // The roles have changed: LoomEdit owns the mutex now and LoomRun has to wait.
  EXPECT_EQ(held->Wait(500), WaitResult::Timeout);

  // A program that ends gives up what it owns; the next owner is told.
  desktop.Terminate(edit.Pid());
  EXPECT_EQ(held->Wait(0), WaitResult::Abandoned);
  // Abandoned is reported once and already gives ownership, so the next wait is an ordinary repeat
  // by the owner.
  EXPECT_EQ(held->Wait(0), WaitResult::Signaled);
  EXPECT_EQ(run.Kernel().OpenMutex("NoSuchMutex"), nullptr);

  bool existed = false;
  auto again = run.Kernel().CreateMutex("KLQJaveR", true, &existed);
  EXPECT_TRUE(existed);
  auto fresh = run.Kernel().CreateMutex("KLNew", true, &existed);
  EXPECT_FALSE(existed);
}

TEST_F(KernelObjects, TimedWaitsPumpTheWaitersMessages) {
  // The count starts at 0 and nobody releases it, so both waits time out and differ only in
  // whether they pump.
  auto sem = run.Kernel().CreateSemaphore("LoomRunWaitTimer", 0, 1);
  int served = 0;
  const Hwnd wnd = run.Windows().CreateWindow({}, [&](Hwnd, std::uint32_t msg, WParam, LParam) {
    if (msg == WM_USER) ++served;
    return LResult{0};
  });
  run.Windows().PostMessage(wnd, WM_USER, 0, 0);
  EXPECT_EQ(sem->Wait(0), WaitResult::Timeout);
  EXPECT_EQ(served, 0) << "a wait that only tries dispatches nothing";
  EXPECT_EQ(sem->Wait(100), WaitResult::Timeout);
  EXPECT_EQ(served, 1);
}

TEST_F(KernelObjects, OneInstanceHoldsANameUntilItLetsGoOrDies) {
  auto first = run.Kernel().ClaimInstance("LoomRun");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(edit.Kernel().ClaimInstance("LoomRun"), nullptr);
  // A different name is free. The claim is a temporary and ends with this statement.
  EXPECT_NE(edit.Kernel().ClaimInstance("LoomEdit"), nullptr);
  first.reset();
  auto second = edit.Kernel().ClaimInstance("LoomRun");
  ASSERT_NE(second, nullptr);
  desktop.Terminate(edit.Pid());
  EXPECT_NE(run.Kernel().ClaimInstance("LoomRun"), nullptr) << "freed by the kernel when its program died";
  // The handle object outlives the program it was made for and is dropped only now.
  second.reset();
}

TEST_F(KernelObjects, SemaphoreCountsUpToItsMaximumAndTimesOutAtZero) {
  // A starting count above the maximum is refused.
  EXPECT_EQ(run.Kernel().CreateSemaphore("Bad", 3, 2), nullptr);
  bool existed = true;
  auto sem = run.Kernel().CreateSemaphore("LoomRunWaitTimer", 0, 10, &existed);
  ASSERT_NE(sem, nullptr);
  EXPECT_FALSE(existed);
  EXPECT_NE(edit.Kernel().CreateSemaphore("LoomRunWaitTimer", 0, 10, &existed), nullptr);
  EXPECT_TRUE(existed);
  EXPECT_EQ(sem->Wait(2000), WaitResult::Timeout);
  EXPECT_EQ(desktop.Ms(), 2000);
  // More than the maximum of 10 is refused as a whole. The count stays 0, as the two successes and
  // the time-out after Release(2) show.
  EXPECT_FALSE(sem->Release(11));
  auto other = edit.Kernel().OpenSemaphore("LoomRunWaitTimer");
  EXPECT_TRUE(other->Release(2));
  EXPECT_EQ(sem->Wait(0), WaitResult::Signaled);
  EXPECT_EQ(sem->Wait(0), WaitResult::Signaled);
  EXPECT_EQ(sem->Wait(0), WaitResult::Timeout);
  // An endless wait that nothing scheduled could end fails instead of hanging.
  EXPECT_EQ(sem->Wait(kInfinite), WaitResult::Failed);
  desktop.After(300, [&] { other->Release(); });
  EXPECT_EQ(sem->Wait(kInfinite), WaitResult::Signaled);
  // The endless wait ended with the release scheduled 300 after 2000.
  EXPECT_EQ(desktop.Ms(), 2300);
}

}  // namespace
