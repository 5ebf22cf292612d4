// LoomRun as a new account first meets it: a home with nothing of ours in it
// and none of our variables set, as `make run` or a desktop entry starts it.
// Runs under scripts/run-x11-tests.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/MacroRec.h"
#include "tests/support/Leftovers.h"
#include "tests/support/NoDisplay.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr auto kWait = std::chrono::seconds(15);

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

template <class Done>
bool WaitFor(Done done) {
  for (auto until = std::chrono::steady_clock::now() + kWait; std::chrono::steady_clock::now() < until;) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

class FirstStart : public ::testing::Test {
 protected:
  FirstStart() {
    // A runtime folder as the session gives one; everything else of ours is left to the program.
    ::chmod(runtime_.Path().c_str(), 0700);
    ::chmod(home_.Path().c_str(), 0755);
  }
  ~FirstStart() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    testsupport::EndProgramsStartedWith("HOME=" + home_.Path());
  }

  // LoomRun with only what a desktop session sets: HOME, the display and its
  // key, PATH and the runtime folder.
  void Start(const std::string& display) {
    std::vector<std::string> env = {"HOME=" + home_.Path(), "DISPLAY=" + display,
                                    "XDG_RUNTIME_DIR=" + runtime_.Path()};
    for (const char* name : {"XAUTHORITY", "PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
      if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = KEYLOOM_LOOMRUN;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_EQ(posix_spawn(&pid_, argv[0], &files, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&files);
  }
  std::optional<int> WaitExit() {
    int status = 0;
    if (!WaitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; })) return std::nullopt;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Whether the program has taken SIGTERM over, so that it runs the orderly close.
  bool CatchesTerm() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
  }
  // Started, up (its macro file has the system macros), then closed the way a log-out closes it.
  void RunAndClose() {
    Start(std::getenv("DISPLAY"));
    ASSERT_TRUE(WaitFor([&] { return CatchesTerm() && ReadFile(Klx()).size() == 5 * foundation::kMacroRecSize; }))
        << "no macro file in " << Data() << "; stderr: " << ReadFile(errors_);
    ASSERT_EQ(::kill(pid_, SIGTERM), 0);
    EXPECT_EQ(WaitExit(), 0) << "a box may be waiting for an answer; stderr: " << ReadFile(errors_);
  }

  std::string Config() const { return home_.Path() + "/.config/keyloom"; }
  std::string Data() const { return home_.Path() + "/.local/share/keyloom"; }
  std::string Ini() const { return Config() + "/KLOOM.INI"; }
  std::string Klx() const { return Data() + "/KLOOM.KLX"; }

  testsupport::TempFolder home_, runtime_, logs_;
  std::string errors_ = logs_.File("stderr");
  pid_t pid_ = -1;
};

TEST_F(FirstStart, TheSettingsOfANewAccountAreSavedAndReadBack) {
  RunAndClose();
  if (HasFatalFailure()) return;
  for (const std::string& folder : {home_.Path() + "/.config", Config(), home_.Path() + "/.local", Data()})
    EXPECT_EQ(ModeOf(folder), 0700u) << folder;
  const std::string first = ReadFile(Ini());
  ASSERT_NE(first.find("Current File=" + Klx() + "\r\n"), std::string::npos) << first;
  EXPECT_EQ(ModeOf(Ini()), 0600u);
  EXPECT_EQ(ModeOf(Klx()), 0600u);

  // The second start reads what the first wrote (and writes it back at its close).
  const std::string changed = "Sync Minutes=7";
  std::string ini = first;
  const std::size_t at = ini.find("Sync Minutes=10");
  ASSERT_NE(at, std::string::npos) << ini;
  ini.replace(at, 15, changed);
  std::ofstream(Ini(), std::ios::binary | std::ios::trunc) << ini;
  RunAndClose();
  EXPECT_NE(ReadFile(Ini()).find(changed + "\r\n"), std::string::npos) << ReadFile(Ini());
  EXPECT_EQ(ModeOf(Ini()), 0600u);
}

// A display that does not answer ends the start with one line naming it, as
// no display at all does, instead of an abort inside the toolkit.
TEST_F(FirstStart, ADisplayThatDoesNotAnswerIsNamedInOneLine) {
  const testsupport::NoDisplay none;
  ASSERT_FALSE(none.Name().empty());
  Start(none.Name());
  EXPECT_EQ(WaitExit(), 2);
  EXPECT_EQ(ReadFile(errors_), "LoomRun needs an X11 desktop: the display \"" + none.Name() + "\" cannot be opened.\n");
  EXPECT_FALSE(std::filesystem::exists(Config()));
}

// The X server going away while the program runs (a session that ends under
// it) ends it with an error code, through its own loop: no sanitizer report,
// no signal, no hang.
TEST_F(FirstStart, AnXServerThatGoesAwayEndsTheProgramInOrder) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string displayFd = std::to_string(fds[1]);
  std::vector<std::string> args = {"Xvfb", "-displayfd", displayFd, "-screen", "0", "800x600x24", "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t server = -1;
  ASSERT_EQ(posix_spawnp(&server, "Xvfb", nullptr, nullptr, argv.data(), environ), 0);
  ::close(fds[1]);
  std::string number;
  for (char c; ::read(fds[0], &c, 1) == 1 && c != '\n';) number += c;
  ::close(fds[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb gave no display";

  Start(":" + number);
  EXPECT_TRUE(WaitFor([&] { return CatchesTerm() && ReadFile(Klx()).size() == 5 * foundation::kMacroRecSize; }))
      << ReadFile(errors_);
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
  EXPECT_EQ(WaitExit(), 1) << ReadFile(errors_);
  const std::string errors = ReadFile(errors_);
  EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
}

}  // namespace
