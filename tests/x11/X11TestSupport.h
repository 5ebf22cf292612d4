#pragma once
// What the real-X tests of windows and messages share: a Qt application, a
// runtime folder of their own (so parallel tests never meet), and child
// programs that are ended with the test.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tests/x11/PeerSupport.h"

extern char** environ;

namespace x11test {

class Children {
 public:
  ~Children() {
    for (pid_t pid : pids_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    pids_.push_back(pid);
    return pid;
  }
  // The exit code once the child has ended (reaped), nothing while it runs.
  std::optional<int> Exited(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) return std::nullopt;
    std::erase(pids_, pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  std::vector<pid_t> pids_;
};

// One per test: the application and the runtime folder its children inherit.
class Session {
 public:
  Session() {
    setenv("XDG_RUNTIME_DIR", folder_.Path().c_str(), 1);
    static int argc = 1;
    static char name[] = "x11-tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  const std::string& RuntimeBase() const { return folder_.Path(); }

 private:
  testsupport::TempFolder folder_;
  std::unique_ptr<QApplication> app_;
};

// A test of one program's desktop: its Qt application, a settings folder and
// a runtime folder of its own, set before the test's own members are made so
// its desktop and its peers meet there and nowhere else.
class DesktopFixture : public ::testing::Test {
 protected:
  DesktopFixture() { setenv("XDG_RUNTIME_DIR", session.Path().c_str(), 1); }
  ~DesktopFixture() override { unsetenv("XDG_RUNTIME_DIR"); }

  AppArgs args;
  QApplication app{args.argc, args.argv};
  testsupport::TempFolder session, settings;
};

}  // namespace x11test
