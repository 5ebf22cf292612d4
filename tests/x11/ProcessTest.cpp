// Launching, waiting for and listing real processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <climits>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/x11/X11Processes.h"
#include "platform/x11/X11Shell.h"
#include "platform/x11/X11StandIns.h"
#include "tests/support/FakeOpener.h"
#include "tests/support/TempFolder.h"
#include "tests/x11/PeerSupport.h"

namespace {

using namespace platform;
using x11test::StartPeer;

std::vector<std::string> ReadArgs(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> args;
  std::string arg;
  while (std::getline(in, arg, '\0')) args.push_back(arg);
  return args;
}

// Processes watched from a Qt event loop, pumped as a program pumps.
struct PumpedProcesses {
  x11test::AppArgs args;
  QCoreApplication app{args.argc, args.argv};
  x11::StandInWindows windows;  // its pump runs Qt's events
  x11::X11Processes watched{[this](const std::function<bool()>& done, std::uint32_t ms) {
                              return windows.PumpUntil(done, ms);
                            },
                            {}};
};

class X11ProcessTest : public ::testing::Test {
 protected:
  testsupport::TempFolder folder;
  x11::X11Processes processes{{}, {}};
};

TEST_F(X11ProcessTest, ArgumentsReachTheProgramExactlyWithNoShell) {
  // Blanks, quotes and everything a shell would act on; the work folder is
  // where a shell would have made "pwned".
  const std::vector<std::string> args{"two words", "$(touch pwned)", "`touch pwned`", "a;b|c&d>e", "*",
                                      "\"quoted\"", "'single'", "back\\slash", "", "caf\xE9"};
  std::vector<std::string> command{"echo-args", folder.File("args")};
  command.insert(command.end(), args.begin(), args.end());
  LaunchRequest request{KEYLOOM_X11_PEER, command, folder.Path()};
  request.Args.insert(request.Args.begin(), folder.Path());
  const LaunchResult result = processes.Launch(request);
  ASSERT_TRUE(result.Started());
  EXPECT_TRUE(processes.IsRunning(result.Pid) || processes.WaitForExit(result.Pid, 0));
  ASSERT_TRUE(processes.WaitForExit(result.Pid, 10000));
  EXPECT_FALSE(processes.IsRunning(result.Pid));

  std::vector<std::string> expected = args;
  expected.back() = "caf\xC3\xA9";  // 1252 inside, UTF-8 for the system
  EXPECT_EQ(ReadArgs(folder.File("args")), expected);
  EXPECT_FALSE(x11test::FileExists(folder.File("pwned")));
}

TEST_F(X11ProcessTest, RelativeProgramAndWorkFolderMeanWhatTheyMeanToTheCaller) {
  ASSERT_EQ(::mkdir(folder.File("work").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(folder.File("work/bin").c_str(), 0700), 0);
  ASSERT_EQ(::symlink(KEYLOOM_X11_PEER, folder.File("work/bin/x11_peer").c_str()), 0);
  char caller[PATH_MAX];
  ASSERT_TRUE(::getcwd(caller, sizeof caller));
  ASSERT_EQ(::chdir(folder.Path().c_str()), 0);
  // The program is found in the work folder, and runs there.
  const LaunchResult result = processes.Launch({"bin/x11_peer", {folder.Path(), "echo-args", "out", "here"}, "work"});
  ASSERT_EQ(::chdir(caller), 0);
  ASSERT_TRUE(result.Started());
  ASSERT_TRUE(processes.WaitForExit(result.Pid, 10000));
  EXPECT_EQ(ReadArgs(folder.File("work/out")), (std::vector<std::string>{"here"}));
}

TEST_F(X11ProcessTest, OpenDocumentNeverRunsTheFileOnlyTheOpener) {
  // A text file with the execute bit and a "#!" line, as on a FAT mount.
  testsupport::WriteMarkingDocument(folder, "notes.txt", folder.File("ran"));
  folder.Write("-rf readme", "a document whose name looks like an option");
  char caller[PATH_MAX];
  ASSERT_TRUE(::getcwd(caller, sizeof caller));
  x11::X11Shell shell(processes);
  const struct {
    std::string tool;
    bool alone;
    std::string target;
    std::vector<std::string> args;
  } cases[] = {
      {"xdg-open", false, folder.File("notes.txt"), {folder.File("notes.txt")}},
      {"xdg-open", false, "-rf readme", {folder.File("-rf readme")}},  // relative to the current folder
      {"xdg-open", false, "https://example.org/a b?c=d;e&f", {"https://example.org/a b?c=d;e&f"}},
      {"xdg-open", false, folder.Path(), {folder.Path()}},
      {"gio", true, folder.File("notes.txt"), {"open", folder.File("notes.txt")}},  // no xdg-open
  };
  for (const auto& c : cases) {
    testsupport::FakeOpener opener(c.tool, c.alone);
    ASSERT_EQ(::chdir(folder.Path().c_str()), 0);
    const LaunchResult result = shell.OpenDocument(c.target);
    ASSERT_EQ(::chdir(caller), 0);
    EXPECT_EQ(result.What, LaunchResult::Outcome::Opened) << c.target;
    EXPECT_EQ(result.Pid, 0u);
    ASSERT_TRUE(x11test::WaitFor([&] { return opener.Calls().size() == 1; })) << c.target;
    EXPECT_EQ(opener.Calls()[0], c.args);
  }
  EXPECT_FALSE(x11test::FileExists(folder.File("ran")));

  {
    // Nothing there, nothing named, or no opener at all: nothing is opened.
    testsupport::FakeOpener opener;
    EXPECT_FALSE(shell.OpenDocument(folder.File("missing.txt")).Ok());
    EXPECT_FALSE(shell.OpenDocument("").Ok());
    EXPECT_TRUE(opener.Calls().empty());
    testsupport::FakeOpener none("not-an-opener", true);
    EXPECT_FALSE(shell.OpenDocument(folder.File("notes.txt")).Ok());
  }
  EXPECT_FALSE(x11test::FileExists(folder.File("ran")));

  // Starting it as a program is what runs it.
  const LaunchResult run = processes.Launch({folder.File("notes.txt"), {}, {}});
  ASSERT_TRUE(run.Started());
  EXPECT_TRUE(x11test::WaitFor([&] { return x11test::FileExists(folder.File("ran")); }));
}

// The desktop's opener is never waited for: the open returns while it
// runs, and its failure is told from the event loop whenever it comes, in
// words that say what failed; one that ends well is no failure.
TEST_F(X11ProcessTest, AnOpenersFailureIsToldWhenItComes) {
  PumpedProcesses pumped;
  x11::StandInWindows& windows = pumped.windows;
  x11::X11Processes& watched = pumped.watched;
  x11::X11Shell shell(watched);
  folder.Write("notes.txt", "a letter");
  testsupport::FakeOpener opener;  // first on PATH; each case puts its own opener there
  const struct {
    std::string end;   // how the stand-in ends once it may
    std::string what;  // what the failure says; empty: none
  } cases[] = {
      {"exit 0", ""},
      {"exit 3", "xdg-open found no program that opens it (exit status 3)"},
      {"exit 4", "the program xdg-open chose for it failed (exit status 4)"},
      {"exit 1", "xdg-open failed (exit status 1)"},
      {"kill -9 $$", "xdg-open was ended by signal 9"},
  };
  std::vector<std::string> told, expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    // It runs until the test lets it end: no verdict can come before.
    const std::string go = folder.File("go"), running = folder.File("running");
    ::unlink(go.c_str());
    ::unlink(running.c_str());
    opener.Replace(": > '" + running + "'\nwhile [ ! -e '" + go + "' ]; do sleep 0.02; done\n" + c.end + "\n");
    const LaunchResult result = shell.OpenDocument(folder.File("notes.txt"), [&told, end = c.end](const std::string& what) {
      told.push_back(end + ": " + what);
    });
    EXPECT_EQ(result.What, LaunchResult::Outcome::Opened);
    ASSERT_TRUE(windows.PumpUntil([&] { return x11test::FileExists(running); }, 10000));
    EXPECT_EQ(told, expected);
    folder.Write("go", "");
    if (c.what.empty()) continue;  // told, if wrongly, while the next one runs
    expected.push_back(c.end + ": " + c.what);
    EXPECT_TRUE(windows.PumpUntil([&] { return told.size() >= expected.size(); }, 10000));
    EXPECT_EQ(told, expected);
  }
}

TEST_F(X11ProcessTest, DocumentsAndAddressesGoToXdgOpenAsOneArgument) {
  // A stand-in xdg-open first on PATH writes down what it was given.
  folder.Write("xdg-open", "#!/bin/sh\nprintf '%s\\0' \"$@\" >> \"$KEYLOOM_TEST_OPENED\"\n");
  ASSERT_EQ(::chmod(folder.File("xdg-open").c_str(), 0755), 0);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (folder.Path() + ":" + oldPath).c_str(), 1);
  ::setenv("KEYLOOM_TEST_OPENED", folder.File("opened").c_str(), 1);
  folder.Write("-rf notes.txt", "a document whose name looks like an option");

  const struct {
    LaunchRequest request;
    std::string opened;
  } cases[] = {
      {{"https://example.org/a b?c=d;e&f", {}, {}}, "https://example.org/a b?c=d;e&f"},
      {{"-rf notes.txt", {"ignored"}, folder.Path()}, folder.File("-rf notes.txt")},
      {{folder.Path(), {}, {}}, folder.Path()},  // a folder
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    const LaunchResult result = processes.Launch(c.request);
    EXPECT_EQ(result.What, LaunchResult::Outcome::Opened) << c.request.Program;
    EXPECT_EQ(result.Pid, 0u);
    expected.push_back(c.opened);
    EXPECT_TRUE(x11test::WaitFor([&] { return ReadArgs(folder.File("opened")).size() == expected.size(); }));
  }
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(ReadArgs(folder.File("opened")), expected);
}

TEST_F(X11ProcessTest, LaunchesThatCannotStartFail) {
  folder.Write("notes.txt", "a document, not a program");
  const LaunchRequest requests[] = {
      {"", {}, {}},                                    // nothing named
      {"no-such-program-of-keyloom", {}, {}},          // on no PATH
      {folder.File("missing.txt"), {}, {}},            // no such document
      {KEYLOOM_X11_PEER, {}, folder.File("nowhere")},  // no such work folder
  };
  for (const LaunchRequest& r : requests) EXPECT_FALSE(processes.Launch(r).Ok()) << r.Program;
}

TEST_F(X11ProcessTest, PidsThatNameNoSingleProcessAreNeverSignalled) {
  // 0 and the pids that turn negative would reach a whole group or every process.
  for (std::uint32_t pid : {0u, 0x80000000u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(processes.Terminate(pid)) << pid;
    EXPECT_FALSE(processes.IsRunning(pid)) << pid;
    EXPECT_TRUE(processes.WaitForExit(pid, 0)) << pid;
  }
}

TEST_F(X11ProcessTest, TerminateEndsAProgramAndTheListShowsIt) {
  const std::uint32_t pid =
      StartPeer(processes, folder.Path(), {"claim-instance", "Terminated", folder.File("ready")});
  ASSERT_NE(pid, 0u);
  ASSERT_TRUE(x11test::WaitFor([&] { return x11test::FileExists(folder.File("ready")); }));

  // The list, and the one process asked for alone, say the same.
  auto find = [&](std::uint32_t p) -> std::optional<ProcessInfo> {
    std::optional<ProcessInfo> listed;
    for (const ProcessInfo& info : processes.ListProcesses())
      if (info.Pid == p) listed = info;
    const std::optional<ProcessInfo> alone = processes.FindProcess(p);
    EXPECT_EQ(alone.has_value(), listed.has_value()) << p;
    if (alone && listed) {
      EXPECT_EQ(alone->ExeName, listed->ExeName);
      EXPECT_EQ(alone->Path, listed->Path);
    }
    return listed;
  };
  const auto peer = find(pid);
  ASSERT_TRUE(peer);
  EXPECT_EQ(peer->ExeName, "x11_peer");
  EXPECT_EQ(peer->Path, KEYLOOM_X11_PEER);
  const auto me = find(processes.CurrentProcessId());
  ASSERT_TRUE(me);
  EXPECT_EQ(me->Path, processes.ExecutableDir() + "/" + me->ExeName);

  EXPECT_FALSE(processes.WaitForExit(pid, 20));
  EXPECT_TRUE(processes.Terminate(pid));
  EXPECT_FALSE(processes.IsRunning(pid));
  EXPECT_FALSE(find(pid));  // reaped, not left as a zombie
}

TEST_F(X11ProcessTest, WaitForFirstWindowEndsWithTheWindowOrTheProcess) {
  // The window service's answer stands in here: a window once the peer is ready.
  std::uint32_t peer = 0;
  std::string ready = folder.File("ready");
  x11::X11Processes watched({}, [&](std::uint32_t pid) -> Hwnd {
    return pid == peer && x11test::FileExists(ready) ? 0x1234 : kNoWindow;
  });
  peer = StartPeer(watched, folder.Path(), {"claim-instance", "Windowed", ready});
  ASSERT_NE(peer, 0u);
  EXPECT_EQ(watched.WaitForFirstWindow(peer, 10000), 0x1234u);
  EXPECT_TRUE(watched.Terminate(peer));

  // A process that ends without a window ends the wait long before its time-out.
  ready = folder.File("never");
  peer = StartPeer(watched, folder.Path(), {"echo-args", folder.File("args")});
  ASSERT_NE(peer, 0u);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(watched.WaitForFirstWindow(peer, 30000), kNoWindow);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(X11ProcessTest, ListenersHearProcessesStartAndEnd) {
  PumpedProcesses pumped;
  x11::StandInWindows& windows = pumped.windows;
  x11::X11Processes& watched = pumped.watched;
  std::vector<ProcessEvent> heard;
  const int id = watched.AddProcessListener([&](const ProcessEvent& e) { heard.push_back(e); });

  const std::uint32_t pid = StartPeer(watched, folder.Path(), {"claim-instance", "Heard", folder.File("ready")});
  ASSERT_NE(pid, 0u);
  auto heardOf = [&](ProcessEvent::Kind kind) {
    for (const ProcessEvent& e : heard)
      if (e.Pid == pid && e.Type == kind) return true;
    return false;
  };
  EXPECT_TRUE(windows.PumpUntil([&] { return heardOf(ProcessEvent::Kind::Started); }, 10000));
  EXPECT_TRUE(watched.Terminate(pid));
  EXPECT_TRUE(windows.PumpUntil([&] { return heardOf(ProcessEvent::Kind::Ended); }, 10000));
  for (const ProcessEvent& e : heard) {
    if (e.Pid != pid) continue;
    EXPECT_EQ(e.ExeName, "x11_peer");
  }

  watched.RemoveProcessListener(id);
  heard.clear();
  const std::uint32_t unheard = StartPeer(watched, folder.Path(), {"echo-args", folder.File("args")});
  ASSERT_TRUE(watched.WaitForExit(unheard, 10000));
  windows.PumpUntil([] { return false; }, 300);  // past a look at the processes
  EXPECT_TRUE(heard.empty());
}

}  // namespace
