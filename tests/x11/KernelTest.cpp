// Kernel objects between two real processes: the test is one program, the
// peer (a second process) the other; both meet in a fresh runtime folder.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>

#include "platform/x11/X11Kernel.h"
#include "tests/support/TempFolder.h"
#include "tests/x11/PeerSupport.h"

namespace {

using namespace platform;
using x11test::FileExists;
using x11test::StartPeer;
using x11test::WaitFor;

class X11KernelTest : public ::testing::Test {
 protected:
  // Starts a peer that does its part and then waits to be killed; its pid once it is ready.
  std::uint32_t StartHolder(const std::string& command, const std::string& name) {
    const std::string ready = folder.File(command + ".ready");
    const std::uint32_t pid = StartPeer(processes, folder.Path(), {command, name, ready});
    EXPECT_NE(pid, 0u);
    // A peer that dies early ends the wait too, so a failure shows at once instead of after the
    // full time-out; the next check tells the two endings apart.
    EXPECT_TRUE(WaitFor([&] { return FileExists(ready) || !processes.IsRunning(pid); }));
    EXPECT_TRUE(FileExists(ready)) << command << " failed in the peer";
    return pid;
  }
  void Kill(std::uint32_t pid) {
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    // The signal is only sent above; waiting for the exit makes sure the process is gone before a
    // test looks at what it left. A failed assertion here leaves this helper, not the calling
    // test.
    ASSERT_TRUE(processes.WaitForExit(pid, 10000));
  }

  testsupport::TempFolder folder;
  // Built from the folder's path, so the folder must be declared first; it is also destroyed after
  // the kernel.
  x11::X11Kernel kernel{folder.Path(), {}};
  x11::X11Processes processes{{}, {}};
};

TEST_F(X11KernelTest, SharedMemoryWrittenByOneProcessIsReadByTheOther) {
  // Starts as the opposite of what is expected, so the check below proves that the call wrote it.
  bool existed = true;
  auto mem = kernel.CreateSharedMemory("Keyloom Shared/1", 4096, &existed);
  ASSERT_TRUE(mem);
  EXPECT_FALSE(existed);
  std::strcpy(reinterpret_cast<char*>(mem->Data()), "from the test");

  const std::uint32_t peer = StartPeer(processes, folder.Path(), {"memory", "Keyloom Shared/1"});
  ASSERT_NE(peer, 0u);
  ASSERT_TRUE(processes.WaitForExit(peer, 10000));
  // The peer answers 1024 bytes in, clear of the greeting at the start and well inside the 4096
  // bytes.
  EXPECT_STREQ(reinterpret_cast<const char*>(mem->Data() + 1024), "peer saw: from the test");

  // Other names are other objects; the last handle takes the object with it.
  EXPECT_FALSE(kernel.SharedMemoryExists("Keyloom Shared/2"));
  EXPECT_TRUE(kernel.SharedMemoryExists("Keyloom Shared/1"));
  // The peer has already exited, so this is the last handle.
  mem.reset();
  EXPECT_FALSE(kernel.SharedMemoryExists("Keyloom Shared/1"));
  EXPECT_FALSE(kernel.OpenSharedMemory("Keyloom Shared/1"));
}

TEST_F(X11KernelTest, WhatAKilledProgramLeftIsMadeAfresh) {
  const std::uint32_t peer = StartHolder("hold-memory", "Left");
  {
    bool existed = false;
    // This handle must close before the kill, or the test itself would keep the old memory alive.
    // Asking for 64 bytes does not shrink what exists.
    auto mem = kernel.CreateSharedMemory("Left", 64, &existed);
    ASSERT_TRUE(mem);
    EXPECT_TRUE(existed);
    EXPECT_EQ(mem->Size(), 4096u);  // the existing size
    EXPECT_STREQ(reinterpret_cast<const char*>(mem->Data()), "left behind");
  }
  Kill(peer);
  EXPECT_FALSE(kernel.SharedMemoryExists("Left"));
  bool existed = true;
  auto mem = kernel.CreateSharedMemory("Left", 64, &existed);
  ASSERT_TRUE(mem);
  EXPECT_FALSE(existed);
  EXPECT_EQ(mem->Size(), 64u);
  // A zero here, where "left behind" began, shows that the old contents were not taken over.
  EXPECT_EQ(mem->Data()[0], 0);
}

TEST_F(X11KernelTest, MutexOfAKilledOwnerIsAbandonedToTheNextWaiter) {
  auto mutex = kernel.CreateMutex("Keyloom Lock");
  ASSERT_TRUE(mutex);
  const std::uint32_t peer = StartHolder("hold-mutex", "Keyloom Lock");
  EXPECT_EQ(mutex->Wait(0), WaitResult::Timeout);
  EXPECT_EQ(mutex->Wait(30), WaitResult::Timeout);
  EXPECT_FALSE(mutex->Release());  // the peer owns it

  Kill(peer);
  EXPECT_EQ(mutex->Wait(5000), WaitResult::Abandoned);
  EXPECT_TRUE(mutex->Release());
  // Repaired: the next waits are ordinary, and ownership is recursive.
  EXPECT_EQ(mutex->Wait(0), WaitResult::Signaled);
  // Two successful waits need two releases; the third release finds nothing owned and fails.
  EXPECT_EQ(mutex->Wait(0), WaitResult::Signaled);
  EXPECT_TRUE(mutex->Release());
  EXPECT_TRUE(mutex->Release());
  EXPECT_FALSE(mutex->Release());
}

TEST_F(X11KernelTest, MutexKeepsProcessesApart) {
  // Three 32-bit words of 4 bytes each.
  auto mem = kernel.CreateSharedMemory("Counter", 12);
  auto mutex = kernel.CreateMutex("Counter");
  ASSERT_TRUE(mem && mutex);
  auto* words = reinterpret_cast<std::uint32_t*>(mem->Data());  // counter, arrived, start
  const std::uint32_t a = StartPeer(processes, folder.Path(), {"count", "Counter", "20000"});
  const std::uint32_t b = StartPeer(processes, folder.Path(), {"count", "Counter", "20000"});
  ASSERT_TRUE(a && b);
  // Without this gate the first peer could finish counting before the second arrives, and the
  // mutex would never be contended.
  ASSERT_TRUE(WaitFor([&] { return __atomic_load_n(&words[1], __ATOMIC_SEQ_CST) == 2; }));
  __atomic_store_n(&words[2], 1, __ATOMIC_SEQ_CST);  // both count at once
  ASSERT_TRUE(processes.WaitForExit(a, 20000));
  ASSERT_TRUE(processes.WaitForExit(b, 20000));
  // 2 peers × 20000 steps; an update lost between them would leave less.
  EXPECT_EQ(__atomic_load_n(&words[0], __ATOMIC_SEQ_CST), 40000u);
}

TEST_F(X11KernelTest, MutexOwnershipOutlivesTheHandleOfItsOwner) {
  bool existed = true;
  auto owner = kernel.CreateMutex("Owned", true, &existed);
  ASSERT_TRUE(owner);
  EXPECT_FALSE(existed);
  auto second = kernel.OpenMutex("Owned");
  ASSERT_TRUE(second);
  // The second handle keeps the mutex in existence, so what follows tests ownership and not a new
  // object.
  owner.reset();  // still owned by this program
  auto again = kernel.CreateMutex("Owned", true, &existed);
  EXPECT_TRUE(existed);
  EXPECT_TRUE(second->Release());
  // Had the call above taken the mutex as well, ownership would be two deep and this release would
  // succeed.
  EXPECT_FALSE(again->Release());  // "initially owned" does not take an existing mutex
}

TEST_F(X11KernelTest, SemaphoreReleasedByAnotherProcessEndsTheWait) {
  bool existed = true;
  auto semaphore = kernel.CreateSemaphore("Slots", 0, 2, &existed);
  ASSERT_TRUE(semaphore);
  EXPECT_FALSE(existed);
  EXPECT_EQ(semaphore->Wait(0), WaitResult::Timeout);
  ASSERT_NE(StartPeer(processes, folder.Path(), {"release-semaphore", "Slots"}), 0u);
  EXPECT_EQ(semaphore->Wait(10000), WaitResult::Signaled);

  // The count is 0 and the maximum 2, so 3 is refused whole. Releasing 2 then fits only because
  // nothing was added; one more would make 3. Two waits bring the count back to 0 and the third
  // times out.
  EXPECT_FALSE(semaphore->Release(3));  // past the maximum: nothing changes
  EXPECT_TRUE(semaphore->Release(2));
  EXPECT_FALSE(semaphore->Release(1));
  EXPECT_EQ(semaphore->Wait(0), WaitResult::Signaled);
  EXPECT_EQ(semaphore->Wait(0), WaitResult::Signaled);
  EXPECT_EQ(semaphore->Wait(20), WaitResult::Timeout);
  // A starting count above the maximum makes no semaphore.
  EXPECT_FALSE(kernel.CreateSemaphore("Bad", 3, 2));
}

TEST_F(X11KernelTest, SingleInstanceGuardIsReleasedWhenItsHolderIsKilled) {
  const std::uint32_t peer = StartHolder("claim-instance", "LoomRun");
  EXPECT_FALSE(kernel.ClaimInstance("LoomRun"));
  // Another name is free while the first is held.
  auto other = kernel.ClaimInstance("LoomEdit");
  EXPECT_TRUE(other);

  Kill(peer);
  auto guard = kernel.ClaimInstance("LoomRun");
  ASSERT_TRUE(guard);
  // The guard also refuses a second claim from the process that holds it.
  EXPECT_FALSE(kernel.ClaimInstance("LoomRun"));
  guard.reset();
  EXPECT_TRUE(kernel.ClaimInstance("LoomRun"));
}

TEST(X11Kernel, NothingIsMadeWithoutARuntimeFolder) {
  x11::X11Kernel kernel("", {});
  EXPECT_FALSE(kernel.CreateSharedMemory("A", 16));
  EXPECT_FALSE(kernel.CreateMutex("A"));
  EXPECT_FALSE(kernel.ClaimInstance("A"));
}

}  // namespace
