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
  EXPECT_EQ(again->Size(), 104u);
  theirs->Data()[0] = 7;
  EXPECT_EQ(mine->Data()[0], 7);

  // The instance test: the object lives while some handle holds it.
  EXPECT_TRUE(edit.Kernel().SharedMemoryExists("KLTT1KGR"));
  EXPECT_FALSE(edit.Kernel().SharedMemoryExists("kltt1kgr"));
  mine.reset(), theirs.reset(), again.reset();
  EXPECT_FALSE(edit.Kernel().SharedMemoryExists("KLTT1KGR"));
  EXPECT_EQ(edit.Kernel().OpenSharedMemory("KLTT1KGR"), nullptr);
}

TEST_F(KernelObjects, MutexHeldByOneProgramTimesOutForAnotherAfterTheGivenWait) {
  auto held = run.Kernel().CreateMutex("KLQJaveR", false);
  ASSERT_EQ(held->Wait(0), WaitResult::Signaled);
  EXPECT_EQ(held->Wait(0), WaitResult::Signaled) << "the owner may take it again";

  auto waiter = edit.Kernel().OpenMutex("KLQJaveR");
  ASSERT_NE(waiter, nullptr);
  EXPECT_EQ(waiter->Wait(1000), WaitResult::Timeout);
  EXPECT_EQ(desktop.Ms(), 1000);
  EXPECT_FALSE(waiter->Release()) << "only the owner releases";

  // Released by the owner while the other program waits: the wait ends then.
  desktop.After(400, [&] { held->Release(), held->Release(); });
  EXPECT_EQ(waiter->Wait(1000), WaitResult::Signaled);
  EXPECT_EQ(desktop.Ms(), 1400);
  EXPECT_EQ(held->Wait(500), WaitResult::Timeout);

  // A program that ends gives up what it owns.
  desktop.Terminate(edit.Pid());
  EXPECT_EQ(held->Wait(0), WaitResult::Signaled);
  EXPECT_EQ(run.Kernel().OpenMutex("NoSuchMutex"), nullptr);
}

TEST_F(KernelObjects, SemaphoreCountsUpToItsMaximumAndTimesOutAtZero) {
  EXPECT_EQ(run.Kernel().CreateSemaphore("Bad", 3, 2), nullptr);
  auto sem = run.Kernel().CreateSemaphore("LoomRunWaitTimer", 0, 10);
  ASSERT_NE(sem, nullptr);
  EXPECT_EQ(sem->Wait(2000), WaitResult::Timeout);
  EXPECT_EQ(desktop.Ms(), 2000);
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
  EXPECT_EQ(desktop.Ms(), 2300);
}

}  // namespace
