#include "platform/x11/PressedKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace platform::x11 {
namespace {

PressedRecord* record = nullptr;

// The keeper's life: the program's end, then what it left pressed let go.
[[noreturn]] void Keep(int fd, const PressedRecord& pressed) {
  // Its own session, so that the terminal's signals and a signal to the
  // program's process group do not end it with the program; nothing of the
  // program's open but the pipe.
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
  }
  bool any = false;
  for (const auto& k : pressed.Keys) any = any || k.load(std::memory_order_relaxed) != 0;
  for (const auto& b : pressed.Buttons) any = any || b.load(std::memory_order_relaxed) != 0;
  if (any) {
    if (Display* dpy = XOpenDisplay(nullptr)) {
      for (unsigned code = 8; code < 256; ++code)
        if (pressed.Keys[code].load(std::memory_order_relaxed) != 0) XTestFakeKeyEvent(dpy, code, False, CurrentTime);
      for (unsigned button = 1; button < 32; ++button)
        if (pressed.Buttons[button].load(std::memory_order_relaxed) != 0)
          XTestFakeButtonEvent(dpy, button, False, CurrentTime);
      XSync(dpy, False);
      XCloseDisplay(dpy);
    }
  }
  ::_exit(0);
}

}  // namespace

void StartPressedKeysKeeper() {
  if (record) return;
  void* memory = ::mmap(nullptr, sizeof(PressedRecord), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;
  auto* shared = new (memory) PressedRecord{};
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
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
  // The write end stays open until the program ends: its end is the
  // keeper's word. Programs we start never have it (close-on-exec).
  record = shared;
}

PressedRecord* PressedKeysRecord() { return record; }

}  // namespace platform::x11
