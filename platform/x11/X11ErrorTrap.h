#pragma once
// X errors that a few requests are expected to meet (a window that went away
// meanwhile, a grab that another client holds) are caught while a trap lives;
// Xlib's default handler would end the program. Include after Qt's headers.
#include <X11/Xlib.h>

namespace platform::x11 {

class ErrorTrap {
 public:
  explicit ErrorTrap(Display* d);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Whether a request made since the trap was set failed; waits for the
  // server's answer.
  bool Failed();

 private:
  Display* d_;
  XErrorHandler previous_;
  int saved_;  // a trap set inside another keeps the outer one's error
};

}  // namespace platform::x11
