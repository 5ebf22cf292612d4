// Qt first: Xlib defines macros (None, Bool, Status …) that Qt's headers use as names.
#include "platform/Log.h"
#include "platform/x11/X11ErrorTrap.h"

namespace platform::x11 {
namespace {

int g_xError = 0;

int TrapError(Display*, XErrorEvent* e) {
  qCWarning(LogX11, "X error %u trapped: request %u.%u on resource 0x%lx", static_cast<unsigned>(e->error_code),
            static_cast<unsigned>(e->request_code), static_cast<unsigned>(e->minor_code), e->resourceid);
  if (!g_xError) g_xError = e->error_code;
  return 0;
}

// Waits until the server has answered every request sent so far, so that
// their errors have come in. When the last request was one with a reply and
// that reply has been read, they have, and the round trip is saved: a trap
// around a read costs nothing beyond the read.
void Settle(Display* d) {
  if (LastKnownRequestProcessed(d) + 1 < NextRequest(d)) XSync(d, False);
}

}  // namespace

ErrorTrap::ErrorTrap(Display* d) : d_(d) {
  Settle(d_);
  saved_ = g_xError;
  g_xError = 0;
  previous_ = XSetErrorHandler(TrapError);
}

ErrorTrap::~ErrorTrap() {
  Settle(d_);
  XSetErrorHandler(previous_);
  g_xError = saved_;
}

bool ErrorTrap::Failed() {
  Settle(d_);
  return g_xError != 0;
}

}  // namespace platform::x11
