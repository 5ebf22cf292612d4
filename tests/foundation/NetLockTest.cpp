#include "foundation/NetLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "foundation/ProgramContext.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/TempFolder.h"

namespace foundation {
namespace {

// The real date and time, for programs in separate processes.
class SystemClock : public platform::ClockService {
 public:
  double Now() override {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return base::EncodeDateTime(1970, 1, 1) + static_cast<double>(ms) / 86400000.0;
  }
  std::uint32_t TickCount() override { return 0; }
  std::int64_t ElapsedMs() override { return 0; }
  void Sleep(std::uint32_t) override {}
};

// The shared macro file stands for its data as one number: a user who edits
// writes its own copy plus one, so a user who missed a reload loses a change.
int ReadNumber(const std::string& path) {
  std::ifstream in(path);
  int n = 0;
  in >> n;
  return n;
}
void WriteNumber(const std::string& path, int n) { std::ofstream(path, std::ios::trunc) << n; }

// One user: a program on the desktop with its settings, its lock and its
// copy of the macro file.
struct User {
  User(platform::sim::Desktop& desktop, const std::string& folder, platform::ClockService* clock = nullptr)
      : program(desktop.AddProgram("LoomEdit")),
        ctx(program.Profile(), folder, screen),
        lock(ctx, program.Windows(), clock ? *clock : program.Clock()),
        dataFile(folder + "/SHARED.KLX") {
    ctx.Settings.NetworkMode = true;
    ctx.Settings.AutoSync = false;
    ctx.Settings.CurrentFile = dataFile;
    ctx.ReportError = [this](std::string_view text) { errors.emplace_back(text); };
    lock.ShowMessage = [this](std::string_view, std::string_view caption) { captions.emplace_back(caption); };
    lock.Reload = [this](TSyncReload) {
      ++reloads;
      data = ReadNumber(dataFile);
    };
    lock.Start();
    data = ReadNumber(dataFile);
  }
  // A change of the macro file while holding the lock.
  void Edit() {
    WriteNumber(dataFile, ++data);
    lock.ReleaseSyncFile(1);
  }

  platform::sim::Program& program;
  TScreenMetrics screen = ScreenMetricsOf({1024, 768});
  TProgramContext ctx;
  TNetLock lock;
  std::string dataFile;
  int data = 0;
  int reloads = 0;
  std::vector<std::string> captions;
  std::vector<std::string> errors;
};

TSyncRec ReadRecord(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto rec = TSyncRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return rec.value_or(TSyncRec{});
}

TEST(SyncRec, FieldsAtTheirOffsets) {
  const TSyncRec rec{0x01020304, ssInUse, base::EncodeDateTime(2026, 12, 14, 10, 30)};
  const auto b = rec.Encode();
  EXPECT_EQ(b[0], 0x04);
  EXPECT_EQ(b[3], 0x01);
  EXPECT_EQ(b[4], 1);
  EXPECT_EQ(b[5], 0);
  const auto back = TSyncRec::Decode(b.data(), b.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ChangeCount, rec.ChangeCount);
  EXPECT_EQ(back->Heartbeat, rec.Heartbeat);
  EXPECT_FALSE(TSyncRec::Decode(b.data(), 13));
}

TEST(SyncRec, SyncFileName) {
  EXPECT_EQ(SyncFileNameOf("/d/KLOOM.KLX"), "/d/KLOOM.KLN");
  // A macro file named like a sync file must not serve as its own lock.
  EXPECT_EQ(SyncFileNameOf("/d/odd.kln"), "/d/odd.kln.KLN");
}

enum class Op { Try, Release, Edit, Crash };
enum class Expect { None, Taken, InUse, Changed };
struct Step {
  std::int64_t atMs;
  char who;  // 'A' or 'B'
  Op op;
  Expect expect = Expect::None;
};
struct Scenario {
  const char* name;
  std::vector<Step> steps;
};

constexpr std::int64_t kDay = 86400000;

// Two users on one share; the desktop runs each live user's timers (the
// holder's heartbeat) between the steps.
TEST(NetLock, TwoUserScenarios) {
  const std::vector<Scenario> scenarios = {
      {"a crashed holder: refused, refused within the minute, then taken",
       {{0, 'A', Op::Try, Expect::Taken},
        {0, 'A', Op::Crash},
        {1000, 'B', Op::Try, Expect::InUse},
        {30000, 'B', Op::Try, Expect::InUse},
        {60999, 'B', Op::Try, Expect::InUse},
        {61000, 'B', Op::Try, Expect::Taken},
        {62000, 'B', Op::Edit}}},
      {"a live holder's heartbeat is never taken over",
       {{0, 'A', Op::Try, Expect::Taken},
        {10000, 'B', Op::Try, Expect::InUse},
        {50000, 'B', Op::Try, Expect::InUse},
        {89000, 'B', Op::Try, Expect::InUse},
        {119000, 'B', Op::Try, Expect::InUse},
        {179000, 'B', Op::Try, Expect::InUse},
        {299000, 'B', Op::Try, Expect::InUse},
        {300000, 'A', Op::Edit},
        {301000, 'B', Op::Try, Expect::Changed},
        {302000, 'B', Op::Try, Expect::Taken},
        {303000, 'B', Op::Edit}}},
      {"two changes by A: B reloads once, then edits on A's data",
       {{0, 'A', Op::Try, Expect::Taken},
        {1000, 'A', Op::Edit},
        {2000, 'A', Op::Try, Expect::Taken},
        {3000, 'A', Op::Edit},
        {4000, 'B', Op::Try, Expect::Changed},
        {5000, 'B', Op::Try, Expect::Taken},
        {6000, 'B', Op::Edit},
        {7000, 'A', Op::Try, Expect::Changed},
        {8000, 'A', Op::Try, Expect::Taken},
        {9000, 'A', Op::Release}}},
      {"a lock taken over from a holder that had changed the file reloads first",
       {{0, 'A', Op::Try, Expect::Taken},
        {1000, 'A', Op::Edit},
        {2000, 'A', Op::Try, Expect::Taken},
        {2000, 'A', Op::Crash},
        {3000, 'B', Op::Try, Expect::InUse},
        {70000, 'B', Op::Try, Expect::Changed},
        {71000, 'B', Op::Try, Expect::Taken},
        {72000, 'B', Op::Edit}}},
      {"a heartbeat silent for a day and thirty seconds is stale",
       {{0, 'A', Op::Try, Expect::Taken},
        {0, 'A', Op::Crash},
        {1000, 'B', Op::Try, Expect::InUse},
        {1000 + kDay + 30000, 'B', Op::Try, Expect::Taken}}},
      {"a release without a change leaves the counter",
       {{0, 'A', Op::Try, Expect::Taken},
        {1000, 'A', Op::Release},
        {2000, 'B', Op::Try, Expect::Taken},
        {3000, 'B', Op::Release}}},
  };

  for (const Scenario& sc : scenarios) {
    SCOPED_TRACE(sc.name);
    testsupport::TempFolder folder;
    platform::sim::Desktop desktop(folder.Path());
    WriteNumber(folder.File("SHARED.KLX"), 0);
    User a(desktop, folder.Path()), b(desktop, folder.Path());
    int edits = 0;
    for (const Step& s : sc.steps) {
      SCOPED_TRACE("step at " + std::to_string(s.atMs) + " by " + s.who);
      desktop.RunFor(s.atMs - desktop.Ms());
      User& u = s.who == 'A' ? a : b;
      const int reloadsBefore = u.reloads;
      u.captions.clear();
      switch (s.op) {
        case Op::Crash: desktop.Terminate(u.program.Pid()); continue;
        case Op::Release: u.lock.ReleaseSyncFile(0); continue;
        case Op::Edit: u.Edit(); ++edits; continue;
        case Op::Try: break;
      }
      const bool refused = u.lock.FileInUse();
      EXPECT_EQ(refused, s.expect != Expect::Taken);
      const std::vector<std::string> shown =
          s.expect == Expect::InUse ? std::vector<std::string>{"Error"}
          : s.expect == Expect::Changed ? std::vector<std::string>{"Notice"} : std::vector<std::string>{};
      EXPECT_EQ(u.captions, shown);
      EXPECT_EQ(u.reloads - reloadsBefore, s.expect == Expect::Changed ? 1 : 0);
      if (s.expect == Expect::Taken) {
        EXPECT_EQ(ReadRecord(u.lock.SyncFileName).State, ssInUse);
      }
    }
    // Every change reached the file, and the counter counted each once.
    EXPECT_EQ(ReadNumber(folder.File("SHARED.KLX")), edits);
    EXPECT_EQ(ReadRecord(folder.File("SHARED.KLN")).ChangeCount, 1 + edits);
    EXPECT_TRUE(a.errors.empty());
    EXPECT_TRUE(b.errors.empty());
  }
}

TEST(NetLock, FirstTryCreatesTheSyncFileAndLocksIt) {
  testsupport::TempFolder folder;
  platform::sim::Desktop desktop(folder.Path());
  User a(desktop, folder.Path());
  std::remove(folder.File("SHARED.KLN").c_str());
  EXPECT_FALSE(a.lock.FileInUse());
  const TSyncRec rec = ReadRecord(folder.File("SHARED.KLN"));
  EXPECT_EQ(rec.ChangeCount, 1);
  EXPECT_EQ(rec.State, ssInUse);
  EXPECT_EQ(rec.Heartbeat, desktop.Now());
}

TEST(NetLock, NetworkModeOffTouchesNothing) {
  testsupport::TempFolder folder;
  platform::sim::Desktop desktop(folder.Path());
  User a(desktop, folder.Path());
  std::remove(folder.File("SHARED.KLN").c_str());
  a.ctx.Settings.NetworkMode = false;
  EXPECT_FALSE(a.lock.FileInUse());
  EXPECT_TRUE(a.lock.ReleaseSyncFile(1));
  EXPECT_FALSE(FileExists(folder.File("SHARED.KLN")));
}

TEST(NetLock, AutoSyncReloadsQuietlyAfterTheSetMinutes) {
  testsupport::TempFolder folder;
  platform::sim::Desktop desktop(folder.Path());
  User a(desktop, folder.Path());
  a.ctx.Settings.AutoSync = true;
  a.ctx.Settings.SyncMinutes = 3;
  std::vector<TSyncReload> why;
  a.lock.Reload = [&](TSyncReload w) { why.push_back(w); };
  a.lock.NetworkSettingsChanged();
  desktop.RunFor(3 * 60000 - 1);
  EXPECT_TRUE(why.empty());
  desktop.RunFor(1 + 3 * 60000);
  EXPECT_EQ(why, (std::vector<TSyncReload>{TSyncReload::AutoSync, TSyncReload::AutoSync}));
  EXPECT_TRUE(a.captions.empty());
}

TEST(NetLock, ASyncFileThatCannotBeWrittenRefusesAndReports) {
  testsupport::TempFolder folder;
  platform::sim::Desktop desktop(folder.Path());
  User a(desktop, folder.Path());
  // Something that is no file stands where the sync file belongs.
  std::remove(folder.File("SHARED.KLN").c_str());
  ::mkdir(folder.File("SHARED.KLN").c_str(), 0755);
  EXPECT_TRUE(a.lock.FileInUse());
  EXPECT_EQ(a.errors.size(), 1u);
  EXPECT_FALSE(a.lock.NetTimerOn());
}

// A message about the sync file comes with the file let go, so other users
// go on meanwhile; and while it is up, another try of this program is
// refused without a second message.
TEST(NetLock, AMessageComesWithTheFileLetGoAndNoTryWhileItIsUp) {
  testsupport::TempFolder folder;
  platform::sim::Desktop desktop(folder.Path());
  User a(desktop, folder.Path());
  std::remove(folder.File("SHARED.KLN").c_str());
  ::mkdir(folder.File("SHARED.KLN").c_str(), 0755);
  const struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"read", [&] { EXPECT_FALSE(a.lock.ReadSyncRecord()); }},
      {"try", [&] { EXPECT_TRUE(a.lock.FileInUse()); }},
      {"write", [&] { EXPECT_FALSE(a.lock.WriteSyncRecord()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> errors;
    a.ctx.ReportError = [&](std::string_view text) {
      errors.emplace_back(text);
      if (errors.size() > 1) return;
      const int fd = ::open(folder.File("SHARED.KLN").c_str(), O_RDONLY | O_CLOEXEC);
      EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the sync file is still locked";
      ::close(fd);
      // Another hot key while the box is up.
      EXPECT_TRUE(a.lock.FileInUse());
      EXPECT_FALSE(a.lock.ReadSyncRecord());
    };
    c.run();
    EXPECT_EQ(errors.size(), 1u);
  }
}

// Another program keeps the sync file's OS lock (stopped while holding it):
// every use of the lock gives up within seconds, refusing the way a foreign
// lock does and reporting no fault of the file.
TEST(NetLock, ALockKeptElsewhereIsNotWaitedFor) {
  testsupport::TempFolder folder;
  platform::sim::Desktop desktop(folder.Path());
  User a(desktop, folder.Path());
  const int held = ::open(folder.File("SHARED.KLN").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // Let go at the latest after a long while, so that a lock that waits ends.
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::thread keeper([&] {
    std::unique_lock lock(m);
    cv.wait_for(lock, std::chrono::seconds(20), [&] { return done; });
    ::close(held);
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(a.lock.FileInUse());
  EXPECT_EQ(a.captions, std::vector<std::string>{"Error"});
  EXPECT_FALSE(a.lock.ReadSyncRecord());
  EXPECT_FALSE(a.lock.WriteSyncRecord());
  a.lock.NetTimerTimer();
  const auto took = std::chrono::steady_clock::now() - start;
  {
    std::lock_guard lock(m);
    done = true;
  }
  cv.notify_one();
  keeper.join();
  EXPECT_LT(took, std::chrono::seconds(12));
  EXPECT_TRUE(a.errors.empty());
  EXPECT_FALSE(a.lock.NetTimerOn());
  // Once it is let go, the lock works again.
  EXPECT_FALSE(a.lock.FileInUse());
  EXPECT_TRUE(a.lock.ReleaseSyncFile(0));
}

// A clock that stands still: the heartbeat of a holder that was stopped.
class StillClock : public platform::ClockService {
 public:
  explicit StillClock(double now) : now_(now) {}
  double Now() override { return now_; }
  std::uint32_t TickCount() override { return 0; }
  void Sleep(std::uint32_t) override {}

 private:
  double now_;
};

// A holder silent for a minute is taken over; when it wakes, its heartbeat
// sees the record is no longer its own and leaves it, and its late save
// leaves a new holder's lock alone and moves a free counter onwards, never back.
TEST(NetLock, AHolderWhoseLockWasTakenOverLeavesTheRecordAlone) {
  for (const bool bHoldsAgain : {false, true}) {
    SCOPED_TRACE(bHoldsAgain ? "B holds the lock at A's late save" : "the lock is free at A's late save");
    testsupport::TempFolder folder;
    platform::sim::Desktop desktop(folder.Path());
    WriteNumber(folder.File("SHARED.KLX"), 0);
    StillClock still(desktop.Now());
    User a(desktop, folder.Path(), &still), b(desktop, folder.Path());
    ASSERT_FALSE(a.lock.FileInUse());
    desktop.RunFor(1000);
    EXPECT_TRUE(b.lock.FileInUse());
    desktop.RunFor(61000);
    ASSERT_FALSE(b.lock.FileInUse());
    b.Edit();
    // A's next heartbeats.
    desktop.RunFor(61000);
    TSyncRec rec = ReadRecord(folder.File("SHARED.KLN"));
    EXPECT_EQ(rec.ChangeCount, 2);
    EXPECT_EQ(rec.State, ssFree);
    EXPECT_FALSE(a.lock.NetTimerOn());

    if (bHoldsAgain) {
      ASSERT_FALSE(b.lock.FileInUse());
    }
    const TSyncRec before = ReadRecord(folder.File("SHARED.KLN"));
    a.Edit();
    rec = ReadRecord(folder.File("SHARED.KLN"));
    if (bHoldsAgain) {
      EXPECT_EQ(rec.ChangeCount, 2);
      EXPECT_EQ(rec.State, ssInUse);
      EXPECT_EQ(rec.Heartbeat, before.Heartbeat);
      b.Edit();
      EXPECT_EQ(ReadRecord(folder.File("SHARED.KLN")).ChangeCount, 3);
      EXPECT_TRUE(a.lock.FileInUse());  // A reloads before its next change
      EXPECT_EQ(a.reloads, 1);
    } else {
      EXPECT_EQ(rec.ChangeCount, 3);
      EXPECT_EQ(rec.State, ssFree);
      EXPECT_TRUE(b.lock.FileInUse());  // B reloads A's save
      EXPECT_EQ(b.reloads, 1);
      EXPECT_EQ(b.data, ReadNumber(folder.File("SHARED.KLX")));
    }
    EXPECT_TRUE(a.errors.empty());
    EXPECT_TRUE(b.errors.empty());
  }
}

// Two real processes edit the shared file a thousand times each; with the
// read-check-write of the lock made one step, no change is lost.
TEST(NetLock, TwoProcessesLoseNoChange) {
  testsupport::TempFolder folder;
  WriteNumber(folder.File("SHARED.KLX"), 0);
  constexpr int kEdits = 1000;
  std::vector<pid_t> children;
  for (int i = 0; i < 2; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      SystemClock clock;
      platform::sim::Desktop desktop(folder.Path());
      User u(desktop, folder.Path(), &clock);
      int done = 0;
      for (long tries = 0; done < kEdits && tries < 50'000'000; ++tries) {
        if (u.lock.FileInUse()) continue;
        u.Edit();
        ++done;
      }
      ::_exit(done == kEdits && u.errors.empty() ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(ReadNumber(folder.File("SHARED.KLX")), 2 * kEdits);
  EXPECT_EQ(ReadRecord(folder.File("SHARED.KLN")).ChangeCount, 1 + 2 * kEdits);
}

}  // namespace
}  // namespace foundation
