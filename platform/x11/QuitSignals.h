#pragma once
// SIGTERM, SIGINT, SIGHUP and SIGQUIT (a log-out, `kill`, Ctrl+C or Ctrl+\ in
// a terminal, the terminal closed) end a program the way its own close does.
// The handler only writes a byte to a pipe; the Qt event loop notices it and
// runs the program's own close on its thread, where it may release grabs,
// named objects and save settings as usual.
//
// The handler goes after its first signal, so a second one ends a program
// whose close hangs at once. One at a time per process; create it after the
// program's QApplication and destroy it before.
#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform::x11 {

class QuitSignals {
 public:
  explicit QuitSignals(std::function<void()> onQuit);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // False when the pipe or the handlers could not be had (the signals then
  // keep their default, ending the program).
  bool Installed() const { return notifier_ != nullptr; }

 private:
  void Drain();

  std::function<void()> onQuit_;
  int readFd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform::x11
