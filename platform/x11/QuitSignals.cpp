#include "platform/x11/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace platform::x11 {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// The pipe's write end, for the handler; -1 when no QuitSignals exists.
volatile sig_atomic_t writeFd = -1;

extern "C" void OnQuitSignal(int signo) {
  // Only what is safe in a handler: one write, errno left as it was.
  const int saved = errno;
  const int fd = writeFd;
  if (fd >= 0) {
    const char byte = static_cast<char>(signo);
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  }
  errno = saved;
}

void Restore() {
  for (int s : kSignals) ::signal(s, SIG_DFL);
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> onQuit) : onQuit_(std::move(onQuit)) {
  if (writeFd >= 0) return;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readFd_ = fds[0];
  writeFd = fds[1];
  struct sigaction sa {};
  sa.sa_handler = OnQuitSignal;
  sigemptyset(&sa.sa_mask);
  // Once: a second signal finds the default again and ends the program.
  sa.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int s : kSignals) {
    if (::sigaction(s, &sa, nullptr) == 0) continue;
    Restore();
    ::close(fds[0]);
    ::close(fds[1]);
    readFd_ = -1;
    writeFd = -1;
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(readFd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
}

QuitSignals::~QuitSignals() {
  if (!notifier_) return;
  notifier_.reset();
  Restore();
  const int fd = writeFd;
  writeFd = -1;
  ::close(fd);
  ::close(readFd_);
}

void QuitSignals::Drain() {
  char bytes[16];
  bool any = false;
  while (::read(readFd_, bytes, sizeof bytes) > 0) any = true;
  if (any && onQuit_) onQuit_();
}

}  // namespace platform::x11
