#include "platform/x11/X11ErrorTrap.h"

namespace platform::x11 {
namespace {

int g_xError = 0;
int TrapError(Display*, XErrorEvent* e) {
  if (!g_xError) g_xError = e->error_code;
  return 0;
}

}  // namespace

ErrorTrap::ErrorTrap(Display* d) : d_(d) {
  XSync(d_, False);
  saved_ = g_xError;
  g_xError = 0;
  previous_ = XSetErrorHandler(TrapError);
}

ErrorTrap::~ErrorTrap() {
  XSync(d_, False);
  XSetErrorHandler(previous_);
  g_xError = saved_;
}

bool ErrorTrap::Failed() {
  XSync(d_, False);
  return g_xError != 0;
}

}  // namespace platform::x11
