// What both programs do before Qt starts; none of it needs an X server.
#include "platform/x11/ProcessSetup.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "tests/support/NoDisplay.h"
#include "tests/support/TempFolder.h"

namespace platform::x11 {
namespace {

// Under `ulimit -f` a write past the limit must fail with EFBIG, which the
// programs report, instead of ending the process.
TEST(ProcessSetup, AWritePastTheFileSizeLimitFailsInsteadOfKilling) {
  testsupport::TempFolder temp;
  const std::string file = temp.File("big");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    IgnoreFileSizeSignal();
    const rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const char bytes[64] = {};
    if (fd < 0 || ::write(fd, bytes, sizeof bytes) != 16) ::_exit(3);
    ::_exit(::write(fd, bytes, sizeof bytes) < 0 && errno == EFBIG ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A write to a connection whose other end went (the input connection a
// hold's watch shut) must fail with EPIPE instead of ending the process.
TEST(ProcessSetup, AWriteToAConnectionWhoseOtherEndWentFailsInsteadOfKilling) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    IgnoreBrokenPipeSignal();
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) ::_exit(3);
    ::close(fds[1]);
    const char byte = 0;
    ::_exit(::write(fds[0], &byte, 1) < 0 && errno == EPIPE ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ProcessSetup, ADisplayThatCannotBeOpenedIsNamed) {
  const char* before = std::getenv("DISPLAY");
  const std::string saved = before ? before : "";
  ::unsetenv("DISPLAY");
  EXPECT_EQ(DisplayProblem("LoomRun").value_or(""), "LoomRun needs an X11 desktop: DISPLAY is not set.");
  const testsupport::NoDisplay none;
  ASSERT_FALSE(none.Name().empty());
  ::setenv("DISPLAY", none.Name().c_str(), 1);
  EXPECT_EQ(DisplayProblem("LoomEdit").value_or(""),
            "LoomEdit needs an X11 desktop: the display \"" + none.Name() + "\" cannot be opened.");
  EXPECT_EQ(SetUpProcess("LoomRun"), 2);
  if (before) ::setenv("DISPLAY", saved.c_str(), 1);
  else ::unsetenv("DISPLAY");
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A new account has neither ~/.config nor ~/.local/share; what we make is
// private, what was there keeps its mode, and a failure names the folder.
TEST(ProcessSetup, OwnFoldersAreMadeWithTheirParentsAndPrivate) {
  const mode_t umaskBefore = ::umask(022);
  testsupport::TempFolder temp;
  const std::string home = temp.File("home");
  ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);

  EXPECT_EQ(MakeOwnFolder(home + "/.config/keyloom"), std::nullopt);
  EXPECT_EQ(ModeOf(home + "/.config"), 0700u);
  EXPECT_EQ(ModeOf(home + "/.config/keyloom"), 0700u);
  EXPECT_EQ(ModeOf(home), 0755u);
  EXPECT_EQ(MakeOwnFolder(home + "/.config/keyloom"), std::nullopt);  // there already

  temp.Write("home/plain", "a file");
  const std::string behindFile = home + "/plain/keyloom";
  EXPECT_NE(MakeOwnFolder(behindFile).value_or("").find(behindFile), std::string::npos);
  EXPECT_NE(MakeOwnFolder(home + "/plain").value_or("").find(home + "/plain"), std::string::npos);
  ::umask(umaskBefore);
}

}  // namespace
}  // namespace platform::x11
