#include "platform/x11/PressedKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <new>

namespace platform::x11 {
namespace {

PressedRecord* record = nullptr;
int keeperWord = -1;  // the program's end of the keeper's socket
pid_t keeperPid = -1;
int recordFd = -1;  // the record's memory, for a keeper started later
constexpr const char* kKeeperVariable = "KEYLOOM_PRESSED_KEEPER";

// Lets go of what the record names, on a connection of its own.
void LetGo(const PressedRecord& pressed) {
  bool any = false;
  for (const auto& k : pressed.Keys) any = any || k.load(std::memory_order_relaxed) != 0;
  for (const auto& b : pressed.Buttons) any = any || b.load(std::memory_order_relaxed) != 0;
  if (!any) return;
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return;
  for (unsigned code = 8; code < 256; ++code)
    if (pressed.Keys[code].load(std::memory_order_relaxed) != 0) XTestFakeKeyEvent(dpy, code, False, CurrentTime);
  for (unsigned button = 1; button < 32; ++button)
    if (pressed.Buttons[button].load(std::memory_order_relaxed) != 0) XTestFakeButtonEvent(dpy, button, False, CurrentTime);
  XSync(dpy, False);
  XCloseDisplay(dpy);
}

// The keeper's life: the program's end, then what it left pressed let go.
[[noreturn]] void Keep(int fd, const PressedRecord& pressed) {
  // Its own session, so that the terminal's signals and a signal to the
  // program's process group do not end it with the program; nothing of the
  // program's open but the socket.
  ::setsid();
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU}) ::signal(s, SIG_IGN);
  if (const int null = ::open("/dev/null", O_RDWR); null >= 0) {
    for (int std = 0; std < 3; ++std) ::dup2(null, std);
    if (null > 2) ::close(null);
  }
  ::dup2(fd, 3);
  ::closefrom(4);
  for (char byte = 0;;) {
    const ssize_t n = ::read(3, &byte, 1);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
    // A byte: the program's watch freed the desktop from a hold the
    // program hangs in. The program lives on and keeps its record.
    if (n == 1) LetGo(pressed);
  }
  LetGo(pressed);
  ::_exit(0);
}

}  // namespace

void StartPressedKeysKeeper() {
  if (record) return;
  if (const char* keeper = std::getenv(kKeeperVariable); keeper && std::strcmp(keeper, "1") == 0) {
    // A keeper started in place of one that ended: its socket on 3, the
    // record on 4.
    ::unsetenv(kKeeperVariable);
    void* memory = ::mmap(nullptr, sizeof(PressedRecord), PROT_READ | PROT_WRITE, MAP_SHARED, 4, 0);
    if (memory == MAP_FAILED) ::_exit(1);
    Keep(3, *static_cast<PressedRecord*>(memory));
  }
  const int fd = ::memfd_create("keyloom-pressed", MFD_CLOEXEC);
  if (fd < 0) return;
  // Far from the numbers a keeper started later takes its own at.
  recordFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
  ::close(fd);
  void* memory = recordFd < 0 || ::ftruncate(recordFd, sizeof(PressedRecord)) != 0
                     ? MAP_FAILED
                     : ::mmap(nullptr, sizeof(PressedRecord), PROT_READ | PROT_WRITE, MAP_SHARED, recordFd, 0);
  if (memory == MAP_FAILED) {
    if (recordFd >= 0) ::close(recordFd);
    recordFd = -1;
    return;
  }
  auto* shared = new (memory) PressedRecord{};
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    ::munmap(memory, sizeof(PressedRecord));
    return;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[1]);
    Keep(fds[0], *shared);
  }
  ::close(fds[0]);
  if (pid < 0) {
    ::close(fds[1]);
    ::munmap(memory, sizeof(PressedRecord));
    return;
  }
  // Our end stays open until the program ends: its end is the keeper's
  // word. Programs we start never have it (close-on-exec).
  record = shared;
  keeperWord = fds[1];
  keeperPid = pid;
}

int PressedKeysKeeperSocket() { return keeperWord; }

bool ReviveEndedKeeper() {
  if (keeperWord < 0) return false;
  char byte = 0;
  const ssize_t n = ::recv(keeperWord, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n != 0 && !(n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return false;
  // Its end of the socket closed: the keeper ended. Reaped (someone else
  // may have), and another started from the program's file, which it
  // runs as a keeper: a copy of the program as it runs now could not use
  // Xlib (made while other threads hold its locks).
  int status = 0;
  while (keeperPid > 0 && ::waitpid(keeperPid, &status, 0) < 0 && errno == EINTR) {
  }
  ::close(keeperWord);
  keeperWord = -1;
  keeperPid = -1;
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return true;
  const int theirs = ::fcntl(fds[0], F_DUPFD_CLOEXEC, 10);
  ::close(fds[0]);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string(kKeeperVariable) + "=1");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char exe[] = "/proc/self/exe";
  char* argv[] = {exe, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, theirs, 3);
  posix_spawn_file_actions_adddup2(&actions, recordFd, 4);
  pid_t pid = -1;
  const bool started = theirs >= 0 && ::posix_spawn(&pid, exe, &actions, nullptr, argv, envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (theirs >= 0) ::close(theirs);
  if (!started) {
    ::close(fds[1]);
    return true;
  }
  keeperWord = fds[1];
  keeperPid = pid;
  return true;
}

void LetGoOfPressedNow() {
  if (keeperWord < 0) return;
  const char byte = 1;
  // Not a pipe: a keeper gone would end the program with SIGPIPE.
  while (::send(keeperWord, &byte, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
  }
}

PressedRecord* PressedKeysRecord() { return record; }

}  // namespace platform::x11
