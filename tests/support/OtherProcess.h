#pragma once
// The other program of a test: a child process that answers each byte it
// is sent with what `answer` returns for it, until the test ends.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testsupport {

class OtherProcess {
 public:
  explicit OtherProcess(const std::function<char(char)>& answer) {
    if (::pipe(go_) != 0 || ::pipe(done_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(go_[1]);
      ::close(done_[0]);
      char c = 0;
      while (::read(go_[0], &c, 1) == 1) {
        c = answer(c);
        if (::write(done_[1], &c, 1) != 1) break;
      }
      ::_exit(0);
    }
    ::close(go_[0]);
    ::close(done_[1]);
  }
  ~OtherProcess() {
    ::close(go_[1]);
    int status = 0;
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
    ::close(done_[0]);
  }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  bool Send(char c) { return pid_ > 0 && ::write(go_[1], &c, 1) == 1; }
  // The answer to what was sent; '?' when there is none.
  char Answer() {
    char c = '?';
    return ::read(done_[0], &c, 1) == 1 ? c : '?';
  }
  char Ask(char c) { return Send(c) ? Answer() : '?'; }

 private:
  int go_[2] = {-1, -1}, done_[2] = {-1, -1};
  pid_t pid_ = -1;
};

}  // namespace testsupport
